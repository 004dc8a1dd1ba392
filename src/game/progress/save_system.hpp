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
    // Writes atomically: a crash mid-write leaves the previous file intact. Failures go to the log.
    static void SaveData(const PlayerStatData& playerData, const MapStageData& stageData);
    static bool Write(const PlayerStageData& record);
    // The saved record, or nothing (missing, unreadable or not a record; the reason is logged).
    static std::optional<PlayerStageData> LoadData();

    // The record as a save would write it now.
    static PlayerStageData Make(const PlayerStatData& playerData, const MapStageData& stageData);

    // Hears every write and whether it succeeded (the sim's trace); never changes a rule.
    static std::function<void(const PlayerStageData&, bool)> saveObserver;

    // Why the latest save failed (one line for the player), empty when it succeeded.
    static const std::string& LastError() { return lastError_; }

  private:
    static std::string lastError_;
};

}  // namespace game
