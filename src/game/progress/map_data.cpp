/*
 * Points the component at the shared, validated stage table without owning it.
 */
#include "game/progress/map_data.hpp"

#include "game/progress/design_resources.hpp"

namespace game {

void MapData::awake() {
    map_data = &validatedDesignResource(kStageTable, validateStageTable);
}

}  // namespace game
