/*
 * Keeps a single manager alive across scene loads and brings saved progress back into the record
 * components. awake finds the two records, claims the static instance and then calls DataLoad,
 * which writes through the record pointers, so that order matters. Level, gold and stage numbers
 * are clamped on the way in, while the best results and the tutorial flag are copied as stored.
 */
#include "game/progress/game_manager.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/engine.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_system.hpp"

namespace game {

GameManager* GameManager::instance = nullptr;

void GameManager::awake() {
    engine().dontDestroyOnLoad(gameObject());
    if (!instance) {
        playerStatInfo = getComponent<PlayerStatData>();
        mapStageInfo = getComponent<MapStageData>();
        instance = this;
        BGMVolume = 0.1f;
        EffectVolume = 0.07f;
        DataLoad();
    } else if (instance != this) {
        engine().destroy(gameObject());
    }
}

void GameManager::onDestroy() {
    // A duplicate removed by awake also ends here and must not clear the pointer to the live
    // manager.
    if (instance == this) instance = nullptr;
    // A save still being written hands its failure to this engine's queue: finish it while that exists.
    SaveSystem::WaitForWrites();
}

namespace {
// A saved value outside its range would make the records read rows that do not exist.
int clampField(ls::Log& log, const char* field, int value, int lo, int hi) {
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
        return;
    }
    const int maxLevel = playerStatInfo->MaxLevel();
    const int maxStage = mapStageInfo->MaxStageLv();
    playerStatInfo->SetCurLevel(clampField(log, "level", record->level, 1, maxLevel));
    playerStatInfo->SetGold(clampField(log, "gold", record->gold, 0, std::numeric_limits<int>::max()));
    // The limit comes first because it caps the current stage: a saved limit of 500 and stage of
    // 400 both become 300 when the maximum is 300.
    int limit = clampField(log, "stageLimitLevel", record->stageLimitLevel, 1, maxStage);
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

}  // namespace game
