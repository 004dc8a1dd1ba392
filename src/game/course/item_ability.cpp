/*
 * Sets an item's power and its heal flag in one call.
 */
#include "game/course/item_ability.hpp"

namespace game {

void ItemAbility::SetAbility(int power, bool heal) {
    isHeal = heal;
    itemPower = power;
}

}  // namespace game
