#pragma once
// How the level-up button looks: greyed while the gold does not cover the cost (or the level is the
// last), and a short shake when it is pressed then. It stays pressable: the press still goes to the
// level-up, which refuses by itself; this only shows why nothing happened. A level bought has its
// moment: a chime, and the numbers it changed swell and flash.
#include <array>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {
class Image;
class RectTransform;
class Text;
}  // namespace ls

namespace game {

struct RunContext;

class LevelUpLook : public ls::Behaviour<LevelUpLook> {
  public:
    RunContext* context = nullptr;  // the session (its records), handed over by the builder
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kShakeWidth = 14;  // canvas units at the start
    static constexpr float kPopSeconds = 0.6f;
    static constexpr float kPopScale = 1.4f;  // the font size at the pop's height

    ls::Color greyed{0.62f, 0.66f, 0.72f, 1};
    // The labels of the numbers a level changes: level, hit points, power, cost, gold (the builder's).
    std::array<ls::Text*, 5> stats{};
    ls::AudioClipPtr levelUpSound;
    // What the level (orange) and the hit points and power (ink) flash to; the cost and gold only swell.
    ls::Color levelGain{1.0f, 0.78f, 0.08f, 1};
    ls::Color gain{0.16f, 0.78f, 0.36f, 1};

    void start() override;
    void update() override;
    // Bound to the button's click before the level-up itself, so it sees the gold before the purchase.
    void Pressed();

    bool affordable() const;
    bool shaking() const { return shakeLeft_ > 0; }
    bool popping() const { return popLeft_ > 0; }
    // Which of `stats` the last level bought changed.
    const std::array<bool, 5>& popped() const { return popped_; }

  private:
    using Numbers = std::array<long long, 5>;
    Numbers numbers() const;
    void pop(float bump);
    bool reducedMotion() const;

    ls::Image* face_ = nullptr;
    ls::RectTransform* rect_ = nullptr;
    ls::Color normal_{};
    ls::Vec2 rest_{};
    float shakeLeft_ = 0;
    bool pressed_ = false;  // a press this frame, whose outcome the update sees
    Numbers before_{};      // the numbers when it was pressed
    float popLeft_ = 0;
    std::array<bool, 5> popped_{};
    std::array<float, 5> size_{};
    std::array<ls::Color, 5> colour_{};
};

}  // namespace game
