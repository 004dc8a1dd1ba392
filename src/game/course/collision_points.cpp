/*
 * Copies a wall block's hit points onto its number label, through two components that awake looks
 * up.
 */
#include "game/course/collision_points.hpp"

#include <string>

#include "engine/game_object.hpp"
#include "engine/ui/text.hpp"
#include "game/course/wall_stats.hpp"

namespace game {

void CollisionPoints::awake() {
    objStat = getComponent<WallStats>();
    text = gameObject().getComponentInChildren<ls::Text>();
}

// Does nothing while either pointer is null, as before awake.
void CollisionPoints::setText() {
    if (text && objStat) text->text = std::to_string(objStat->WallHp());
}

}  // namespace game
