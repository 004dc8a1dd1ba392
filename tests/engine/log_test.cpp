// The log file: every kept line lands in it, it rotates at its size, and it lives in the state folder.
#include "engine/log.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ls {
namespace {

struct TempDir {
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lanesmash-log-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LogFile, AppendsKeptLinesAndRotatesAtItsSize) {
    TempDir dir;
    const auto file = dir.path / "state" / "lanesmash.log";
    Log log;
    std::string error;
    ASSERT_TRUE(log.openFile(file, error, 100)) << error;
    log.write("first \x1b[2J");
    log.write("again");
    log.write("again");
    log.write("third");
    const std::string text = readAll(file);
    EXPECT_EQ(text.substr(0, 12), "--- started ");
    EXPECT_EQ(text.substr(text.find('\n') + 1), "first \\x1b[2J\nagain\n(repeated 1 times)\nthird\n");

    // The start line (32 bytes) and seven lines of ten pass 100 bytes: the next line starts a fresh
    // file, which holds ten lines before the next rotation; only one old file is kept.
    Log fresh;
    ASSERT_TRUE(fresh.openFile(dir.path / "r.log", error, 100));
    for (int i = 0; i < 25; ++i) fresh.write("line " + std::to_string(1000 + i));
    EXPECT_EQ(readAll(dir.path / "r.log").substr(0, 10), "line 1017\n");
    EXPECT_EQ(readAll(dir.path / "r.log.1").substr(0, 10), "line 1007\n");
    EXPECT_EQ(readAll(dir.path / "r.log.1").size(), 100u);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "r.log.1.1"));

    // Reopening appends and counts what is there already (80 bytes and the start line).
    Log reopened;
    ASSERT_TRUE(reopened.openFile(dir.path / "r.log", error, 100));
    for (int i = 0; i < 5; ++i) reopened.write("more " + std::to_string(1000 + i));
    EXPECT_EQ(readAll(dir.path / "r.log").substr(0, 10), "more 1000\n");
}

TEST(LogFile, UnwritablePlaceIsAnErrorAndTheLogGoesOn) {
    TempDir dir;
    std::ofstream(dir.path / "plain") << "x";
    Log log;
    std::string error;
    EXPECT_FALSE(log.openFile(dir.path / "plain" / "lanesmash.log", error));
    EXPECT_NE(error.find("the log is off"), std::string::npos) << error;
    log.write("kept in memory");
    EXPECT_TRUE(log.contains("kept in memory"));
}

TEST(LogFile, DefaultPathFollowsXdgStateHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_STATE_HOME", "/tmp/somewhere", 1);
    EXPECT_EQ(Log::defaultFilePath(), std::filesystem::path("/tmp/somewhere/lanesmash/lanesmash.log"));
    setenv("XDG_STATE_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(Log::defaultFilePath(),
                  std::filesystem::path(home) / ".local/state/lanesmash/lanesmash.log");
    }
    if (saved)
        setenv("XDG_STATE_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace ls
