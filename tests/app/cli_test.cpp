// The command line: the table and save tools, usage errors, and the headless sim with its trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "engine/persistent_data.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Calls the command line's entry point inside the test process with made-up argument lists, then
// checks the exit code, the two output streams and the files left behind. The run helper captures
// both streams around app::run, and the fixture supplies a temporary folder that is removed after
// each test. Exit code 2 stands for a usage error, 1 for a command that was understood but failed,
// and 0 for success. Settings that outlive a call, such as environment variables and the write
// failure switch, are put back by the test that changed them, because tests can share one process.
struct Result {
    int code;
    std::string out, err;
};

// googletest allows one capture per stream at a time, so both are ended here before the next call
// can start its own, and calls can't be nested. The exit code is taken first, so the captures hold
// all that the command printed.
Result run(std::vector<std::string> args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = app::run(args);
    return {code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

// googletest builds a new fixture object for each test, so a test never sees files from another
// test's makeTempDir call. TearDown also runs when an ASSERT has ended the test body early.
class Cli : public ::testing::Test {
  protected:
    fs::path dir = test::makeTempDir("lanesmash-cli");
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode keeps line ends such as \r\n as they were given. The unnamed stream closes at
    // the end of its statement, so the text is on disk before the path is returned. Using a name
    // again replaces the old content.
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

TEST_F(Cli, UsageErrorsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The "level=one" case also lacks the other seven fields, yet its message must speak of the
    // bad number. 18446744073709551616 is 2 to the power of 64, one past the largest 64-bit
    // unsigned value: a parser that wrapped around would read it as 0 and accept it.
    for (const auto& c :
         {Case{{"--bogus"}, "unknown option '--bogus'"}, Case{{"table"}, "table show FILE"},
          Case{{"save", "write", "x", "level=1"}, "missing field"},
          Case{{"save", "write", "x", "level=one"}, "32-bit whole number"},
          Case{{"sim", "--stage", "0"}, "--stage needs a stage from 1 to 300"},
          Case{{"sim", "--next"}, "need --from-lobby"}, Case{{"--size", "10x10"}, "--size"},
          Case{{"--gl", "es2"}, "--gl needs desktop or es3"},
          Case{{"sim", "--bot", "lucky"}, "--bot is idle, greedy, random or casual"},
          Case{{"sim", "--fresh", "--data-dir", "d"}, "no --data-dir"},
          // A number out of its range is refused with the range, not a wrong reason.
          Case{{"sim", "--runs", "1000000000000"}, "--runs needs a count from 1 to 2147483647"},
          Case{{"sim", "--runs", "0"}, "--runs needs a count from 1 to 2147483647"},
          Case{{"sim", "--gold", "10000000000"}, "--gold needs a number from 0 to 2147483647"},
          Case{{"sim", "--seed", "18446744073709551616"},
               "--seed needs a whole number from 0 to 18446744073709551615"},
          Case{{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615"},
          Case{{"sim", "--from-lobby", "--levelups", "2147483647"}, "--levelups needs a count from 0 to 299"},
          Case{{"--frames", "99999999999"}, "--frames needs a count from 1 to 2147483647"}}) {
        auto r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(run({"--help"}).code, 0);
    EXPECT_NE(run({"--version"}).out.find("lanesmash "), std::string::npos);
}

// Every option a parser compares against is listed in the help section of its command.
TEST_F(Cli, HelpListsEveryOptionTheParsersAccept) {
    const std::string help = run({"--help"}).out;
    // The two headings cut the help into sections: play runs up to the sim heading, and sim runs
    // to the end of the text. This relies on the play section coming first.
    const auto playAt = help.find("play options:"), simAt = help.find("sim options:");
    ASSERT_NE(playAt, std::string::npos);
    ASSERT_NE(simAt, std::string::npos);
    struct Source {
        const char* file;
        std::string section;
    };
    // The parsers' own sources are read at run time, so this test needs the source tree in the
    // place it had at build time.
    const fs::path app = fs::path(LANESMASH_SOURCE_DATA_DIR).parent_path() / "src" / "app";
    for (const auto& [file, section] :
         {Source{"cli.cpp", help}, Source{"play_options.cpp", help.substr(playAt, simAt - playAt)},
          Source{"sim.cpp", help.substr(simAt)}}) {
        std::ifstream in(app / file);
        ASSERT_TRUE(in) << file;
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        // An option is found only as one quoted literal of lowercase letters and hyphens, so a new
        // option has to be written that way in the parser to be covered here.
        const std::regex quoted("\"(--[a-z-]+)\"");
        int options = 0;
        // The lookahead asks for the whole name: without it "--level" would count as listed
        // wherever "--levelups" is. The names hold no characters special to a regex, so they can
        // serve as patterns unescaped.
        for (std::sregex_iterator m(code.begin(), code.end(), quoted), end; m != end; ++m, ++options)
            EXPECT_TRUE(std::regex_search(section, std::regex((*m)[1].str() + "(?![a-z-])")))
                << (*m)[1] << " (" << file << ") is missing from --help";
        // Guards against an empty check: if the pattern stopped matching the sources, the loop
        // above would pass without comparing anything.
        EXPECT_GT(options, 1) << file;
    }
}

// The fuzzer's entry point: reading a command line that would write a save or run a sim does neither.
TEST_F(Cli, ParseCommandLineOnlyReads) {
    auto path = dir / "Save.fun";
    auto save = app::parseCommandLine({"save", "write", path.string(), "level=7", "gold=1", "stageLevel=4",
                                       "stageLimitLevel=9", "clearStage=9", "highestScore=5", "maxCombo=2",
                                       "isTutorial=true"});
    ASSERT_TRUE(save);
    EXPECT_EQ(save->kind, app::Command::Kind::SaveWrite);
    // The initialisers follow the struct's field order, which here is the same as the order of the
    // arguments above.
    EXPECT_EQ(save->record, (game::PlayerStageData{7, 1, 4, 9, 9, 5, 2, true}));
    auto sim = app::parseCommandLine(
        {"sim", "--stage", "12", "--data-dir", dir.string(), "--trace", (dir / "trace").string()});
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->kind, app::Command::Kind::Sim);
    EXPECT_EQ(sim->sim.stage, 12);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Cli, TableShowPrintsTheReadersCellsAsJson) {
    // One sample for several reader rules: the comma inside quotes doesn't split the cell, the
    // second Name column replaces the first one's "a,b" with "x", and the row with an empty first
    // cell is left out.
    auto path = file("t.csv", "Row,Name,Count,Rate,Name\r\n1,\"a,b\",12,2.5,x\r\n,skipped\r\n");
    auto r = run({"table", "show", path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "[{\"Row\":{\"int\":1},\"Name\":{\"text\":\"x\"},\"Count\":{\"int\":12},\"Rate\":{\"real\":2.5}}]\n");
    EXPECT_EQ(run({"table", "show", (dir / "missing.csv").string()}).code, 1);
}

// What the game would refuse as a design table, the tool refuses too: one line, exit code 1, no JSON.
TEST_F(Cli, TableShowRefusesWhatIsNoDesignTable) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (const auto& c : {Case{"", "no rows"}, Case{"Level,PlayerATK\n", "no rows"},
                          Case{"Level,PlayerATK\n1,10\nNaN,10\n",
                               "line 3: the first column \"Level\" must be the row number 2"}}) {
        auto r = run({"table", "show", file("t.csv", c.text)});
        EXPECT_EQ(r.code, 1) << c.text;
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the program name, the path and the reason.
        EXPECT_EQ(r.err.rfind("lanesmash: " + (dir / "t.csv").string() + ": " + c.says, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(Cli, SaveWriteThenShowRoundTripsTheEightValues) {
    auto path = (dir / "Save.fun").string();
    auto w = run({"save", "write", path, "level=7", "gold=1234", "stageLevel=4", "stageLimitLevel=9",
                  "clearStage=9", "highestScore=5555", "maxCombo=12", "isTutorial=false"});
    ASSERT_EQ(w.code, 0) << w.err;
    auto r = run({"save", "show", path});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "{\"level\":7,\"gold\":1234,\"stageLevel\":4,\"stageLimitLevel\":9,\"clearStage\":9,"
              "\"highestScore\":5555,\"maxCombo\":12,\"isTutorial\":false}\n");
    auto junk = run({"save", "show", file("junk.fun", "not a save")});
    EXPECT_EQ(junk.code, 1);
    EXPECT_NE(junk.err.find("no record"), std::string::npos);
}

TEST_F(Cli, SimClearsStageOneAndTracesEveryState) {
    auto trace = (dir / "trace.jsonl").string();
    auto r = run({"sim", "--stage", "1", "--seed", "3", "--data-dir", dir.string(), "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"stage\":1,\"level\":1,\"result\":\"clear\""), std::string::npos) << r.out;
    // The design's unlock rule: a new game has stages 1 and 2, so clearing stage 1 unlocks nothing.
    EXPECT_NE(r.out.find("\"limit\":2"), std::string::npos) << r.out;
    std::ifstream in(trace);
    std::stringstream all;
    all << in.rdbuf();
    // Only the presence of each state is checked, not the order. The closing quote makes the whole
    // name match, not just its beginning.
    for (const char* state : {"Tutorial", "Start", "Bonus", "Clear"})
        EXPECT_NE(all.str().find(std::string("\"ev\":\"state\",\"state\":\"") + state + "\""),
                  std::string::npos)
            << state;
    for (const char* move : {"Run", "ClearMove", "End", "Idle"})
        EXPECT_NE(all.str().find(std::string("\"ev\":\"move\",\"state\":\"") + move + "\""),
                  std::string::npos)
            << move;
    for (const char* ev : {"\"ev\":\"contact\"", "\"ev\":\"save\"", "\"ev\":\"clear\"", "\"ev\":\"log\""})
        EXPECT_NE(all.str().find(ev), std::string::npos) << ev;
    EXPECT_TRUE(fs::exists(dir / "Save.fun"));
    // Reads the unlock limit back from disk, since the printed result alone wouldn't prove that it
    // was saved.
    auto saved = run({"save", "show", (dir / "Save.fun").string()});
    EXPECT_NE(saved.out.find("\"stageLimitLevel\":2"), std::string::npos) << saved.out;
}

TEST_F(Cli, SimRunsAreRepeatableFromTheirSeed) {
    // Each call gets its own folder: with a shared one, the second call would start from the save
    // the first had left, and equal seeds would no longer mean equal runs.
    auto a = run({"sim", "--stage", "40", "--seed", "9", "--runs", "2", "--data-dir", (dir / "a").string()});
    auto b = run({"sim", "--stage", "40", "--seed", "9", "--runs", "2", "--data-dir", (dir / "b").string()});
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 2);
}

// Without --fresh a run goes on from the previous run's save (its gold adds up); with it, every run
// starts from the new game's 500 gold.
TEST_F(Cli, SimRunsGoOnFromTheLastSaveUnlessFresh) {
    auto gold = [](const std::string& out, const char* key) {
        std::vector<long> v;
        // Collects the number after each occurrence of the key, in run order. std::stol stops at
        // the first character that isn't part of the number, so the rest of the JSON does no harm.
        for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
            v.push_back(std::stol(out.substr(at + std::string(key).size())));
        return v;
    };
    for (bool fresh : {false, true}) {
        std::vector<std::string> args{"sim",    "--stage", "1",     "--level", "30",
                                      "--runs", "2",       "--bot", "casual"};
        if (fresh) args.push_back("--fresh");
        auto r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        auto golds = gold(r.out, "\"gold\":"), coins = gold(r.out, "\"coin\":");
        ASSERT_EQ(golds.size(), 2u);
        EXPECT_EQ(golds[0], 500 + coins[0]);
        // If the runs earned 40 and 60 coins, the second total would be 500 + 40 + 60 = 600 when
        // the save carries over, and 500 + 60 = 560 with --fresh.
        EXPECT_EQ(golds[1], (fresh ? 500 : golds[0]) + coins[1]) << r.out;
    }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may stop being valid once the
        // variable is set again. An empty optional means the variable was unset, which differs
        // from being set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The README's example must not cost a player their progress: with no --data-dir the sim plays in a
// temporary folder of its own and removes it.
TEST_F(Cli, SimWithoutADataDirLeavesThePlayersSaveAlone) {
    fs::create_directories(dir / "xdg" / "lanesmash");
    fs::create_directories(dir / "tmp");
    // Every place the sim might write to is moved under the test folder. HOME names a folder that
    // doesn't exist yet, so a stray write there would show up as its creation, and
    // LANESMASH_DATA_DIR is unset so that the caller's own value can't take part.
    ScopedEnv home("HOME", (dir / "home").c_str()), xdg("XDG_DATA_HOME", (dir / "xdg").c_str()),
        data("LANESMASH_DATA_DIR", nullptr), tmp("TMPDIR", (dir / "tmp").c_str());
    const std::string save = (dir / "xdg" / "lanesmash" / "Save.fun").string();
    ASSERT_EQ(run({"save", "write", save, "level=3", "gold=900", "stageLevel=2", "stageLimitLevel=3",
                   "clearStage=3", "highestScore=0", "maxCombo=0", "isTutorial=false"})
                  .code,
              0);
    const auto before = run({"save", "show", save}).out;

    // Level 50 and gold 7 differ from the saved 3 and 900, so writing this run into the player's
    // save would change what is shown afterwards.
    auto r = run({"sim", "--stage", "1", "--level", "50", "--gold", "7"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(run({"save", "show", save}).out, before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "xdg" / "lanesmash"), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(dir / "home"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the sim's temporary folder is removed at exit";
}

// Problems of the ad settings are ignored, and the terminal says so once: how many and the first.
TEST_F(Cli, AdSettingsProblemsAreSummedUpOnOneLine) {
    fs::create_directories(dir / "conf" / "lanesmash");
    // Two of the three problems are here, the latency value and the unknown key; the third is the
    // negative amount in the environment. The fill line is valid, as the last check of this test
    // shows.
    std::ofstream(dir / "conf" / "lanesmash" / "ads.conf") << "latency = soon\nfill = house\nbogus = 1\n";
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "conf").c_str()), amount("LANESMASH_AD_REWARD_AMOUNT", "-3");
    for (const char* from : {"--from-lobby", "--fresh"}) {
        auto r = run({"sim", from});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.rfind("lanesmash: ad settings: 3 problems; the first: " +
                                  (dir / "conf" / "lanesmash" / "ads.conf").string() +
                                  ":1: latency: invalid value 'soon'",
                              0),
                  0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    std::ofstream(dir / "conf" / "lanesmash" / "ads.conf") << "fill = house\n";
    // Hides the "-3" set above. Locals are destroyed in reverse order, so this one first puts "-3"
    // back and then the earlier object restores the value from before the test.
    ScopedEnv fine("LANESMASH_AD_REWARD_AMOUNT", nullptr);
    EXPECT_EQ(run({"sim"}).err, "") << "good settings: nothing to say";
}

TEST_F(Cli, SimFromTheLobbySaysUpFrontWhatTheSaveRulesOut) {
    auto locked = run({"sim", "--from-lobby", "--stage", "5", "--data-dir", dir.string()});
    EXPECT_EQ(locked.code, 1);
    EXPECT_NE(locked.err.find("stage 5 is locked: the save has stages 1 to 2"), std::string::npos)
        << locked.err;
    EXPECT_EQ(locked.out, "") << "no run is played";
    // The refused call above played nothing, so the same folder still stands for a new game with
    // its 500 gold.
    auto poor = run({"sim", "--from-lobby", "--levelups", "100", "--data-dir", dir.string()});
    EXPECT_EQ(poor.code, 1);
    EXPECT_NE(poor.err.find("100 level-ups cost"), std::string::npos) << poor.err;
    EXPECT_NE(poor.err.find("the save has 500"), std::string::npos) << poor.err;
}

TEST_F(Cli, AFailedSaveMakesTheSimFail) {
    ls::PersistentData::failWritesAfterBytesForTesting(0);  // the disk refuses every byte
    auto r = run({"sim", "--stage", "1", "--seed", "3", "--data-dir", dir.string()});
    // Lifted before the checks, because the switch is static and would otherwise reach into later
    // tests.
    ls::PersistentData::failWritesAfterBytesForTesting(std::nullopt);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Save.fun not written"), std::string::npos) << r.err;
}

TEST_F(Cli, SaveWriteNeverMakesFoldersAndMessagesNameThePathOnce) {
    const std::string missing = (dir / "missing" / "Save.fun").string();
    auto w = run({"save", "write", missing, "level=3", "gold=900", "stageLevel=2", "stageLimitLevel=3",
                  "clearStage=3", "highestScore=0", "maxCombo=0", "isTutorial=false"});
    EXPECT_EQ(w.code, 1);
    EXPECT_NE(w.err.find("no folder"), std::string::npos) << w.err;
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // Counts the full path, so a message that names it both as a prefix and again in the reason
    // would fail.
    EXPECT_EQ(occurrences(w.err, missing), 1u) << w.err;

    auto show = run({"save", "show", missing});
    EXPECT_EQ(show.code, 1);
    EXPECT_EQ(occurrences(show.err, missing), 1u) << show.err;
    // 8 << 20 is 8388608 bytes, or 8 MiB, and the file is one byte longer.
    auto big = run({"table", "show", file("big.csv", std::string((8u << 20) + 1, 'a'))});
    EXPECT_EQ(big.code, 1);
    EXPECT_NE(big.err.find("too large"), std::string::npos) << big.err;
}

// Bytes from arguments and files reach the terminal escaped, and the JSON tools print valid UTF-8.
TEST_F(Cli, OutsideBytesArePrintedClean) {
    auto option = run({"--\x1b]0;owned\x07\xff"});
    EXPECT_EQ(option.code, 2);
    EXPECT_NE(option.err.find("unknown option '--\\x1b]0;owned\\x07\\xff'"), std::string::npos) << option.err;

    auto table = run({"table", "show", file("bad.csv", "Level,Name\n1,\xff\x1b[2J\n")});
    EXPECT_EQ(table.code, 0);
    EXPECT_EQ(table.out, "[{\"Level\":{\"int\":1},\"Name\":{\"text\":\"\\\\xff\\u001b[2J\"}}]\n");

    auto missing = run({"save", "show", (dir / "\x1b[2J.fun").string()});
    EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
}

}  // namespace
