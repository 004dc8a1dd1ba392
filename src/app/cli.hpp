#pragma once
// The lanesmash command line: subcommands and their options.
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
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
    std::string file;                   // table show, save show, save write
    game::PlayerStageData record;       // save write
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

// An option's number: the whole text is one from `lo` to `hi` (digits, a minus sign for a signed type).
template <class T>
bool parseWholeNumber(std::string_view text, T lo, T hi, T& out) {
    T v{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}
// "from LO to HI", as the option's message says it.
template <class T>
std::string rangeText(T lo, T hi) {
    return "from " + std::to_string(lo) + " to " + std::to_string(hi);
}
inline constexpr int kMaxCount = std::numeric_limits<int>::max();
inline constexpr std::uint64_t kMaxSeed = std::numeric_limits<std::uint64_t>::max();

}  // namespace app
