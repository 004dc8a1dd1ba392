// The game manager, the two design-table holders and the two progression records.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/engine.hpp"
#include "game/progress/csv_reader.hpp"
#include "game/progress/design_resources.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_data.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_system.hpp"

namespace game {

// Null until the first awake claims it and again once that manager is destroyed; the start methods
// below rely on it being set.
GameManager* GameManager::instance = nullptr;

void PlayerData::awake() {
    player_data = &validatedDesignResource(kPlayerTable, validatePlayerTable);
}

void MapData::awake() {
    map_data = &validatedDesignResource(kStageTable, validateStageTable);
}

void GameManager::awake() {
    engine().dontDestroyOnLoad(gameObject());
    if (!instance) {
        playerStatInfo = getComponent<PlayerStatData>();
        mapStageInfo = getComponent<MapStageData>();
        instance = this;
        BGMVolume = 0.1f;
        EffectVolume = 0.07f;
        // Runs last, since it dereferences both record pointers: getComponent must have found the
        // two records.
        DataLoad();
    } else if (instance != this) {
        // A second manager removes its whole object and leaves the first one's records in place.
        engine().destroy(gameObject());
    }
}

void GameManager::onDestroy() {
    if (instance == this) instance = nullptr;
    // A save still being written hands its failure to this engine's queue: finish it while that exists.
    SaveSystem::WaitForWrites();
}

namespace {
// A saved value outside its range would make the records read rows that do not exist.
int clampField(ls::Log& log, const char* field, int value, int lo, int hi) {
    // Values in range pass through without a log line; a level of 999 with a maximum of 300 is
    // logged and becomes 300.
    if (value >= lo && value <= hi) return value;
    int fixed = std::clamp(value, lo, hi);
    log.write(std::string("Save.fun: ") + field + " " + std::to_string(value) + " out of range, using " +
              std::to_string(fixed));
    return fixed;
}
}  // namespace

void GameManager::DataLoad() {
    auto record = SaveSystem::LoadData();
    auto& log = engine().log();
    if (!record) {
        log.write("데이터 없음");
        // Without a save the records keep the values they already hold.
        return;
    }
    const int maxLevel = playerStatInfo->MaxLevel();
    const int maxStage = mapStageInfo->MaxStageLv();
    playerStatInfo->SetCurLevel(clampField(log, "level", record->level, 1, maxLevel));
    playerStatInfo->SetGold(clampField(log, "gold", record->gold, 0, std::numeric_limits<int>::max()));
    int limit = clampField(log, "stageLimitLevel", record->stageLimitLevel, 1, maxStage);
    // The plain setter is used because SetStageLv needs mapTable, which MapStageData::start fills
    // in; that start then reads the row for the value stored here.
    mapStageInfo->SetStageLvValue(clampField(log, "stageLevel", record->stageLevel, 1, limit));
    mapStageInfo->SetLimitStageLv(limit);
    maxComboInfo = record->maxCombo;
    highstScoreInfo = record->highestScore;
    clearStageInfo = record->clearStage;
    tutorialOn = record->isTutorial;
}

void GameManager::DataSave() {
    SaveSystem::SaveData(*playerStatInfo, *mapStageInfo);
}

void PlayerStatData::SetTotalPower(int multiplier) {
    // Multiplying as unsigned makes an overflow wrap instead of being undefined: 50000 times 50000
    // gives -1794967296.
    totalPower = int(std::int32_t(std::uint32_t(multiplier) * std::uint32_t(power)));
}

void PlayerStatData::start() {
    playerTable = GameManager::Instance()->getComponent<PlayerData>();
    Init();
}

// Needs playerTable from start and a curLevel that has a row, since readInt throws otherwise.
// SetMaxHp also refills the current hit points.
void PlayerStatData::readRow() {
    const auto& table = *playerTable->player_data;
    power = readInt(table, curLevel, "PlayerATK", kPlayerTable);
    SetMaxHp(readInt(table, curLevel, "PlayerHP", kPlayerTable));
    lvUpCost = readInt(table, curLevel, "CostGoldLvUp", kPlayerTable);
}

void PlayerStatData::Init() {
    readRow();
}

void PlayerStatData::LevelUp() {
    // Gold equal to the cost is enough.
    if (gold < lvUpCost) return;
    if (curLevel >= maxLevel) return;
    // The old level's cost is paid before readRow replaces lvUpCost with the next one.
    gold -= lvUpCost;
    curLevel += 1;
    readRow();
}

void PlayerStatData::AddGold(std::int64_t amount) {
    // The clamp needs the true total, hence 64 bits: 2147483000 plus 1000 ends at 2147483647, and
    // 100 minus 250 ends at 0.
    std::int64_t sum = std::int64_t(gold) + amount;
    gold = int(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

void MapStageData::start() {
    mapTable = GameManager::Instance()->getComponent<MapData>();
    maxStageLv = 300;
    Init();
}

void MapStageData::Init() {
    SetStageLv(stageLv);
}

// All parameters are reread from the same row, so together they describe one stage.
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
