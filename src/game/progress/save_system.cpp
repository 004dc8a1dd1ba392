#include "game/progress/save_system.hpp"

#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_codec.hpp"

namespace game {

std::filesystem::path SaveSystem::SavePath() {
    return ls::PersistentData::directory() / "Save.fun";
}

PlayerStageData SaveSystem::Make(const PlayerStatData& playerData, const MapStageData& stageData) {
    PlayerStageData d;
    d.level = playerData.CurLevel();
    d.gold = playerData.Gold();
    d.stageLevel = stageData.StageLv();
    d.stageLimitLevel = stageData.LimitStageLv();
    if (auto* gm = GameManager::Instance()) {
        d.clearStage = gm->clearStageInfo;
        d.highestScore = gm->highstScoreInfo;
        d.maxCombo = gm->maxComboInfo;
        d.isTutorial = gm->tutorialOn;
    }
    return d;
}

std::function<void(const PlayerStageData&, bool)> SaveSystem::saveObserver;

std::string SaveSystem::lastError_;

bool SaveSystem::Write(const PlayerStageData& record) {
    auto bytes = encodeSave(record);
    std::string error;
    // The game's own folder is made on the first save; a folder named by hand must exist.
    std::error_code ec;
    std::filesystem::create_directories(ls::PersistentData::directory(), ec);
    bool ok = ls::PersistentData::writeAtomically(SavePath(), bytes, error);
    lastError_ = ok ? std::string() : "Save.fun not written: " + error;
    if (!ok && ls::Engine::hasCurrent()) ls::Engine::current().log().write(lastError_);
    if (saveObserver) saveObserver(record, ok);
    return ok;
}

void SaveSystem::SaveData(const PlayerStatData& playerData, const MapStageData& stageData) {
    Write(Make(playerData, stageData));
}

std::optional<PlayerStageData> SaveSystem::LoadData() {
    auto path = SavePath();
    ls::PersistentData::removeStaleTemporaries(path);
    lastError_.clear();  // a new session: no save of it has failed yet
    std::string error;
    auto bytes = ls::PersistentData::readFile(path, kMaxSaveFileBytes, error);
    auto log = [&](const std::string& line) {
        if (ls::Engine::hasCurrent()) ls::Engine::current().log().write(line);
    };
    if (!bytes) {
        if (ls::PersistentData::exists(path)) log("Save.fun not read: " + error);
        return std::nullopt;
    }
    std::string why;
    auto record = decodeSave(*bytes, why);
    if (!record) log("Save.fun not decoded: " + why);
    return record;
}

}  // namespace game
