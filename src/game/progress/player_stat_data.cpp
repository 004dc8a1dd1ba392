/*
 * Turns the player's level into power, hit points and level-up cost by reading that level's table
 * row, at start() and after each level-up.
 */
#include "game/progress/player_stat_data.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/engine.hpp"
#include "game/progress/design_resources.hpp"
#include "game/progress/design_table.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/player_data.hpp"

namespace game {

void PlayerStatData::start() {
    playerTable = getComponent<PlayerData>();  // on the game manager's object
    Init();
}

void PlayerStatData::readRow() {
    const auto& table = *playerTable->player_data;
    power = readInt(table, curLevel, "PlayerATK", kPlayerTable);
    // SetMaxHp also refills the current hit points, so a level-up heals fully.
    SetMaxHp(readInt(table, curLevel, "PlayerHP", kPlayerTable));
    lvUpCost = readInt(table, curLevel, "CostGoldLvUp", kPlayerTable);
}

void PlayerStatData::Init() {
    readRow();
}

void PlayerStatData::LevelUp() {
    if (gold < lvUpCost) return;
    if (curLevel >= maxLevel) return;
    // Pay first: readRow() replaces lvUpCost with the new level's cost.
    gold -= lvUpCost;
    curLevel += 1;
    readRow();
}

void PlayerStatData::AddGold(std::int64_t amount) {
    // Summed in 64 bits: 2147483600 + 100 stays positive and is cut to 2147483647.
    std::int64_t sum = std::int64_t(gold) + amount;
    gold = int(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

}  // namespace game
