/*
 * Keeps one opacity that sinks to zero and is copied to the veil each frame. start() makes it
 * opaque and records which watched objects are active; update() compares that record with the
 * present state, raises the opacity on a difference, then lowers it.
 */
#include "game/presentation/screen_fade.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/image.hpp"
#include "game/context/preferences.hpp"

namespace game {

unsigned ScreenFade::activeMask() const {
    unsigned mask = 0;
    // One bit per object, so entries past the 32nd are not followed.
    for (std::size_t i = 0; i < watched.size() && i < 32; ++i)
        if (watched[i] && watched[i]->activeSelf()) mask |= 1u << i;
    return mask;
}

void ScreenFade::start() {
    opacity_ = 1;
    fadeSeconds_ = kSceneSeconds;
    lastMask_ = activeMask();
    if (veil) veil->color.a = opacity_;
}

void ScreenFade::update() {
    const unsigned mask = activeMask();
    if (mask != lastMask_) {
        const bool gentle = preferences && (preferences->reducedMotion || preferences->reducedFlashing);
        // The maximum keeps a scene's opening fade at 0.8, say, from jumping down to the dip.
        opacity_ = std::max(opacity_, gentle ? kGentleDip : kWindowDip);
        fadeSeconds_ = gentle ? kGentleSeconds : kWindowSeconds;
        lastMask_ = mask;
    }
    // Real time: a paused run's panels fade too. A press skips the rest.
    for (const ls::Touch& t : engine().input().touches())
        if (t.phase == ls::TouchPhase::Began) opacity_ = 0;
    // fadeSeconds_ is the time from full opacity, so a dip of 0.6 at 0.2 seconds clears in 0.12.
    opacity_ = std::max(0.0f, opacity_ - engine().time().unscaledDeltaTime() / fadeSeconds_);
    if (veil) veil->color.a = opacity_;
}

void ScreenFade::remapReferences(ls::ReferenceMap& map) {
    map.remap(veil);
    map.remapAll(watched);
}

}  // namespace game
