/*
 * Keeps the current stage's number in step with its parameters from the design table. start()
 * finds the table and reads the row of whatever stage is current by then, loaded or default; later
 * changes go through SetStageLv, directly or behind PlayStage's check.
 */
#include "game/progress/map_stage_data.hpp"

#include "engine/engine.hpp"
#include "game/progress/design_resources.hpp"
#include "game/progress/design_table.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_data.hpp"

namespace game {

void MapStageData::start() {
    mapTable = getComponent<MapData>();  // on the game manager's object
    maxStageLv = 300;
    Init();
}

void MapStageData::Init() {
    SetStageLv(stageLv);
}

bool MapStageData::PlayStage(int level) {
    if (!Playable(level)) return false;
    SetStageLv(level);
    return true;
}

// Needs mapTable, so it cannot run before start(). readInt throws DesignTableError for a level
// without a row.
void MapStageData::SetStageLv(int level) {
    stageLv = level;
    const auto& table = *mapTable->map_data;
    wallCount = readInt(table, level, "Totalwalls", kStageTable);
    normalHp = readInt(table, level, "NormalWallHP", kStageTable);
    weakHp = readInt(table, level, "WeakWallHP", kStageTable);
    atkPackCount[0] = readInt(table, level, "MinATKPAC", kStageTable);
    atkPackCount[1] = readInt(table, level, "MaxATKPAC", kStageTable);
    healPackCount[0] = readInt(table, level, "MinHealPAC", kStageTable);
    healPackCount[1] = readInt(table, level, "MaxHealPAC", kStageTable);
    clearGold = readInt(table, level, "ClearBasicGold", kStageTable);
}

}  // namespace game
