#include "game/progress/save_system.hpp"

#include <mutex>

#include "engine/engine.hpp"
#include "engine/latest_job_worker.hpp"
#include "engine/persistent_data.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_codec.hpp"

namespace game {

std::filesystem::path SaveSystem::SavePath() {
    return ls::PersistentData::directory() / "Save.fun";
}

PlayerStageData SaveSystem::Make(const GameManager& records) {
    PlayerStageData d;
    d.level = records.playerStatInfo->CurLevel();
    d.gold = records.playerStatInfo->Gold();
    d.stageLevel = records.mapStageInfo->StageLv();
    d.stageLimitLevel = records.mapStageInfo->LimitStageLv();
    d.clearStage = records.clearStageInfo;
    d.highestScore = records.highstScoreInfo;
    d.maxCombo = records.maxComboInfo;
    d.isTutorial = records.tutorialOn;
    return d;
}

namespace {
std::mutex g_lastErrorMutex;
std::string g_lastError;

// The session's save state, on the main thread: set at the launch's load.
SaveSystem::DamagedSave g_policy = SaveSystem::DamagedSave::MoveAside;
std::string g_savingOff;  // why this session does not save; empty while it does
SaveSystem::Notice g_notice;

void setLastError(std::string error) {
    std::lock_guard lock(g_lastErrorMutex);
    g_lastError = std::move(error);
}

// Destroyed at process exit after it has run the pending write: the last save is never lost.
ls::LatestJobWorker& writer() {
    static ls::LatestJobWorker worker;
    return worker;
}
}  // namespace

std::string SaveSystem::LastError() {
    std::lock_guard lock(g_lastErrorMutex);
    return g_lastError;
}

std::string SaveSystem::writeFile(const PlayerStageData& record, const std::filesystem::path& path) {
    auto bytes = encodeSave(record);
    std::string error;
    // The game's own folder is made on the first save; a folder named by hand must exist.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ls::PersistentData::writeAtomically(path, bytes, error)) return {};
    return "Save.fun not written: " + error;
}

bool SaveSystem::Write(const PlayerStageData& record) {
    WaitForWrites();  // an older request must not land after this record
    std::string error = g_savingOff.empty() ? writeFile(record, SavePath()) : g_savingOff;
    setLastError(error);
    if (!error.empty() && ls::Engine::hasCurrent()) ls::Engine::current().log().write(error);
    return error.empty();
}

void SaveSystem::Request(const PlayerStageData& record) {
    // The log belongs to the main thread: the writer hands a failure back through the engine's queue,
    // which the game manager outlives only after waiting for the writer (GameManager::onDestroy).
    ls::MainThreadQueue* mainThread =
        ls::Engine::hasCurrent() ? &ls::Engine::current().mainThread() : nullptr;
    if (!g_savingOff.empty()) {
        WaitForWrites();
        setLastError(g_savingOff);
        return;
    }
    // The path is fixed here, on the main thread: the data folder may be pointed elsewhere (a test, a
    // tool) before the writer gets to the job.
    writer().submit([record, path = SavePath(), mainThread] {
        std::string error = writeFile(record, path);
        setLastError(error);
        if (!error.empty() && mainThread)
            mainThread->post([error] {
                if (ls::Engine::hasCurrent()) ls::Engine::current().log().write(error);
            });
    });
}

void SaveSystem::WaitForWrites() {
    writer().wait();
}

PlayerStageData SaveSystem::SaveData(const GameManager& records) {
    PlayerStageData record = Make(records);
    Request(record);
    return record;
}

SaveSystem::Loaded SaveSystem::Load() {
    WaitForWrites();  // a relaunch reads what the last session saved
    auto path = SavePath();
    ls::PersistentData::removeStaleTemporaries(path);
    setLastError({});  // a new session: no save of it has failed yet
    g_savingOff.clear();
    g_notice = {};
    std::string error;
    auto bytes = ls::PersistentData::readFile(path, kMaxSaveFileBytes, error);
    if (!bytes) {
        // Missing is a first launch; anything else at the name (a dangling link too) is damage.
        if (!ls::PersistentData::exists(path)) return {};
        return {std::nullopt, "not read: " + error};
    }
    std::string why;
    auto record = decodeSave(*bytes, why);
    if (!record) return {std::nullopt, "not decoded: " + why};
    return {record, {}};
}

std::optional<PlayerStageData> SaveSystem::LoadData() {
    Loaded loaded = Load();
    if (!loaded.damage.empty() && ls::Engine::hasCurrent())
        ls::Engine::current().log().write("Save.fun " + loaded.damage);
    return loaded.record;
}

void SaveSystem::SetDamagedSavePolicy(DamagedSave policy) {
    g_policy = policy;
}

void SaveSystem::SetAside(const std::string& damage) {
    const std::filesystem::path path = SavePath();
    const std::string what = path.string() + " could not be used (" + damage + ")";
    std::string error;
    std::optional<std::filesystem::path> kept;
    if (g_policy == DamagedSave::MoveAside) kept = ls::PersistentData::moveAside(path, "damaged", error);
    if (kept) {
        g_notice.line = what + "; it was kept as " + kept->string() + " and a new game begins";
        g_notice.screen = "Your saved progress could not be read.\nIt is kept next to the new save as\n" +
                          kept->filename().string() + "\nA new game begins.";
    } else {
        g_notice.line =
            g_policy == DamagedSave::MoveAside
                ? what + " and could not be moved aside (" + error + "): this session saves nothing"
                : what + ": it is left as it is and nothing is saved";
        g_notice.screen =
            "Your saved progress could not be read\nand could not be moved aside:\nthis session saves "
            "nothing.";
        g_savingOff = "Save.fun not written: the damaged save at " + path.string() + " is kept";
    }
    if (ls::Engine::hasCurrent()) ls::Engine::current().log().write(g_notice.line);
}

SaveSystem::Notice SaveSystem::LaunchNotice() {
    return g_notice;
}

}  // namespace game
