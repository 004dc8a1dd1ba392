/*
 * Turns run and course events into sound. One call registers the handlers, and each handler reads
 * the session and its clips when its event arrives, so these may be assigned after subscribing.
 * The handlers capture this component by pointer, so it must outlive their subscriptions.
 */
#include "game/sound/player_sounds.hpp"

#include "game/context/run_context.hpp"
#include "game/course/course_events.hpp"
#include "game/run/run_events.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

void PlayerSounds::sfx(std::string_view name, const ls::AudioClipPtr& clip) {
    // A missing sound manager silences the sound, never the rule around it.
    playSfx(context, name, clip);
}

void PlayerSounds::listen(GameEvents& events) {
    subscriptions_.push_back(events.on<BlockFailed>([this](const BlockFailed& e) {
        sfx("DontCrush", dontCrushSound);
        sfx("KnockBack", knockBackSound);
        // A failed block that ends the run plays three clips together; otherwise only the first
        // two.
        if (e.endsRun) sfx("GameOver", gameOver);
    }));
    subscriptions_.push_back(events.on<BlockBroken>([this](const BlockBroken&) {
        sfx("WallCrush", crushSound);
        sfx("Attack", attackSound);
    }));
    subscriptions_.push_back(events.on<ItemTaken>([this](const ItemTaken& e) {
        if (e.kind == ItemKind::Hp) sfx("HealItem", getHeal);
        if (e.kind == ItemKind::Power) sfx("PowerItem", getPower);
    }));
    subscriptions_.push_back(
        events.on<BonusWallHit>([this](const BonusWallHit&) { sfx("FinishCrush", finishCrush); }));
    subscriptions_.push_back(events.on<BonusStretchReached>([this](const BonusStretchReached&) {
        // Without a session or a sound manager the music is left as it is.
        if (SoundManager* sound = context ? context->sound : nullptr) sound->BgSoundPlay(sound->finishBgm);
    }));
}

}  // namespace game
