// Replays: a session recorded as a window plays it (uneven frame times, pauses, a focus loss, a resize,
// swipes) plays back to the same trace and summary; a replay of other tables or another version, or a
// damaged file, is refused with a reason.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/bot.hpp"
#include "app/cli.hpp"
#include "app/replay.hpp"
#include "app/stage_report.hpp"
#include "app/trace.hpp"
#include "engine/ads/ad_network.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/resources.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/save_codec.hpp"
#include "game/progress/save_system.hpp"
#include "game/scenes/game_session.hpp"
#include "game/sound/sound_bank.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

struct Recorded {
    std::string trace, summary;
};

// A session as the window runs one: frame times from 4 ms to 40 ms with a few long hitches, the
// player pausing with Esc and resuming, the window losing the focus (which pauses) and being resized,
// the greedy bot's finger from the lobby on, and an interstitial after the clear that only the player
// closes (its settings from the environment, which the replay keeps). Written to `replay`. The window
// hands the engine its safe area (`safeTop`) every frame, as the window loop does.
Recorded recordWindowStyleSession(const fs::path& dir, const fs::path& replay, float safeTop = 0) {
    ls::PersistentData::setDirectoryOverride(dir / "data");
    fs::create_directories(dir / "data");
    game::PlayerStageData start;
    start.level = 3;
    start.gold = 40;
    start.stageLevel = 1;
    start.stageLimitLevel = 2;
    start.clearStage = 1;
    start.isTutorial = false;
    std::string error;
    EXPECT_TRUE(
        ls::PersistentData::writeAtomically(dir / "data" / "Save.fun", game::encodeSave(start), error));
    Recorded out;
    testing::internal::CaptureStdout();
    {
        std::ofstream traceFile(dir / "live.jsonl");
        game::RunContext context;  // outlives the engine
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        engine.input().setScreenSize({405, 720});
        engine.input().setDpi(96);
        app::Trace trace(engine, context.events, &traceFile, true);
        app::StageReport report(engine, context, trace, 1);
        engine.setRenderCallback([&engine] { engine.ui().layout(); });  // as the window draws
        app::Bot bot(engine, context, app::BotKind::Greedy, {.fromLobby = true, .stage = 1, .seed = 4});
        app::ReplayHeader header;
        header.fromWindow = true;
        header.seed = 4;
        header.fromLobby = true;
        app::ReplayRecorder recorder;
        ::setenv("LANESMASH_AD_FIRST_INTERSTITIAL_AFTER", "0", 1);
        ::setenv("LANESMASH_AD_AUTO_CLOSE", "0", 1);
        EXPECT_TRUE(recorder.open(replay.string(), header, engine, error)) << error;
        ::unsetenv("LANESMASH_AD_FIRST_INTERSTITIAL_AFTER");
        ::unsetenv("LANESMASH_AD_AUTO_CLOSE");
        game::bootIntoLobby(engine, context, 4, recorder.adSettings());
        std::mt19937 clock(11);
        std::uniform_real_distribution<double> frameTime(0.004, 0.040);
        double t = 0;
        bool pausedByKey = false, resumedByKey = false, focusLost = false, resumedFromFocus = false,
             resized = false;
        for (int f = 0; f < 60 * 240 && !bot.finished(); ++f) {
            const double dt = f % 97 == 50 ? 0.25 : frameTime(clock);
            t += dt;
            ls::Input& in = engine.input();
            in.setSafeAreaTop(safeTop);
            if (!pausedByKey && t > 12) in.keyDown(ls::Key::Escape), pausedByKey = true;
            if (!resumedByKey && t > 14) in.keyDown(ls::Key::Escape), resumedByKey = true;
            if (!focusLost && t > 18) in.focusLost(), focusLost = true;
            if (!resumedFromFocus && t > 19.5) in.keyDown(ls::Key::Escape), resumedFromFocus = true;
            if (!resized && t > 21) in.setScreenSize({400, 712}), resized = true;
            // The player presses the ad's close button as soon as it works (as the window's overlay).
            if (auto ad = ls::ads::AdNetwork::instance().showing(); ad && ad->closable())
                if (ls::ads::AdNetwork::instance().requestClose()) recorder.adCloseRequested();
            bot.beforeFrame(dt);
            recorder.frame(dt);
            engine.runFrame(dt);
            report.frameDone();
        }
        EXPECT_TRUE(bot.finished());
        EXPECT_TRUE(recorder.finish(error)) << error;
        game::SaveSystem::WaitForWrites();
    }
    out.summary = testing::internal::GetCapturedStdout();
    ls::PersistentData::setDirectoryOverride(std::nullopt);
    out.trace = readText(dir / "live.jsonl");
    return out;
}

// `lanesmash replay` in this process: exit code, trace, standard output and error.
struct ReplayRun {
    int rc;
    std::string trace, out, err;
};
ReplayRun replay(const fs::path& file, const fs::path& trace) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ReplayRun r;
    r.rc = app::run({"replay", file.string(), "--trace", trace.string()});
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    r.trace = fs::exists(trace) ? readText(trace) : "";
    return r;
}

class Replay : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        game::SoundBank::useSilentClips();
        dir_ = new test::TempDir("lanesmash-replay");
        recorded_ = new Recorded(recordWindowStyleSession(dir_->path(), dir_->path() / "session.replay"));
        text_ = new std::string(readText(dir_->path() / "session.replay"));
    }
    static void TearDownTestSuite() {
        delete text_;
        delete recorded_;
        delete dir_;
    }
    static fs::path file(const std::string& name) { return dir_->path() / name; }

    static test::TempDir* dir_;
    static Recorded* recorded_;
    static std::string* text_;
};
test::TempDir* Replay::dir_ = nullptr;
Recorded* Replay::recorded_ = nullptr;
std::string* Replay::text_ = nullptr;

TEST_F(Replay, AWindowStyleSessionPlaysBackToTheSameTraceAndSummary) {
    // The session holds what it claims: pauses by key and by focus, a resize, lane changes, a clear.
    const std::string& live = recorded_->trace;
    EXPECT_NE(live.find("\"state\":\"Pause\""), std::string::npos);
    EXPECT_NE(live.find("\"state\":\"SideRun\""), std::string::npos);
    EXPECT_NE(live.find("\"ev\":\"clear\""), std::string::npos);
    EXPECT_NE(text_->find(" K escape"), std::string::npos);
    EXPECT_NE(text_->find(" F"), std::string::npos);
    EXPECT_NE(text_->find(" S 400 712"), std::string::npos);
    EXPECT_NE(text_->find(" A\n"), std::string::npos);  // the ad's close button
    EXPECT_NE(text_->find("\nad auto_close 0\n"), std::string::npos);
    EXPECT_NE(text_->find("\nsave 0001"), std::string::npos);  // the save it started from, byte for byte
    ASSERT_FALSE(recorded_->summary.empty());

    ReplayRun r = replay(file("session.replay"), file("replayed.jsonl"));
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.trace, live);
    EXPECT_EQ(r.out, recorded_->summary);
    // Twice the same, and the recording's data folder is left alone.
    ReplayRun again = replay(file("session.replay"), file("again.jsonl"));
    EXPECT_EQ(again.trace, live);
}

// A notch moves every button down; the replay puts them where the player saw them, so the recorded
// presses land on the same buttons.
TEST_F(Replay, ASessionWithASafeAreaPlaysBackToTheSameTrace) {
    const fs::path dir = file("notch");
    fs::create_directories(dir);
    const Recorded notched = recordWindowStyleSession(dir, dir / "notch.replay", 240);
    const std::string text = readText(dir / "notch.replay");
    const std::string event = " T 240";
    const std::size_t firstFrame = text.find("\nf ") + 1;
    const std::string firstLine = text.substr(firstFrame, text.find('\n', firstFrame) - firstFrame);
    ASSERT_NE(firstLine.find(event), std::string::npos) << firstLine;               // before the first frame
    ASSERT_EQ(text.find(event, firstFrame + firstLine.size()), std::string::npos);  // once: it never changed

    ReplayRun r = replay(dir / "notch.replay", dir / "replayed.jsonl");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.trace, notched.trace);
    EXPECT_EQ(r.out, notched.summary);

    // Without it the same presses miss the buttons they were meant for.
    std::string stripped = text;
    stripped.erase(stripped.find(event), event.size());
    writeText(dir / "no-notch.replay", stripped);
    ReplayRun without = replay(dir / "no-notch.replay", dir / "no-notch.jsonl");
    EXPECT_EQ(without.rc, 0) << without.err;
    EXPECT_NE(without.trace, notched.trace);
}

TEST_F(Replay, OtherDesignTablesAreRefused) {
    const fs::path tables = file("tables");
    fs::create_directories(tables);
    for (const char* name : {"StageLvDesign.csv", "PlayerLvDesign.csv"})
        fs::copy_file(ls::Resources::directory() / name, tables / name, fs::copy_options::overwrite_existing);
    // The same tables elsewhere play; one changed byte in one of them does not.
    ls::Resources::setDirectoryOverride(tables);
    std::string text = readText(tables / "StageLvDesign.csv");
    ReplayRun same = replay(file("session.replay"), file("same-tables.jsonl"));
    EXPECT_EQ(same.rc, 0) << same.err;
    text[text.size() / 2] = text[text.size() / 2] == '1' ? '2' : '1';
    writeText(tables / "StageLvDesign.csv", text);
    ReplayRun r = replay(file("session.replay"), file("other-tables.jsonl"));
    ls::Resources::setDirectoryOverride(std::nullopt);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("another StageLvDesign table"), std::string::npos) << r.err;
    EXPECT_EQ(r.trace, "");  // refused before the first frame
}

TEST_F(Replay, AnotherFormatVersionIsRefused) {
    std::string text = *text_;
    text.replace(0, text.find('\n'), "lanesmash-replay 2");
    writeText(file("v2.replay"), text);
    ReplayRun r = replay(file("v2.replay"), file("v2.jsonl"));
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("format version 2; this lanesmash plays version 1"), std::string::npos) << r.err;
}

// A damaged file is refused whole, with the line at fault, before anything plays.
TEST_F(Replay, DamagedFilesAreRefusedWithTheLineAtFault) {
    const std::string& good = *text_;
    auto replaceFirst = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    const std::size_t endAt = good.rfind("end ");
    const std::size_t firstFrame = good.find("\nf ") + 1;
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"empty", "", "empty file"},
        {"not ours", "P5\n1 1\n", "not a lanesmash replay"},
        {"binary", std::string("\0\xff\n\x01", 4), "not a lanesmash replay"},
        {"cut short", good.substr(0, endAt), "without its 'end' line"},
        {"cut mid-frame", good.substr(0, firstFrame + 5), "without its 'end' line"},
        {"end counts wrong", good.substr(0, endAt) + "end 3\n", "the end line counts 3"},
        {"text after end", good + "f 0.1\n", "text after the end line"},
        {"nan step", replaceFirst("\nf ", "\nf nan x"), "bad frame time"},
        {"negative step", replaceFirst("\nf ", "\nf -1 x"), "bad frame time"},
        {"unknown event", replaceFirst("\nf ", "\nf 0.01 Z 1\nf "), "unknown event 'Z'"},
        {"finger out of range", replaceFirst("\nf ", "\nf 0.01 D 5000 1 1\nf "), "bad 'D' event"},
        {"far coordinate", replaceFirst("\nf ", "\nf 0.01 D 0 1e30 1\nf "), "bad 'D' event"},
        {"event short of fields", replaceFirst("\nf ", "\nf 0.01 U 0 1\nf "), "bad 'U' event"},
        {"unknown key", replaceFirst("\nf ", "\nf 0.01 K f13\nf "), "bad 'K' event"},
        {"zero dpi", replaceFirst("\nf ", "\nf 0.01 P 0\nf "), "bad 'P' event"},
        {"safe area too tall", replaceFirst("\nf ", "\nf 0.01 T 1001\nf "), "bad 'T' event"},
        {"negative safe area", replaceFirst("\nf ", "\nf 0.01 T -1\nf "), "bad 'T' event"},
        {"safe area without pixels", replaceFirst("\nf ", "\nf 0.01 T\nf "), "bad 'T' event"},
        {"no dpi", replaceFirst("\ndpi ", "\nxdpi "), "unknown or bad header line"},
        {"seed twice", replaceFirst("\nseed ", "\nseed 1\nseed "), "'seed' given twice"},
        {"bad save bytes", replaceFirst("\nsave ", "\nsave zz"), "bad save bytes"},
        {"stage out of range", replaceFirst("\nstage 1", "\nstage 301"), "unknown or bad header line"},
        {"lobby with a level", replaceFirst("\nsave ", "\nlevel 3\nsave "), "takes no level"},
        {"ad timing out of range", replaceFirst("\nad latency 1.5", "\nad latency 9999"), "bad ad setting"},
        {"ad setting missing", replaceFirst("\nad latency 1.5", ""), "lacks ad settings"},
        {"bad text escape", replaceFirst("\nad reward_type coins", "\nad reward_type co%zins"),
         "bad ad setting"},
        {"line too long", replaceFirst("\nf ", "\nf 0.01" + std::string(300000, ' ') + "\nf "),
         "line too long"},
        {"no frames line", good.substr(0, good.find("\nframes\n") + 1), "no 'frames' line"},
    };
    for (const Case& c : cases) {
        app::ReplayHeader header;
        std::string error;
        EXPECT_FALSE(app::checkReplay(c.text, header, error)) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
    // Through the command: exit code 1 and the file named, nothing played.
    writeText(file("cut.replay"), good.substr(0, endAt));
    ReplayRun r = replay(file("cut.replay"), file("cut.jsonl"));
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("cut.replay: line "), std::string::npos) << r.err;
    EXPECT_EQ(r.trace, "");
}

// A sim replay that does not play as it was recorded (its seed edited, its time steps all zero) says so on
// one line and fails, instead of a lone timeout line; a seed the recorder writes plays back.
TEST(ReplayCommand, AReplayThatCannotPlayAsRecordedIsRefusedWithAReason) {
    test::TempDir dir("lanesmash-replay-sim");
    const fs::path recorded = dir.path() / "sim.replay";
    testing::internal::CaptureStdout();
    const int rc = app::run(
        {"sim", "--seed", "3000000000", "--record", recorded.string(), "--data-dir", dir.path().string()});
    const std::string summary = testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0);
    const std::string text = readText(recorded);
    ASSERT_NE(text.find("\nseed 3000000000\n"), std::string::npos);
    ReplayRun same = replay(recorded, dir.path() / "same.jsonl");
    EXPECT_EQ(same.rc, 0) << same.err;
    EXPECT_EQ(same.out, summary);

    auto edited = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::string t = text;
        for (auto at = t.find(from); at != std::string::npos; at = t.find(from, at + to.size()))
            t.replace(at, from.size(), to);
        writeText(dir.path() / name, t);
        return dir.path() / name;
    };
    struct Case {
        fs::path file;
        const char* why;
        bool plays;  // refused only once played
    };
    const Case cases[] = {
        {edited("seed.replay", "\nseed 3000000000\n", "\nseed 2147483648\n"),
         "the run did not end within its ", true},
        {edited("still.replay", "\nf 0.016666666666666666", "\nf 0"), "every time step is 0", false},
    };
    for (const Case& c : cases) {
        ReplayRun r = replay(c.file, fs::path(c.file).replace_extension(".jsonl"));
        EXPECT_EQ(r.rc, 1) << c.file;
        EXPECT_EQ(r.err.rfind("lanesmash: " + c.file.string() + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.trace.empty(), !c.plays) << c.file;
    }
}

TEST(ReplayCommand, UsageErrors) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::run({"replay"}), 2);
    EXPECT_EQ(app::run({"replay", "a", "b"}), 2);
    EXPECT_EQ(app::run({"replay", "a", "--trace"}), 2);
    EXPECT_EQ(app::run({"sim", "--record", "x", "--runs", "2"}), 2);
    EXPECT_EQ(app::run({"replay", "/nonexistent/lanesmash.replay"}), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("--record keeps one run"), std::string::npos) << err;
}

}  // namespace
