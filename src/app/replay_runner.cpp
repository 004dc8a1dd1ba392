// Playing a replay back, headless: the save put in place, the session booted as recorded, its frames run.
#include "app/replay.hpp"

#include <iostream>

#include "app/cli.hpp"
#include "app/replay_codec.hpp"
#include "app/stage_report.hpp"
#include "app/trace.hpp"
#include "engine/ads/ad_network.hpp"
#include "engine/clean_text.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/save_system.hpp"
#include "game/scenes/game_session.hpp"
#include "game/sound/sound_bank.hpp"

namespace app {

using namespace replay_text;  // the file's text, shared by the recorder, reader and runner

// Needs the data folder override in place: without it, saveFile could name the player's own save,
// to be removed or overwritten here.
bool placeReplaySave(const ReplayHeader& header, std::string& error) {
    const auto file = saveFile();
    if (!header.save) {
        // A file that isn't there is the wanted state, so the result of the removal is not looked
        // at.
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return true;
    }
    return ls::PersistentData::writeAtomically(file, *header.save, error);
}

// The screen and density are set before the boot, in the order runSim uses. A lobby start passes
// no stage on: the header's stage then serves only the report.
void bootReplay(ls::Engine& engine, game::RunContext& context, const ReplayHeader& h) {
    engine.input().setScreenSize(h.screen);
    engine.input().setDpi(h.dpi);
    if (h.fromLobby) {
        game::bootIntoLobby(engine, context, h.seed, h.ads);
    } else {
        game::SessionOptions s;
        s.stage = h.stage;
        s.level = h.level;
        s.gold = h.gold;
        s.seed = h.seed;
        s.ads = h.ads.settings;
        s.adWarnings = h.ads.warnings;
        game::bootIntoGameScene(engine, context, s);
    }
}

// Applies the events in the order of the line, input and ad closes mixed as recorded. It must run
// before the engine plays the frame they belong to.
void applyReplayFrame(ls::Engine& engine, const ReplayFrame& frame) {
    for (const ReplayEvent& e : frame.events) {
        if (e.adClose)
            ls::ads::AdNetwork::instance().requestClose();
        else
            engine.input().apply(e.input);
    }
}

// Returns 0, or what usageError returns. A file name may not start with '-', and a second name is
// refused as an unknown option.
int parseReplayOptions(const std::vector<std::string>& args, ReplayOptions& o) {
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--trace") {
            // The value may start with '-', because a lone "-" is a valid choice here.
            if (i + 1 >= args.size() || args[i + 1].empty()) return usageError("--trace needs a file or -");
            o.trace = args[++i];
        } else if (a == "--window") {
            o.window = true;
        } else if (!a.empty() && a[0] != '-' && !haveFile) {
            o.file = a;
            haveFile = true;
        } else {
            return usageError("unknown replay option '" + a + "'");
        }
    }
    if (!haveFile) return usageError("usage: lanesmash replay FILE [--trace FILE|-] [--window]");
    return 0;
}

// Reads the file up to kMaxReplayBytes, checks every line, then compares the design tables. It
// returns 0 when the replay can be played, or prints the reason and returns 1. The text is handed
// back because playing reads it a second time.
int loadReplay(const std::string& file, std::string& text, ReplayHeader& header, std::uint64_t& frames) {
    std::string error;
    auto bytes = ls::PersistentData::readFile(file, kMaxReplayBytes, error);
    if (!bytes) {
        std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
        return 1;
    }
    text.assign(bytes->begin(), bytes->end());
    auto count = checkReplay(text, header, error);
    if (!count) {
        std::cerr << "lanesmash: " << ls::cleanText(file) << ": " << ls::cleanText(error) << "\n";
        return 1;
    }
    if (std::string why = replayMismatch(header); !why.empty()) {
        std::cerr << "lanesmash: " << ls::cleanText(file) << " cannot be replayed: " << ls::cleanText(why)
                  << "; record it again\n";
        return 1;
    }
    frames = *count;
    return 0;
}

bool replayPlayedAsRecorded(const std::string& file, const ReplayHeader& header, const StageReport& report) {
    // A window recording may stop anywhere, so it is never judged. One made by the sim must have
    // reported its stage in fewer than kSimMaxFrames frames, the same test by which runSim counts
    // a failed run.
    if (header.fromWindow || (report.reported() && report.frames() < kSimMaxFrames)) return true;
    report.printTimeout();
    // Flushed first, so that the report on standard output comes before the message on standard
    // error.
    std::cout.flush();
    std::cerr << "lanesmash: " << ls::cleanText(file) << ": the run did not end within its "
              << report.frames() << " frames: the replay does not play as it was recorded (its seed or save "
              << "edited?)\n";
    return false;
}

int runReplay(const ReplayOptions& o) {
    std::string text;
    ReplayHeader header;
    std::uint64_t frames = 0;
    // Everything that can be refused about the file is refused here, before a folder is made or an
    // engine built.
    if (int rc = loadReplay(o.file, text, header, frames)) return rc;

    SimDataDir dataDir;  // a temporary folder: the player's save is never touched
    std::string error;
    // The order matters: the folder must be switched before the save is written into it, and ||
    // skips the writing when the folder can't be opened.
    if (!dataDir.open(std::nullopt, error) || !placeReplaySave(header, error)) {
        std::cerr << "lanesmash: " << ls::cleanText(error) << "\n";
        return 1;
    }
    game::SoundBank::useSilentClips();  // the clips keep their lengths, so every timed rule holds
    TraceOutput traceOutput;
    if (!traceOutput.open(o.trace)) return 1;

    std::string saveError;
    bool timedOut = false;
    {
        // Outlives the engine: the scenes' parts hold it.
        game::RunContext context;
        // The block ends the engine, the trace and the report before traceOutput is finished, as
        // the trace writes to its stream.
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        Trace trace(engine, context.events, traceOutput.stream());
        StageReport report(engine, context, trace, header.stage);
        // The window lays the screen out again when it draws; so does its replay.
        if (header.fromWindow) engine.setRenderCallback([&engine] { engine.ui().layout(); });
        bootReplay(engine, context, header);
        ReplayReader reader;
        // The result is not asked for: loadReplay has already read this same text to its end line
        // without a refusal.
        reader.open(text, error);
        ReplayFrame frame;
        while (reader.next(frame, error)) {
            applyReplayFrame(engine, frame);
            // Uses the recorded step and not the clock, so a session from a window runs with the
            // uneven steps it really had.
            engine.runFrame(frame.dt);
            // Keeps the first save error; later ones don't replace it.
            if (saveError.empty()) saveError = game::SaveSystem::LastError();
            report.frameDone();
        }
        // Writes may still be under way after the last frame, so LastError is asked once more when
        // they are done.
        game::SaveSystem::WaitForWrites();
        if (saveError.empty()) saveError = game::SaveSystem::LastError();
        // Must stay inside the block, since the report refers to the engine and the context.
        timedOut = !replayPlayedAsRecorded(o.file, header, report);
        std::cout.flush();
    }
    if (!traceOutput.finish()) return 1;
    if (!saveError.empty()) {
        std::cerr << "lanesmash: " << ls::cleanText(saveError) << "\n";
        return 1;
    }
    return timedOut ? 1 : 0;
}

}  // namespace app
