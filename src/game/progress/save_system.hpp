#pragma once
// The save file "Save.fun" in the persistent data directory.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "game/progress/player_stage_data.hpp"

namespace game {

class MapStageData;
class PlayerStatData;

class SaveSystem {
  public:
    static std::filesystem::path SavePath();
    // Hands the record to the background writer and returns at once: the frame that saves never waits
    // for the disk. A request replaces an older one the writer has not started. The write is atomic (a
    // crash mid-write leaves the previous file intact); a failure goes to the log at a later frame's start
    // and to LastError().
    static void SaveData(const PlayerStatData& playerData, const MapStageData& stageData);
    static void Request(const PlayerStageData& record);
    // Blocks until every requested write is on disk (or has failed). Runs before every read of the save,
    // when the game manager goes away and at process exit.
    static void WaitForWrites();
    // Writes now, on the calling thread (tools and tests); false on failure, which goes to the log.
    static bool Write(const PlayerStageData& record);
    // The saved record, or nothing (missing, unreadable or not a record; the reason is logged).
    static std::optional<PlayerStageData> LoadData();

    // The record as a save would write it now.
    static PlayerStageData Make(const PlayerStatData& playerData, const MapStageData& stageData);

    // Hears every save request, on the main thread where the game asks for it (the sim's trace); never
    // changes a rule.
    static std::function<void(const PlayerStageData&)> saveObserver;
    // Runs on the writer thread before each background write (tests hold the writer back with it).
    static std::function<void()> beforeWriteForTesting;

    // Why the latest finished save failed (one line for the player), empty when it succeeded. Any thread.
    static std::string LastError();

  private:
    // The write itself; returns the failure's line, empty on success.
    static std::string writeFile(const PlayerStageData& record, const std::filesystem::path& path);
};

}  // namespace game
