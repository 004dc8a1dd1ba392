#pragma once
// The lanesmash command line: subcommands and their options.
#include <optional>
#include <string>
#include <vector>

#include "app/play_options.hpp"
#include "app/replay.hpp"
#include "app/sim.hpp"
#include "game/progress/player_stage_data.hpp"

namespace app {

// One command line, checked but not yet acted on.
struct Command {
    enum class Kind { Help, Version, TableShow, SaveShow, SaveWrite, SettingsWrite, Sim, Play, Replay };
    Kind kind = Kind::Play;
    std::string file;              // table show, save show, save write
    game::PlayerStageData record;  // save write
    std::vector<std::string> settings;  // settings write: key=value
    SimOptions sim;
    PlayOptions play;
    ReplayOptions replay;
};

// Reads the command line without touching a file, a window or the game; nullopt when it is a usage
// error, which has then been printed (exit code 2).
std::optional<Command> parseCommandLine(const std::vector<std::string>& args);

// Runs the command line; returns the process exit code (0 ok, 1 failure, 2 usage error).
int run(const std::vector<std::string>& args);
// Prints the message and the help hint to stderr; returns 2.
int usageError(const std::string& message);

}  // namespace app
