#pragma once
// `lanesmash sim`: the real game, headless, played by a bot through injected touches.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/bot.hpp"

namespace app {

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
    bool fresh = false;  // every run from a new game instead of the previous run's save
};

// Returns 0 or the usage-error exit code (2), having printed the message.
int parseSimOptions(const std::vector<std::string>& args, SimOptions& options);
int runSim(const SimOptions& options);

}  // namespace app
