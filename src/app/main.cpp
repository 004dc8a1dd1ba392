#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "engine/clean_text.hpp"
#ifdef LANESMASH_WITH_PLATFORM
#include "app/play_options.hpp"
#include "app/window_play.hpp"
#endif

int main(int argc, char** argv) {
    try {
#ifdef LANESMASH_WITH_PLATFORM
        app::setPlayHandler(app::windowPlay);
#endif
        return app::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        // A broken design table or another fault at start: one clear line, no crash.
        std::cerr << "lanesmash: error: " << ls::cleanText(e.what()) << "\n";
        return 1;
    }
}
