#pragma once
// The save file "Save.fun" in the persistent data directory.
#include <filesystem>
#include <optional>
#include <string>

#include "game/progress/player_stage_data.hpp"

namespace game {

class GameManager;

class SaveSystem {
  public:
    static std::filesystem::path SavePath();
    // Hands the record to the background writer and returns at once: the frame that saves never waits
    // for the disk. A request replaces an older one the writer has not started. The write is atomic (a
    // crash mid-write leaves the previous file intact); a failure goes to the log at a later frame's start
    // and to LastError(). Returns the record asked for (the caller tells the stream).
    static PlayerStageData SaveData(const GameManager& records);
    static void Request(const PlayerStageData& record);
    // Blocks until every requested write is on disk (or has failed). Runs before every read of the save,
    // when the game manager goes away and at process exit.
    static void WaitForWrites();
    // Writes now, on the calling thread (tools and tests); false on failure, which goes to the log.
    static bool Write(const PlayerStageData& record);
    // What a launch finds at the save's path: the record, nothing (a first launch), or a file that is
    // there but cannot be used (unreadable, not a regular file, too large, cut short, not a record).
    struct Loaded {
        std::optional<PlayerStageData> record;
        std::string damage;  // why the file there cannot be used; empty when it loaded or is missing
    };
    // Starts the session's save state anew (no failure, saving on) and reads the file.
    static Loaded Load();
    // The saved record, or nothing (missing or damaged; the reason is logged).
    static std::optional<PlayerStageData> LoadData();

    // A save that cannot be used is never overwritten. The game moves it aside (next to the new one,
    // named so that it says so and when) and begins a new game; when it cannot be moved, or when a tool
    // keeps it where it is, this session saves nothing. Either way the player is told.
    enum class DamagedSave { MoveAside, KeepAndDoNotSave };
    static void SetDamagedSavePolicy(DamagedSave policy);
    static void SetAside(const std::string& damage);

    // What the player is told about the save at this launch: one terminal line, and the screen's words
    // (a few short lines for the lobby). Both empty after a normal load or a first launch.
    struct Notice {
        std::string line;
        std::string screen;
    };
    static Notice LaunchNotice();

    // The record as a save would write it now.
    static PlayerStageData Make(const GameManager& records);

    // Why the latest finished save failed (one line for the player), empty when it succeeded. Any thread.
    static std::string LastError();

  private:
    // The write itself; returns the failure's line, empty on success.
    static std::string writeFile(const PlayerStageData& record, const std::filesystem::path& path);
};

}  // namespace game
