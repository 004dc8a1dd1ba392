#pragma once
// Scene changes and windows fade: a veil over the whole screen starts opaque when a scene opens and
// clears within a moment, and dips briefly whenever one of the watched windows or panels opens or
// closes. It never takes a press (the press goes to what lies below), and a press clears it at once,
// so a player in a hurry never waits for it. With reduced motion or reduced flashing a window's dip is
// a shallow, slower one: no blink of the whole screen at every window.
#include <vector>

#include "engine/component.hpp"

namespace ls {
class GameObject;
class Image;
}  // namespace ls

namespace game {

struct Preferences;

class ScreenFade : public ls::Behaviour<ScreenFade> {
  public:
    static constexpr float kSceneSeconds = 0.35f;
    static constexpr float kWindowSeconds = 0.2f;
    static constexpr float kWindowDip = 0.6f;  // the veil's opacity when a window changes
    static constexpr float kGentleDip = 0.2f, kGentleSeconds = 0.35f;

    ls::Image* veil = nullptr;
    const Preferences* preferences = nullptr;  // the session's comfort options, when it has them
    std::vector<ls::GameObject*> watched;

    void start() override;
    void update() override;
    void remapReferences(ls::ReferenceMap& map) override;
    float opacity() const { return opacity_; }

  private:
    unsigned activeMask() const;
    float opacity_ = 1;
    float fadeSeconds_ = kSceneSeconds;
    unsigned lastMask_ = 0;
};

}  // namespace game
