#include "app/cli.hpp"

#include <cstdio>
#include <iostream>

namespace app {

namespace {

constexpr const char* kUsage = R"(usage: lanesmash [play] [options]
       lanesmash sim [options]
       lanesmash table show FILE
       lanesmash save show FILE
       lanesmash save write FILE level=N gold=N stageLevel=N stageLimitLevel=N clearStage=N
                                  highestScore=N maxCombo=N isTutorial=true|false

options:
  --help        show this help and exit
  --version     show the version and exit
)";

int usageError(const std::string& message) {
    std::cerr << "lanesmash: " << message << "\n" << "Try 'lanesmash --help'.\n";
    return 2;
}

}  // namespace

int run(const std::vector<std::string>& args) {
    for (auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "lanesmash " << LANESMASH_VERSION << "\n";
            return 0;
        }
    }
    if (args.empty()) {
        std::cout << "The window backend is not wired yet; see 'lanesmash --help'.\n";
        return 0;
    }
    return usageError("unknown command or option '" + args.front() + "'");
}

}  // namespace app
