#include "game/scenes/persistent_objects.hpp"

#include "engine/engine.hpp"
#include "game/controls/control_keys.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_data.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_data.hpp"
#include "game/progress/player_stat_data.hpp"

namespace game {

ls::GameObject& createGameManagerObject(ls::Scene& scene) {
    auto& o = scene.createObject("GameManager");
    o.setActive(false);
    // The tables are read first so the records find them; the game manager applies the save file.
    o.addComponent<PlayerData>();
    o.addComponent<MapData>();
    o.addComponent<PlayerStatData>();
    o.addComponent<MapStageData>();
    o.addComponent<GameManager>();
    o.addComponent<ControlKeys>();
    o.setActive(true);
    return o;
}

}  // namespace game
