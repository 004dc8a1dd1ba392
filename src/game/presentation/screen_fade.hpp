#pragma once
// Scene changes and windows fade: a veil over the whole screen starts opaque when a scene opens and
// clears within a moment, and dips briefly whenever one of the watched windows or panels opens or
// closes. It never takes a press (the press goes to what lies below), and a press clears it at once,
// so a player in a hurry never waits for it.
#include <vector>

#include "engine/component.hpp"

namespace ls {
class GameObject;
class Image;
}  // namespace ls

namespace game {

class ScreenFade : public ls::Behaviour<ScreenFade> {
  public:
    static constexpr float kSceneSeconds = 0.35f;
    static constexpr float kWindowSeconds = 0.2f;
    static constexpr float kWindowDip = 0.6f;  // the veil's opacity when a window changes

    ls::Image* veil = nullptr;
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
