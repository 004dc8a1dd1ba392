#pragma once
// How the level-up button looks: greyed while the gold does not cover the cost (or the level is the
// last), and a short shake when it is pressed then. It stays pressable: the press still goes to the
// level-up, which refuses by itself; this only shows why nothing happened.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {
class Image;
class RectTransform;
}  // namespace ls

namespace game {

struct RunContext;

class LevelUpLook : public ls::Behaviour<LevelUpLook> {
  public:
    RunContext* context = nullptr;  // the session (its records), handed over by the builder
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kShakeWidth = 14;  // canvas units at the start

    ls::Color greyed{0.62f, 0.66f, 0.72f, 1};

    void start() override;
    void update() override;
    // Bound to the button's click before the level-up itself, so it sees the gold before the purchase.
    void Pressed();

    bool affordable() const;
    bool looksDisabled() const { return !affordable(); }
    bool shaking() const { return shakeLeft_ > 0; }

  private:
    ls::Image* face_ = nullptr;
    ls::RectTransform* rect_ = nullptr;
    ls::Color normal_{};
    ls::Vec2 rest_{};
    float shakeLeft_ = 0;
};

}  // namespace game
