/*
 * Binds the live progress records to the save file. The instance that claims the session's records
 * slot loads the save into its sibling components, and an absent or unusable save leaves their
 * starting values in place. Saving goes the other way, from the live records to the background
 * writer and then the event stream.
 */
#include "game/progress/game_manager.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/engine.hpp"
#include "game/context/run_context.hpp"
#include "game/events/game_events.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/progress_events.hpp"
#include "game/progress/save_system.hpp"

namespace game {

void GameManager::awake() {
    engine().dontDestroyOnLoad(gameObject());
    // A second instance gives way here, before DataLoad, so it neither reads the save nor takes
    // the slot.
    if (context && context->records && context->records != this) {
        engine().destroy(gameObject());
        return;
    }
    {
        playerStatInfo = getComponent<PlayerStatData>();
        mapStageInfo = getComponent<MapStageData>();
        if (context) context->records = this;
        DataLoad();
    }
}

void GameManager::onDestroy() {
    // A duplicate turned away in awake() fails this test, so its end does not clear the pointer to
    // the surviving instance.
    if (context && context->records == this) context->records = nullptr;
    // A save still being written hands its failure to this engine's queue: finish it while that exists.
    SaveSystem::WaitForWrites();
}

namespace {
// Why a decoded record cannot be the player's progress: a value outside its range would make the records
// read rows that do not exist. Empty when every field fits.
std::string rangeProblem(const PlayerStageData& r, int maxLevel, int maxStage) {
    struct Field {
        const char* name;
        int value, lo, hi;
    };
    const int kMax = std::numeric_limits<int>::max();
    // The current stage may not lie beyond the unlocked one: with stageLimitLevel 5, a stageLevel
    // of 6 is out of its range 1 to 5.
    const int limitHi = std::clamp(r.stageLimitLevel, 1, maxStage);
    for (const Field& f :
         {Field{"level", r.level, 1, maxLevel}, Field{"gold", r.gold, 0, kMax},
          Field{"stageLimitLevel", r.stageLimitLevel, 1, maxStage},
          Field{"stageLevel", r.stageLevel, 1, limitHi}, Field{"clearStage", r.clearStage, 0, kMax},
          Field{"highestScore", r.highestScore, 0, kMax}, Field{"maxCombo", r.maxCombo, 0, kMax}})
        if (f.value < f.lo || f.value > f.hi)
            return std::string(f.name) + " " + std::to_string(f.value) + " is out of its range " +
                   std::to_string(f.lo) + " to " + std::to_string(f.hi);
    return {};
}
}  // namespace

void GameManager::DataLoad() {
    SaveSystem::Loaded loaded = SaveSystem::Load();
    if (loaded.record && loaded.damage.empty())
        loaded.damage = rangeProblem(*loaded.record, playerStatInfo->MaxLevel(), mapStageInfo->MaxStageLv());
    auto& log = engine().log();
    if (!loaded.damage.empty()) {
        log.write("Save.fun " + loaded.damage);
        // Comes before any new save can be requested: it moves the file away or turns saving off
        // for the session.
        SaveSystem::SetAside(loaded.damage);
        loaded.record.reset();
    }
    if (!loaded.record) {
        log.write("데이터 없음");
        return;
    }
    const PlayerStageData& record = *loaded.record;
    // Plain setters only: SetStageLv would read the table through mapTable, which start() sets.
    // The start() methods then read the rows for the loaded numbers.
    playerStatInfo->SetCurLevel(record.level);
    playerStatInfo->SetGold(record.gold);
    mapStageInfo->SetStageLvValue(record.stageLevel);
    mapStageInfo->SetLimitStageLv(record.stageLimitLevel);
    maxComboInfo = record.maxCombo;
    highstScoreInfo = record.highestScore;
    clearStageInfo = record.clearStage;
    tutorialOn = record.isTutorial;
}

void GameManager::DataSave() {
    emitTo(events, SaveRequested{SaveSystem::SaveData(*this)});
}

}  // namespace game
