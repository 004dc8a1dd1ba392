#pragma once
// `lanesmash sim`: the real game, headless, played by a bot through injected touches.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/bot.hpp"
#include "engine/data_folder_lock.hpp"

namespace app {

// A sim run never takes a quarter of an hour; one that does is a timeout.
inline constexpr std::uint64_t kSimMaxFrames = 60ull * 60 * 15;

struct SimOptions {
    int stage = 1;
    std::uint64_t seed = 1;
    int runs = 1;
    BotKind bot = BotKind::Greedy;
    std::optional<std::string> dataDir;
    std::optional<std::string> trace;
    std::optional<int> level;
    std::optional<int> gold;
    bool fromLobby = false;
    int levelUps = 0;
    bool next = false;
    bool fresh = false;                 // every run from a new game instead of the previous run's save
    std::optional<std::string> record;  // the replay file of the (one) run
};

// The sim's save folder for as long as it runs: the one given, else a fresh temporary one that goes
// when the sim ends. The player's own save is never read nor written by a tool.
class SimDataDir {
  public:
    SimDataDir() = default;
    SimDataDir(const SimDataDir&) = delete;
    SimDataDir& operator=(const SimDataDir&) = delete;
    bool open(const std::optional<std::string>& given, std::string& error);
    ~SimDataDir();

  private:
    ls::DataFolderLock lock_;
    std::filesystem::path temporary_;
};

// The one terminal line about the ad settings' problems (each ignored; the game's log has them all),
// without the "lanesmash: " in front; empty when there are none.
std::string adSettingsProblems(const std::vector<std::string>& warnings);

// Returns 0 or the usage-error exit code (2), having printed the message.
int parseSimOptions(const std::vector<std::string>& args, SimOptions& options);
int runSim(const SimOptions& options);

}  // namespace app
