#pragma once
// What an item on the track gives: a power factor, or a heal.
#include "engine/component.hpp"

namespace game {

class ItemAbility : public ls::Behaviour<ItemAbility> {
  public:
    int itemPower = 0;
    bool isHeal = false;

    int ItemPower() const { return itemPower; }
    bool IsHeal() const { return isHeal; }
};

}  // namespace game
