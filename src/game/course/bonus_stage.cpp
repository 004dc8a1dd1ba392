/*
 * Passes a bonus stretch's two pointers through the map when it is copied.
 */
#include "game/course/bonus_stage.hpp"

#include "engine/mesh_renderer.hpp"
#include "engine/reference_map.hpp"

namespace game {

// A new pointer field needs its own remap here, or copies keep the template's.
void BonusStage::remapReferences(ls::ReferenceMap& map) {
    map.remap(base);
    map.remap(start);
}

}  // namespace game
