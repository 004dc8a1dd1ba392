#pragma once
// The windowed game lives in its own executable, `lanesmash-window`, next to `lanesmash`: the headless
// commands (sim, table, save, --help) never load the SDL/GL libraries.
#include <string>
#include <vector>

namespace app {

// Replaces this process with `lanesmash-window` from this executable's own folder (never from PATH),
// handing it `args` (the command line without the program name). Returns 1 only when that fails, having
// printed why.
int execWindowExecutable(const std::vector<std::string>& args);

}  // namespace app
