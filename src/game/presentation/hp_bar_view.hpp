#pragma once
// The stat panel's hit-point bar: each frame it eases toward the share of hit points the player has
// left, so a hit or a heal slides it rather than jumping.
#include "engine/component.hpp"

namespace ls {
class Slider;
}

namespace game {

class CharactorStats;

class HpBarView : public ls::Behaviour<HpBarView> {
  public:
    // Set by the builder.
    const CharactorStats* stats = nullptr;
    ls::Slider* bar = nullptr;

    void update() override;
};

}  // namespace game
