#include "app/window_play.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "app/bot.hpp"
#include "app/desktop_settings.hpp"
#include "app/trace.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "game/scenes/game_session.hpp"
#include "platform/window.hpp"
#include "platform/window_loop.hpp"

namespace app {

namespace {

// settings.conf, with the command line's choices over it. A first launch writes the defaults there,
// so the player finds a file to edit.
DesktopSettings desktopSettings(const PlayOptions& options) {
    const std::filesystem::path file = DesktopSettings::defaultPath();
    std::vector<std::string> warnings;
    DesktopSettings settings = DesktopSettings::load(file, warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "lanesmash: %s\n", w.c_str());
    std::error_code ec;
    if (!file.empty() && !std::filesystem::exists(file, ec)) {
        std::string error;
        if (!settings.write(file, error)) std::fprintf(stderr, "lanesmash: %s\n", error.c_str());
    }
    if (options.pauseOnFocusLoss) settings.pauseOnFocusLoss = *options.pauseOnFocusLoss;
    if (options.muteInBackground) settings.muteInBackground = *options.muteInBackground;
    return settings;
}

}  // namespace

int windowPlay(const PlayOptions& options) {
    TraceOutput traceOutput;
    if (!traceOutput.open(options.trace)) return 1;
    const DesktopSettings settings = desktopSettings(options);
    ls::platform::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    // Screenshots and measurements run as fast as they can; play waits for the display.
    config.vsync = !options.screenshot && !options.frameStats;
    // Measuring aid: LANESMASH_MSAA=0 (or 2, 8) sets the multisampling the window asks for.
    if (const char* msaa = std::getenv("LANESMASH_MSAA")) config.msaaSamples = std::atoi(msaa);
    std::string gl = options.gl.value_or("");
    if (const char* env = std::getenv("LANESMASH_GL"); gl.empty() && env && *env) {
        if (!isGlChoice(env)) {
            std::fprintf(stderr, "lanesmash: LANESMASH_GL needs desktop or es3, got '%s'\n", env);
            return 2;
        }
        gl = env;
    }
    config.openGlEs = gl == "es3";
    std::string error;
    auto window = ls::platform::Window::create(config, error);
    if (!window) {
        std::fprintf(stderr, "lanesmash: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "lanesmash: GL: %s\n", window->glDescription().c_str());

    if (options.dataDir) ls::PersistentData::setDirectoryOverride(std::filesystem::path(*options.dataDir));
    int rc = 0;
    {
        ls::Engine engine;
        engine.log().setEchoToStderr(options.verbose);
        if (const auto logFile = ls::Log::defaultFilePath(); !logFile.empty())
            if (!engine.log().openFile(logFile, error))
                std::fprintf(stderr, "lanesmash: %s\n", error.c_str());
        engine.input().setDpi(window->dpi());
        engine.input().setHasKeys(true);  // the screens say "Swipe or ←/→")
        Trace trace(engine, traceOutput.stream(), true);
        ls::platform::WindowLoop loop(*window, engine);
        if (!loop.init(error)) {
            std::fprintf(stderr, "lanesmash: %s\n", error.c_str());
            rc = 1;
        } else {
            const std::uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
            std::unique_ptr<Bot> bot;
            if (options.autoplay) {
                BotPlan plan;
                plan.fromLobby = true;
                plan.stage = options.autoplayStage;
                bot = std::make_unique<Bot>(engine, BotKind::Greedy, plan);
            }
            game::bootIntoLobby(engine, seed);

            ls::platform::LoopOptions lo;
            lo.screenshot = options.screenshot;
            lo.frames = options.frames;
            lo.frameStats = options.frameStats;
            lo.fixedStep = options.screenshot.has_value();
            lo.pauseOnFocusLoss = settings.pauseOnFocusLoss;
            lo.muteInBackground = settings.muteInBackground;
            ls::platform::LoopHooks hooks;
            if (bot) {
                hooks.beforeFrame = [&bot](double dt) { bot->beforeFrame(dt); };
                hooks.finished = [&bot] { return bot->finished(); };
            }
            rc = loop.run(lo, hooks);
        }
    }
    if (options.dataDir) ls::PersistentData::setDirectoryOverride(std::nullopt);
    return rc;
}

}  // namespace app
