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

// The window as the player left it last time, the command line over it.
ls::platform::WindowConfig windowConfig(const PlayOptions& options, const DesktopSettings& settings) {
    ls::platform::WindowConfig config;
    if (options.sizeGiven) {
        config.width = options.width;
        config.height = options.height;
        config.fitToDisplay = false;
    } else if (settings.windowWidth && settings.windowHeight) {
        config.width = *settings.windowWidth;
        config.height = *settings.windowHeight;
    } else {
        config.width = config.height = 0;  // the first launch: sized for the display
    }
    config.x = settings.windowX;
    config.y = settings.windowY;
    config.fullscreen = options.fullscreen.value_or(settings.fullscreen);
    return config;
}

// Keeps the window's size, position and full screen for the next launch. Only the window's keys are
// written, over the file as it is now (the player may have edited it while playing).
void rememberWindow(const ls::platform::Window& window) {
    const std::filesystem::path file = DesktopSettings::defaultPath();
    if (file.empty()) return;
    std::vector<std::string> ignored;  // reported at the launch already
    DesktopSettings settings = DesktopSettings::load(file, ignored);
    settings.fullscreen = window.fullscreen();
    if (const auto placed = window.windowedPlacement()) {
        settings.windowWidth = placed->width;
        settings.windowHeight = placed->height;
        settings.windowX = placed->x;
        settings.windowY = placed->y;
    }
    std::string error;
    if (!settings.write(file, error, DesktopSettings::Keys::Window))
        std::fprintf(stderr, "lanesmash: %s\n", error.c_str());
}

}  // namespace

int windowPlay(const PlayOptions& options) {
    TraceOutput traceOutput;
    if (!traceOutput.open(options.trace)) return 1;
    const DesktopSettings settings = desktopSettings(options);
    ls::platform::WindowConfig config = windowConfig(options, settings);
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

    if (options.dataDir) ls::PersistentData::setDirectoryOverride(std::filesystem::path(*options.dataDir));
    int rc = 0;
    {
        ls::Engine engine;
        engine.log().setEchoToStderr(options.verbose);
        if (const auto logFile = ls::Log::defaultFilePath(); !logFile.empty())
            if (!engine.log().openFile(logFile, error))
                std::fprintf(stderr, "lanesmash: %s\n", error.c_str());
        engine.log().write("GL: " + window->glDescription());
        engine.input().setDpi(window->dpi());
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
            // Runs that take pictures or measure are the tools' own, not the player's window.
            if (!options.screenshot && options.frames == 0 && !options.frameStats) rememberWindow(*window);
        }
    }
    if (options.dataDir) ls::PersistentData::setDirectoryOverride(std::nullopt);
    return rc;
}

}  // namespace app
