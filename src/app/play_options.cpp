/*
 * Parses the arguments of the windowed game into PlayOptions and passes finished options to a
 * backend registered at run time. The parser walks the arguments once; an option either stores its
 * value or ends the parse with a usage error. Choices that override the settings file go into
 * optionals, so that an option not given can be told from one given its default. play() and
 * replayInWindow() call handlers that the executable must have set before; without one they print
 * a message and return 1.
 */
#include "app/play_options.hpp"

#include <iostream>

#include "app/cli.hpp"
#include "app/desktop_settings.hpp"

namespace app {

namespace {
// Empty until set; main() fills both handlers before it calls app::run().
PlayHandler g_play;
ReplayWindowHandler g_replayWindow;
}  // namespace

// A repeated option overwrites the earlier one, so --windowed --fullscreen ends in full screen.
// After an error, o holds whatever was stored before it.
int parsePlayOptions(const std::vector<std::string>& args, PlayOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so that a value is not read as an option in
        // the next round. False when the option stands last.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size") {
            if (!value(v)) return usageError("--size needs WxH");
            // For 1280x720 the x is at 4: substr(0, 4) is the width and substr(5) the height.
            auto x = v.find('x');
            if (x == std::string::npos || !parseWholeNumber(v.substr(0, x), 160, 16384, o.width) ||
                !parseWholeNumber(v.substr(x + 1), 160, 16384, o.height))
                return usageError("--size needs WxH between 160 and 16384, got '" + v + "'");
            // Width and height have defaults, so this flag is what tells --size 1280x720 from no
            // --size.
            o.sizeGiven = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return usageError("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--seed") {
            if (!value(v) || !parseWholeNumber(v, std::uint64_t{0}, kMaxSeed, o.seed))
                return usageError("--seed needs a whole number " + rangeText(std::uint64_t{0}, kMaxSeed));
            // 0 is an accepted seed and also the default, so the number alone could not show
            // whether it was given.
            o.seedGiven = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--stage") {
            if (!value(v) || !parseWholeNumber(v, 1, 300, o.autoplayStage))
                return usageError("--stage needs a stage from 1 to 300");
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return usageError("--screenshot needs a file name");
            o.screenshot = v;
        } else if (a == "--frames") {
            if (!value(v) || !parseWholeNumber(v, 1, kMaxCount, o.frames))
                return usageError("--frames needs a count " + rangeText(1, kMaxCount));
        } else if (a == "--gl") {
            if (!value(v) || !isGlChoice(v)) return usageError("--gl needs desktop or es3");
            o.gl = v;
        } else if (a == "--msaa") {
            // Parsed into a local first: the optional must stay unset, leaving the choice to the
            // file, unless the option was given.
            int samples = 0;
            if (!value(v) || !DesktopSettings::parseMultisampling(v, samples))
                return usageError("--msaa needs auto, 0, 2, 4 or 8");
            o.multisampling = samples;
        } else if (a == "--max-fps") {
            int fps = 0;
            if (!value(v) || !DesktopSettings::parseMaxFps(v, fps))
                return usageError("--max-fps needs 0 (no cap) or a whole number from " +
                                  std::to_string(DesktopSettings::kMinMaxFps) + " to " +
                                  std::to_string(DesktopSettings::kMaxMaxFps));
            o.maxFps = fps;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--no-pause-on-focus-loss") {
            // A false that is present differs from an unset optional, where the file decides.
            o.pauseOnFocusLoss = false;
        } else if (a == "--mute-in-background") {
            o.muteInBackground = true;
        } else if (a == "--safe-area") {
            int top = 0;
            if (!value(v) || !parseWholeNumber(v, 0, DesktopSettings::kMaxSafeAreaTop, top))
                return usageError("--safe-area needs a number of pixels from 0 to " +
                                  std::to_string(DesktopSettings::kMaxSafeAreaTop));
            o.safeAreaTop = top;
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return usageError("--trace needs a file or -");
            o.trace = v;
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return usageError("--record needs a file");
            o.record = v;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            return usageError("unknown option '" + a + "'");
        }
    }
    // Done after the loop, so the order of the two options does not matter. --frames takes 1 or
    // more, so 0 means it was not given.
    if (o.screenshot && o.frames == 0) o.frames = 60;
    return 0;
}

bool isGlChoice(const std::string& name) {
    return name == "desktop" || name == "es3";
}

void setPlayHandler(PlayHandler handler) {
    g_play = std::move(handler);
}

int play(const PlayOptions& options) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!g_play) {
        std::cerr << "lanesmash: this build has no window backend; try 'lanesmash sim'\n";
        return 1;
    }
    return g_play(options);
}

}  // namespace app

namespace app {

void setReplayWindowHandler(ReplayWindowHandler handler) {
    g_replayWindow = std::move(handler);
}

int replayInWindow(const ReplayOptions& options) {
    if (!g_replayWindow) {
        std::cerr << "lanesmash: this build has no window backend; replay without --window\n";
        return 1;
    }
    return g_replayWindow(options);
}

}  // namespace app
