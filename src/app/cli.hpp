#pragma once
// The lanesmash command line: subcommands and their options.
#include <string>
#include <vector>

namespace app {

// Runs the command line; returns the process exit code (0 ok, 1 failure, 2 usage error).
int run(const std::vector<std::string>& args);
// Prints the message and the help hint to stderr; returns 2.
int usageError(const std::string& message);

}  // namespace app
