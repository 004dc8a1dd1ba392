#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "app/play_options.hpp"
#include "engine/clean_text.hpp"
#ifdef LANESMASH_WINDOW_EXECUTABLE
#include "app/window_play.hpp"
#ifdef __GLIBC__
#include <malloc.h>
#endif
#else
#include "app/window_exec.hpp"
#endif

// Built twice: `lanesmash` (headless; it hands windowed play to the other one) and `lanesmash-window`
// (the same command line with the desktop backend linked in).
int main(int argc, char** argv) {
#if defined(LANESMASH_WINDOW_EXECUTABLE) && defined(__GLIBC__)
    // Every thread that allocates gets a malloc arena of its own by default, and the window's process
    // has dozens (the start-up's workers, the GL driver's rasteriser threads), each keeping its freed
    // memory. Two arenas hold the same data in about 2 MiB less; none of these threads allocates in a
    // hot loop.
    mallopt(M_ARENA_MAX, 2);
#endif
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef LANESMASH_WINDOW_EXECUTABLE
        app::setPlayHandler(app::windowPlay);
        app::setReplayWindowHandler(app::windowReplay);
#else
        app::setPlayHandler([&args](const app::PlayOptions&) { return app::execWindowExecutable(args); });
        app::setReplayWindowHandler(
            [&args](const app::ReplayOptions&) { return app::execWindowExecutable(args); });
#endif
        const int rc = app::run(args);
        // Whatever went to standard output must have got there: `sim > /dev/full` is a failure.
        errno = 0;
        if (!std::cout.flush()) {
            std::cerr << "lanesmash: cannot write to standard output: "
                      << (errno != 0 ? std::strerror(errno) : "write error") << "\n";
            return rc == 0 ? 1 : rc;
        }
        return rc;
    } catch (const std::exception& e) {
        // A broken design table or another fault at start: one clear line, no crash.
        std::cerr << "lanesmash: error: " << ls::cleanText(e.what()) << "\n";
        return 1;
    }
}
