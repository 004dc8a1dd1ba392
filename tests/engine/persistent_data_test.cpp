/*
 * Runs the file layer behind the saves against a real file system: finding the data folder,
 * bounded reads, writes that replace a file whole or not at all, moving a file aside, output files
 * and the folder lock. Each test gets a temporary folder from the fixture and works on FIFOs,
 * links and devices as well as plain files. Most calls report failure through their result and an
 * error string, and the tests check both, then look at the folder for what was left behind. The
 * directory override and the forced write failure are static state shared by the whole process, so
 * the fixture clears them after each test.
 */
#include "engine/persistent_data.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/data_folder_lock.hpp"
#include "engine/output_file.hpp"
#include "support/temp_dir.hpp"

namespace ls {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Restores the variables that directory() reads.
class ScopedEnv {
  public:
    // An unset variable leaves old_ without a value, which the destructor needs to tell "was
    // unset" from "was set to something".
    explicit ScopedEnv(const char* name) : name_(name) {
        // Copied into a string because the pointer from getenv may stop being valid once set()
        // changes the variable.
        if (const char* value = std::getenv(name)) old_ = value;
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Null removes the variable; otherwise the value replaces the current one. Neither touches
    // old_, so set() may be called repeatedly and the first value still comes back.
    void set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class PersistentDataTest : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::makeTempDir("lanesmash-pd"); }
    // Runs after a failed assertion too, so a test that stops halfway cannot pass its forced write
    // failure or its override on to the next one.
    void TearDown() override {
        PersistentData::failWritesAfterBytesForTesting(std::nullopt);
        PersistentData::setDirectoryOverride(std::nullopt);
        fs::remove_all(dir);
    }
    // Bare names, including those that start with a dot, so a leftover temporary shows up. The
    // order is whatever the file system gives: sort before comparing more than one name.
    std::vector<fs::path> filesIn(const fs::path& where) const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename());
        return names;
    }

    fs::path dir;
};

// Sets every source at once, then takes away the current winner step by step, so each expectation
// shows the next source in line.
TEST_F(PersistentDataTest, DirectoryFollowsTheResolutionOrder) {
    // The three guards restore their variables when the test ends, whether or not an expectation
    // failed.
    ScopedEnv data("LANESMASH_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");
    data.set("/d/env");
    xdg.set("/d/xdg");
    home.set("/d/home");
    PersistentData::setDirectoryOverride(fs::path("/d/flag"));
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/flag"));
    PersistentData::setDirectoryOverride(std::nullopt);
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/env"));
    data.set("");
    // The XDG folder is shared between programs, so a subfolder is added to it; the override and
    // LANESMASH_DATA_DIR are used exactly as given.
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/xdg/lanesmash"));
    xdg.set("relative/xdg");  // the XDG rules ignore relative paths
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/home/.local/share/lanesmash"));
    xdg.set(nullptr);
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/home/.local/share/lanesmash"));
}

TEST_F(PersistentDataTest, WritesAndReadsBackButNeverMakesAFolder) {
    std::string error;
    // The parent is missing, and the write must fail instead of creating it.
    EXPECT_FALSE(PersistentData::writeAtomically(dir / "nested" / "Save.fun", Bytes{1}, error));
    EXPECT_NE(error.find("no folder " + (dir / "nested").string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "nested"));

    const fs::path file = dir / "Save.fun";
    EXPECT_FALSE(PersistentData::exists(file));
    EXPECT_EQ(PersistentData::readFile(file, 1024, error), std::nullopt);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    ASSERT_TRUE(PersistentData::writeAtomically(file, Bytes{1, 2, 3}, error)) << error;
    // Shorter than the first write, so a file overwritten in place without being cut would still
    // show the old third byte.
    ASSERT_TRUE(PersistentData::writeAtomically(file, Bytes{4, 5}, error)) << error;
    EXPECT_TRUE(PersistentData::exists(file));
    EXPECT_EQ(PersistentData::readFile(file, 1024, error), (Bytes{4, 5}));
    // The save is the only entry after two writes: no temporary outlives a successful one.
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{"Save.fun"});

    ASSERT_TRUE(PersistentData::writeAtomically(file, Bytes{}, error)) << error;
    // An empty file is a successful read of no bytes, distinct from nullopt, and it fits even a
    // limit of 0.
    EXPECT_EQ(PersistentData::readFile(file, 0, error), Bytes{});
}

TEST_F(PersistentDataTest, RefusesFilesAboveTheLimit) {
    const fs::path file = dir / "big";
    std::string error;
    ASSERT_TRUE(PersistentData::writeAtomically(file, Bytes(100, 7), error)) << error;
    EXPECT_EQ(PersistentData::readFile(file, 100, error), Bytes(100, 7));
    // The limit is inclusive: 100 bytes pass at 100 and fail at 99.
    EXPECT_EQ(PersistentData::readFile(file, 99, error), std::nullopt);
    EXPECT_NE(error.find("too large (over 99 bytes)"), std::string::npos) << error;
    EXPECT_EQ(PersistentData::readFile(dir, 99, error), std::nullopt);  // a directory is not a file
    // A file that says it is empty and is not (the kernel's own files do): read to its end all the same,
    // and still held to the limit.
    std::ifstream in("/proc/version", std::ios::binary);
    const Bytes truth{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Makes sure the reference read got something; with no bytes, the size minus one below would
    // wrap round to a huge limit.
    ASSERT_GT(truth.size(), 64u);
    EXPECT_EQ(PersistentData::readFile("/proc/version", 4096, error), truth) << error;
    EXPECT_EQ(PersistentData::readFile("/proc/version", truth.size() - 1, error), std::nullopt);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

TEST_F(PersistentDataTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path file = dir / "Save.fun";
    const Bytes old = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::string error;
    ASSERT_TRUE(PersistentData::writeAtomically(file, old, error)) << error;
    // Of the 16 bytes to write, failure comes before the first, after the first, and one short of
    // the last.
    for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{15}}) {
        PersistentData::failWritesAfterBytesForTesting(after);
        error.clear();
        EXPECT_FALSE(PersistentData::writeAtomically(file, Bytes(16, 0xaa), error)) << after;
        EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;  // the failed write's reason
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // The old nine bytes must survive each failure, since the next round starts from them.
        EXPECT_EQ(PersistentData::readFile(file, 1024, error), old) << after;
        EXPECT_EQ(filesIn(dir), std::vector<fs::path>{"Save.fun"}) << after;
    }
    // Without the forced failure the same path must accept a write again, so the failures left
    // nothing in the way.
    PersistentData::failWritesAfterBytesForTesting(std::nullopt);
    EXPECT_TRUE(PersistentData::writeAtomically(file, Bytes{1}, error)) << error;
}

TEST_F(PersistentDataTest, AFileWhereTheFolderShouldBeIsReported) {
    std::ofstream(dir / "blocker") << "a file where a directory should be";
    std::string error;
    // The parent exists but is a plain file, and is reported in the same words as a missing
    // folder.
    EXPECT_FALSE(PersistentData::writeAtomically(dir / "blocker" / "Save.fun", Bytes{1}, error));
    EXPECT_NE(error.find("no folder"), std::string::npos) << error;
}

// What is not a plain file is turned away at once: nothing waits on a FIFO nor reads a device dry.
TEST_F(PersistentDataTest, OnlyRegularFilesAreReadAndNeverWaitedOn) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    // A link counts as what it leads to, so one that ends at a FIFO is refused like the FIFO
    // itself.
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
    fs::create_directories(dir / "folder");
    for (const char* name : {"fifo", "zero", "link-to-fifo", "folder"}) {
        std::string error;
        EXPECT_EQ(PersistentData::readFile(dir / name, 64 * 1024, error), std::nullopt) << name;
        EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
        // The first and last places of the name agree only if it occurs once in the message.
        EXPECT_EQ(error.find(name), error.rfind(name)) << "the path is named once: " << error;
    }
}

TEST_F(PersistentDataTest, ASymlinkedFileStaysALinkAndItsTargetIsReplaced) {
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "Save.fun", link = dir / "Save.fun";
    std::string error;
    ASSERT_TRUE(PersistentData::writeAtomically(target, Bytes{1}, error)) << error;
    // The target is relative to the link's own folder, so a writer that resolved it against the
    // working directory would miss the file.
    fs::create_symlink(fs::path("real") / "Save.fun", link);  // relative, as a player would make it

    ASSERT_TRUE(PersistentData::writeAtomically(link, Bytes{2, 3}, error)) << error;
    // Renaming onto the link's own name would have turned it into a plain file and left the target
    // with its old byte.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(PersistentData::readFile(target, 1024, error), (Bytes{2, 3}));
    EXPECT_EQ(filesIn(dir / "real"), std::vector<fs::path>{"Save.fun"});
}

TEST_F(PersistentDataTest, StaleTemporariesOfTheWritersPatternAreRemoved) {
    const fs::path file = dir / "Save.fun";
    // Five seconds beyond the limit, so age alone spares none of the names below.
    const auto longAgo =
        fs::file_time_type::clock::now() - PersistentData::kStaleAfter - std::chrono::seconds(5);
    // The first two fit the pattern: a dot, the file's name, ".tmp." and six letters or digits.
    // The others are as old but have a four-letter ending, no leading dot, or an unrelated name,
    // so they must stay.
    for (const char* name : {".Save.fun.tmp.a1B2c3", ".Save.fun.tmp.zzzzzz", ".Save.fun.tmp.keep",
                             "Save.fun.tmp.abcdef", "notes.txt"}) {
        std::ofstream(dir / name) << "x";
        fs::last_write_time(dir / name, longAgo);
    }
    // Another running copy's write in progress: just made, so not stale.
    std::ofstream(dir / ".Save.fun.tmp.Nw4Xyz") << "x";
    PersistentData::removeStaleTemporaries(file);
    auto left = filesIn(dir);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{".Save.fun.tmp.Nw4Xyz", ".Save.fun.tmp.keep",
                                           "Save.fun.tmp.abcdef", "notes.txt"}));
}

// A rename over a device or a FIFO would destroy it: a save or a screenshot pointed there is refused.
TEST_F(PersistentDataTest, AtomicWritesReplaceOnlyRegularFiles) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "to-null");
    // A link to itself: following it never reaches a file, so the write must give up with an
    // error.
    fs::create_symlink("loop", dir / "loop");
    fs::create_directories(dir / "folder");
    for (const char* name : {"fifo", "to-null", "loop", "folder"}) {
        std::string error;
        EXPECT_FALSE(PersistentData::writeAtomically(dir / name, Bytes{1}, error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    // The four entries made above and nothing more.
    EXPECT_EQ(filesIn(dir).size(), 4u) << "no temporary left behind";
}

TEST_F(PersistentDataTest, OpeningForWritingNeverWaitsAndKeepsToWhatItMayWrite) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    struct Case {
        fs::path path;
        bool regularOnly, opens;
        const char* says;
    };
    // /dev/null comes twice and differs only in regularOnly, which decides whether a device may be
    // opened. The FIFO has no reader, where a plain blocking open for writing would hang the test.
    for (const Case& c : {Case{dir / "fifo", false, false, "a FIFO with no reader"},
                          Case{dir / "folder", false, false, "Is a directory"},
                          Case{"/dev/null", true, false, "not a regular file"},
                          Case{"/dev/null", false, true, ""}, Case{dir / "new", true, true, ""}}) {
        std::string error;
        const int fd =
            PersistentData::openForWriting(c.path, PersistentData::OpenMode::Append, c.regularOnly, error);
        EXPECT_EQ(fd >= 0, c.opens) << c.path;
        // An opened descriptor belongs to the caller.
        if (fd >= 0) ::close(fd);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    }
}

TEST_F(PersistentDataTest, MovingAsideKeepsTheBytesAndNeverTakesAnotherName) {
    std::string error;
    ASSERT_TRUE(PersistentData::writeAtomically(dir / "Save.fun", Bytes{1}, error));
    const auto first = PersistentData::moveAside(dir / "Save.fun", "damaged", error);
    ASSERT_TRUE(first) << error;
    ASSERT_TRUE(PersistentData::writeAtomically(dir / "Save.fun", Bytes{2}, error));
    const auto second = PersistentData::moveAside(dir / "Save.fun", "damaged", error);
    ASSERT_TRUE(second) << error;
    // Both moves use the same label and follow each other closely, so the name must differ by more
    // than the label.
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->filename().string().starts_with("Save.fun.damaged-2"));
    EXPECT_EQ(PersistentData::readFile(*first, 16, error), Bytes{1});
    EXPECT_EQ(PersistentData::readFile(*second, 16, error), Bytes{2});
    EXPECT_FALSE(PersistentData::exists(dir / "Save.fun"));
    // The second move took the file away, so there is nothing left to move and the call fails.
    EXPECT_FALSE(PersistentData::moveAside(dir / "Save.fun", "damaged", error));
    EXPECT_NE(error.find("cannot move aside"), std::string::npos) << error;
}

TEST_F(PersistentDataTest, AnOutputThatCannotBeWrittenWholeSaysWhyAndLeavesNoFile) {
    OutputFile full;
    std::string error;
    // Linux lets /dev/full be opened but fails each write to it with "no space left", which stands
    // in for a full disk.
    ASSERT_TRUE(full.open("/dev/full", error)) << error;
    full << "a line\n";
    // The result of the whole output is judged here, so a caller must check close() and not just
    // open().
    EXPECT_FALSE(full.close(error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is never removed";

    OutputFile good;
    ASSERT_TRUE(good.open(dir / "trace", error)) << error;
    good << "kept\n";
    EXPECT_TRUE(good.close(error)) << error;
    EXPECT_EQ(PersistentData::readFile(dir / "trace", 16, error), (Bytes{'k', 'e', 'p', 't', '\n'}));

    OutputFile unfinished;
    ASSERT_TRUE(unfinished.open(dir / "trace", error));
    unfinished << "half";
    unfinished.discard();
    // The name was already used by the finished trace above; discarding the second output leaves
    // neither version.
    EXPECT_FALSE(fs::exists(dir / "trace"));
}

TEST_F(PersistentDataTest, OneDataFolderHasOneHolderAtATime) {
    DataFolderLock first, second;
    std::string error;
    // Nothing made this folder beforehand, so acquire() creates it, unlike writeAtomically().
    ASSERT_EQ(first.acquire(dir / "data", error), DataFolderLock::Result::Held) << error;
    // Both locks live in one process and still exclude each other, so the holder is the lock
    // object and not the process.
    EXPECT_EQ(second.acquire(dir / "data", error), DataFolderLock::Result::Busy);
    EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
    EXPECT_NE(error.find("process " + std::to_string(::getpid())), std::string::npos) << error;
    first.release();
    EXPECT_EQ(second.acquire(dir / "data", error), DataFolderLock::Result::Held) << error;
    // What sits at the lock's name and is no lock: each refused with the reason, and no descriptor left open.
    auto openFiles = [] {
        // The listing opens a descriptor of its own, but it does so in both counts and cancels
        // out.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    // Counted while second holds its lock, which it keeps to the end, so that descriptor is in
    // both counts.
    const auto before = openFiles();
    fs::create_directories(dir / "folder" / DataFolderLock::kFileName);
    EXPECT_EQ(first.acquire(dir / "folder", error), DataFolderLock::Result::Unavailable);
    EXPECT_NE(error.find(std::strerror(EISDIR)), std::string::npos) << error;
    fs::create_directories(dir / "fifo");
    ASSERT_EQ(::mkfifo((dir / "fifo" / DataFolderLock::kFileName).c_str(), 0600), 0);
    EXPECT_EQ(first.acquire(dir / "fifo", error), DataFolderLock::Result::Unavailable);
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    DataFolderLock third;
    // Still busy because of second; a refused attempt must close what it opened, just like the two
    // unavailable ones.
    EXPECT_EQ(third.acquire(dir / "data", error), DataFolderLock::Result::Busy);
    EXPECT_EQ(openFiles(), before);
}

}  // namespace
}  // namespace ls
