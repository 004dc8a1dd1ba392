#pragma once
// The clear panel's celebration: the coins count up to what the clear paid (a press skips to the
// end), a burst of gold sparkles goes up from the runner, and the view lowers so the runner stands
// above the card. Looks only: the coin label of the clear panel keeps the paid amount all along
// (this shows a counter over it while it counts), and the view moves through HitFeedback's hold.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {
class ParticleEffect;
class Text;
}  // namespace ls

namespace game {

class InGameManager;

class HitFeedback;

class ClearCelebration : public ls::Behaviour<ClearCelebration> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    static constexpr float kCountSeconds = 1.2f;
    // Down along the camera's own up: the runner shows in the top part of the picture.
    static constexpr float kViewDrop = 1.1f;

    ls::Text* coinText = nullptr;  // the clear panel's own label (kept, only hidden while counting)
    ls::Text* counter = nullptr;   // drawn over it while counting
    ls::ParticleEffect* burst = nullptr;
    HitFeedback* view = nullptr;  // holds the lowered view

    void start() override;
    void update() override;

    bool counting() const { return elapsed_ < kCountSeconds; }
    // The number the counter shows for `coins` after `seconds`.
    static int shownAfter(int coins, float seconds);

  private:
    float elapsed_ = 0;
    float coinAlpha_ = 1;
};

}  // namespace game
