/*
 * Shows a bonus wall's number on its label and passes its label and panel pointers through the map
 * when references are remapped.
 */
#include "game/course/bonus_wall.hpp"

#include <string>

#include "engine/mesh_renderer.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/text.hpp"

namespace game {

void BonusWall::SetPoint(int pointt) {
    point = pointt;
    if (text) text->text = "X" + std::to_string(point);
}

void BonusWall::remapReferences(ls::ReferenceMap& map) {
    map.remap(text);
    map.remap(panel);
}

}  // namespace game
