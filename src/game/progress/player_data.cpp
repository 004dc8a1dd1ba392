/*
 * Points the component at the shared, validated player table without owning it.
 */
#include "game/progress/player_data.hpp"

#include "game/progress/design_resources.hpp"

namespace game {

void PlayerData::awake() {
    player_data = &validatedDesignResource(kPlayerTable, validatePlayerTable);
}

}  // namespace game
