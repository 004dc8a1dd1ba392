#pragma once
// `lanesmash sim`: the real game, headless, played by a bot through injected touches.
#include <string>
#include <vector>

namespace app {

int runSim(const std::vector<std::string>& args);

}  // namespace app
