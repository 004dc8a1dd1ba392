// The command line: the table and save tools, usage errors, and the headless sim with its trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out, err;
};

Result run(std::vector<std::string> args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = app::run(args);
    return {code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

class Cli : public ::testing::Test {
  protected:
    fs::path dir = test::makeTempDir("lanesmash-cli");
    void TearDown() override { fs::remove_all(dir); }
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
    for (const auto& c :
         {Case{{"--bogus"}, "unknown option '--bogus'"}, Case{{"table"}, "table show FILE"},
          Case{{"save", "write", "x", "level=1"}, "missing field"},
          Case{{"save", "write", "x", "level=one"}, "32-bit whole number"},
          Case{{"sim", "--stage", "0"}, "--stage needs a stage from 1 to 300"},
          Case{{"sim", "--next"}, "need --from-lobby"}, Case{{"--size", "10x10"}, "--size"}}) {
        auto r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(run({"--help"}).code, 0);
    EXPECT_NE(run({"--version"}).out.find("lanesmash "), std::string::npos);
}

TEST_F(Cli, TableShowPrintsTheReadersCellsAsJson) {
    auto path = file("t.csv", "Name,Count,Rate,Name\r\n\"a,b\",12,2.5,x\r\n,skipped\r\n");
    auto r = run({"table", "show", path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "[{\"Name\":{\"text\":\"x\"},\"Count\":{\"int\":12},\"Rate\":{\"real\":2.5}}]\n");
    EXPECT_EQ(run({"table", "show", (dir / "missing.csv").string()}).code, 1);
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
    auto saved = run({"save", "show", (dir / "Save.fun").string()});
    EXPECT_NE(saved.out.find("\"stageLimitLevel\":2"), std::string::npos) << saved.out;
}

TEST_F(Cli, SimRunsAreRepeatableFromTheirSeed) {
    auto a = run({"sim", "--stage", "40", "--seed", "9", "--runs", "2", "--data-dir", (dir / "a").string()});
    auto b = run({"sim", "--stage", "40", "--seed", "9", "--runs", "2", "--data-dir", (dir / "b").string()});
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 2);
}

}  // namespace
