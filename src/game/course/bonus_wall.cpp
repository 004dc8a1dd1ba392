/*
 * Stores a bonus wall's multiplier and writes it on the wall's own label.
 */
#include "game/course/bonus_wall.hpp"

#include <string>

#include "engine/game_object.hpp"
#include "engine/ui/text.hpp"
#include "game/scenes/scene_contract.hpp"

namespace game {

void BonusWall::SetPoint(int pointt) {
    point = pointt;
    ls::GameObject* label = gameObject().child(kBonusWallLabelChild);
    // Looked up on every call; without a label only the number is stored.
    text = label ? label->getComponentInChildren<ls::Text>() : nullptr;
    if (text) text->text = "X" + std::to_string(point);
}

}  // namespace game
