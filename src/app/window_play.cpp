#include "app/window_play.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include "app/bot.hpp"
#include "app/desktop_settings.hpp"
#include "app/preference_store.hpp"
#include "app/replay.hpp"
#include "app/sim.hpp"
#include "app/stage_report.hpp"
#include "app/trace.hpp"
#include "engine/clean_text.hpp"
#include "engine/data_folder_lock.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/save_system.hpp"
#include "game/scenes/game_session.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_bank.hpp"
#include "platform/text_renderer.hpp"
#include "platform/window.hpp"
#include "platform/window_loop.hpp"

namespace app {

namespace {

// One line on the terminal; what it quotes from outside (paths, settings, the driver's words) cleaned.
void say(const std::string& message) {
    std::fprintf(stderr, "lanesmash: %s\n", ls::cleanText(message).c_str());
}

// settings.conf, with the command line's choices over it. A first launch writes the defaults there,
// so the player finds a file to edit.
DesktopSettings desktopSettings(const PlayOptions& options) {
    const std::filesystem::path file = DesktopSettings::defaultPath();
    std::vector<std::string> warnings;
    DesktopSettings settings = DesktopSettings::load(file, warnings);
    for (const std::string& w : warnings) say(w);
    std::error_code ec;
    if (!file.empty() && !std::filesystem::exists(file, ec)) {
        std::string error;
        if (!settings.write(file, error)) say(error);
    }
    if (options.pauseOnFocusLoss) settings.preferences.pauseOnFocusLoss = *options.pauseOnFocusLoss;
    if (options.muteInBackground) settings.preferences.muteInBackground = *options.muteInBackground;
    if (options.safeAreaTop) settings.safeAreaTop = *options.safeAreaTop;
    if (options.multisampling) settings.multisampling = *options.multisampling;
    if (options.maxFps) settings.maxFps = *options.maxFps;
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
    if (!settings.write(file, error, DesktopSettings::Keys::Window)) say(error);
}

}  // namespace

int windowPlay(const PlayOptions& options) {
    // Synthesis (about 100 ms of CPU) runs while the window and its GL resources are made; the
    // lobby's boot takes the bank when it is done (waiting if need be). Joined on every way out.
    std::jthread soundBank([] {
        try {
            game::SoundBank::get();
        } catch (...) {
            // The boot's own call builds it again and reports what went wrong.
        }
    });
    // So do reading the fonts and baking the common glyphs (no GL needed).
    std::future<ls::platform::PreparedFonts> fonts =
        std::async(std::launch::async, ls::platform::PreparedFonts::make);
    TraceOutput traceOutput;
    if (!traceOutput.open(options.trace)) return 1;
    const DesktopSettings settings = desktopSettings(options);
    ls::platform::WindowConfig config = windowConfig(options, settings);
    // Screenshots and frame-time measurements run as fast as they can; play waits for the display and
    // is paced. A measurement given --max-fps is paced as play is (the pacing's own figures).
    const bool unpaced = options.screenshot || (options.frameStats && !options.maxFps);
    config.vsync = !unpaced;
    config.msaaSamples = settings.multisampling == DesktopSettings::kMultisamplingAuto
                             ? ls::platform::WindowConfig::kMsaaByRenderer
                             : settings.multisampling;
    std::string gl = options.gl.value_or("");
    if (const char* env = std::getenv("LANESMASH_GL"); gl.empty() && env && *env) {
        if (!isGlChoice(env)) {
            say(std::string("LANESMASH_GL needs desktop or es3, got '") + env + "'");
            return 2;
        }
        gl = env;
    }
    config.openGlEs = gl == "es3";
    if (options.sizeGiven && (options.width < config.kMinWidth || options.height < config.kMinHeight))
        say("--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
            " is below the smallest window at which the texts read, " + std::to_string(config.kMinWidth) +
            "x" + std::to_string(config.kMinHeight) + ": it opens at least that large");
    std::string error;
    auto window = ls::platform::Window::create(config, error);
    if (!window) {
        say(error);
        return 1;
    }

    if (options.dataDir) ls::PersistentData::setDirectoryOverride(std::filesystem::path(*options.dataDir));
    // One copy of the game per data folder: a second one would overwrite the first one's progress.
    ls::DataFolderLock lock;
    switch (lock.acquire(ls::PersistentData::directory(), error)) {
        case ls::DataFolderLock::Result::Held:
            break;
        case ls::DataFolderLock::Result::Busy:
            say(error);
            if (options.dataDir) ls::PersistentData::setDirectoryOverride(std::nullopt);
            return 1;
        case ls::DataFolderLock::Result::Unavailable:
            break;  // a folder where no lock can be made takes no save either; the save says so
    }
    int rc = 0;
    {
        // Outlives the engine: the scenes' parts hold it. The player's choices come from settings.conf
        // (the command line over it) and go back there when the option window changes them.
        game::RunContext context;
        context.preferences = settings.preferences;
        PreferenceStore preferences(DesktopSettings::defaultPath(), context, say);
        ls::Engine engine;
        engine.log().setEchoToStderr(options.verbose);
        std::filesystem::path logFile = ls::Log::defaultFilePath();
        if (logFile.empty()) {
            say("the log is off: neither HOME nor XDG_STATE_HOME names a folder");
        } else if (!engine.log().openFile(logFile, error)) {
            say(error);
            logFile.clear();
        }
        engine.log().writeNote("GL: " + window->glDescription());
        engine.input().setDpi(window->dpi());
        engine.input().setHasKeys(true);  // a keyboard: the screens say "Swipe or ←/→"
        Trace trace(engine, context.events, traceOutput.stream(), true);
        ls::platform::WindowLoop loop(*window, engine);
        if (!loop.init(error, std::move(fonts))) {
            say(error);
            rc = 1;
        } else {
            const std::uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
            std::unique_ptr<Bot> bot;
            if (options.autoplay) {
                BotPlan plan;
                plan.fromLobby = true;
                plan.stage = options.autoplayStage;
                bot = std::make_unique<Bot>(engine, context, BotKind::Greedy, plan);
            }
            std::optional<ReplayRecorder> recorder;
            std::optional<ls::ads::AdSettingsLoad> ads;
            if (options.record) {
                ReplayHeader header;
                header.fromWindow = true;
                header.seed = seed;
                header.fromLobby = true;
                header.stage = options.autoplayStage;
                if (!recorder.emplace().open(*options.record, header, engine, error)) {
                    say(error);
                    return 1;
                }
                ads = recorder->adSettings();
            } else {
                ads = ls::ads::AdSettings::load();
            }
            if (std::string problems = adSettingsProblems(ads->warnings); !problems.empty())
                say(problems + (logFile.empty() ? "" : "; all of them in the log, " + logFile.string()));
            game::bootIntoLobby(engine, context, seed, ads);
            // Said once here and on the lobby's screen: what became of a save that could not be used.
            if (const auto notice = game::SaveSystem::LaunchNotice(); !notice.line.empty()) say(notice.line);

            ls::platform::LoopOptions lo;
            lo.screenshot = options.screenshot;
            lo.frames = options.frames;
            lo.frameStats = options.frameStats;
            lo.fixedStep = options.screenshot.has_value();
            lo.safeAreaTop = settings.safeAreaTop;
            lo.pace = !unpaced;
            lo.maxFps = settings.maxFps;
            // The lobby and the stage select change rarely: drawn at a lower rate while still.
            lo.idleScenes = {game::kLobbySceneName, game::kStageSelectSceneName};
            ls::platform::LoopHooks hooks;
            // A phone may end an app in the background without a word: a clear's save is on disk first.
            hooks.leavingScreen = [&preferences] {
                game::SaveSystem::WaitForWrites();
                preferences.flush(true);
            };
            hooks.beforeFrame = [&bot, &recorder](double dt) {
                if (bot) bot->beforeFrame(dt);
                if (recorder) recorder->frame(dt);
            };
            if (bot) hooks.finished = [&bot] { return bot->finished(); };
            if (recorder) hooks.adCloseRequested = [&recorder] { recorder->adCloseRequested(); };
            hooks.afterFrame = [&preferences] { preferences.flush(); };
            hooks.pauseOnFocusLoss = [&context] { return context.preferences.pauseOnFocusLoss; };
            hooks.muteInBackground = [&context] { return context.preferences.muteInBackground; };
            rc = loop.run(lo, hooks);
            preferences.flush(true);
            if (recorder && !recorder->finish(error)) {
                say(error);
                rc = 1;
            }
            // The session's last save is on disk, or the player hears that it is not.
            game::SaveSystem::WaitForWrites();
            if (const std::string saveError = game::SaveSystem::LastError(); !saveError.empty()) {
                say(saveError);
                rc = rc == 0 ? 1 : rc;
            }
            // Runs that take pictures or measure are the tools' own, not the player's window.
            if (!options.screenshot && options.frames == 0 && !options.frameStats) rememberWindow(*window);
        }
    }
    if (!traceOutput.finish() && rc == 0) rc = 1;
    if (options.dataDir) ls::PersistentData::setDirectoryOverride(std::nullopt);
    return rc;
}

int windowReplay(const ReplayOptions& options) {
    std::string text;
    ReplayHeader header;
    std::uint64_t frames = 0;
    if (int rc = loadReplay(options.file, text, header, frames)) return rc;
    if (frames == 0) return 0;
    TraceOutput traceOutput;
    if (!traceOutput.open(options.trace)) return 1;
    SimDataDir dataDir;  // the recorded save in a temporary folder; the player's is never touched
    std::string error;
    if (!dataDir.open(std::nullopt, error) || !placeReplaySave(header, error)) {
        say(error);
        return 1;
    }
    // A landscape window as tall as the recorded screen (at most 720 pixels): the game's column fits.
    ls::platform::WindowConfig config;
    config.height = std::clamp(int(header.screen.y), 160, 720);
    config.width = config.height * 16 / 9;
    auto window = ls::platform::Window::create(config, error);
    if (!window) {
        say(error);
        return 1;
    }
    int rc = 0;
    std::string saveError;
    {
        // Outlives the engine: the scenes' parts hold it.
        game::RunContext context;
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        Trace trace(engine, context.events, traceOutput.stream(), true);
        StageReport report(engine, context, trace, header.stage);
        ls::platform::WindowLoop loop(*window, engine);
        if (!loop.init(error)) {
            say(error);
            return 1;
        }
        bootReplay(engine, context, header);
        ReplayReader reader;
        reader.open(text, error);
        ReplayFrame frame;
        ls::platform::LoopOptions lo;
        lo.frames = int(std::min<std::uint64_t>(frames, std::uint64_t(INT32_MAX)));
        lo.playerInput = false;
        ls::platform::LoopHooks hooks;
        // The recorded step, whatever the window's clock says; the recorded events before it.
        hooks.step = [&](double) { return reader.next(frame, error) ? frame.dt : 0.0; };
        hooks.beforeFrame = [&](double) { applyReplayFrame(engine, frame); };
        hooks.afterFrame = [&] {
            if (saveError.empty()) saveError = game::SaveSystem::LastError();
            report.frameDone();
            frame.events.clear();
        };
        rc = loop.run(lo, hooks);
        game::SaveSystem::WaitForWrites();
        if (saveError.empty()) saveError = game::SaveSystem::LastError();
        // Closed before its end, the window has shown what the player wanted to see.
        if (reader.framesRead() == frames && !replayPlayedAsRecorded(options.file, header, report)) rc = 1;
    }
    if (!traceOutput.finish() && rc == 0) rc = 1;
    if (!saveError.empty()) {
        say(saveError);
        return 1;
    }
    return rc;
}

}  // namespace app
