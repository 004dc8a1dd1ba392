#include "engine/persistent_data.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace ls {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Restores the variables that directory() reads.
class ScopedEnv {
  public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) old_ = value;
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class PersistentDataTest : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::makeTempDir("lanesmash-pd"); }
    void TearDown() override {
        PersistentData::failWritesAfterBytesForTesting(std::nullopt);
        PersistentData::setDirectoryOverride(std::nullopt);
        fs::remove_all(dir);
    }
    std::vector<fs::path> filesIn(const fs::path& where) const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename());
        return names;
    }

    fs::path dir;
};

TEST_F(PersistentDataTest, DirectoryFollowsTheResolutionOrder) {
    ScopedEnv data("LANESMASH_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");
    data.set("/d/env");
    xdg.set("/d/xdg");
    home.set("/d/home");
    PersistentData::setDirectoryOverride(fs::path("/d/flag"));
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/flag"));
    PersistentData::setDirectoryOverride(std::nullopt);
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/env"));
    data.set("");
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/xdg/lanesmash"));
    xdg.set("relative/xdg");  // the XDG rules ignore relative paths
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/home/.local/share/lanesmash"));
    xdg.set(nullptr);
    EXPECT_EQ(PersistentData::directory(), fs::path("/d/home/.local/share/lanesmash"));
}

TEST_F(PersistentDataTest, WritesCreatingTheDirectoryAndReadsBack) {
    const fs::path file = dir / "nested" / "Save.fun";
    std::string error;
    EXPECT_FALSE(PersistentData::exists(file));
    EXPECT_EQ(PersistentData::readFile(file, 1024, error), std::nullopt);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    ASSERT_TRUE(PersistentData::writeAtomically(file, Bytes{1, 2, 3}, error)) << error;
    ASSERT_TRUE(PersistentData::writeAtomically(file, Bytes{4, 5}, error)) << error;
    EXPECT_TRUE(PersistentData::exists(file));
    EXPECT_EQ(PersistentData::readFile(file, 1024, error), (Bytes{4, 5}));
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{"Save.fun"});

    ASSERT_TRUE(PersistentData::writeAtomically(file, Bytes{}, error)) << error;
    EXPECT_EQ(PersistentData::readFile(file, 0, error), Bytes{});
}

TEST_F(PersistentDataTest, RefusesFilesAboveTheLimit) {
    const fs::path file = dir / "big";
    std::string error;
    ASSERT_TRUE(PersistentData::writeAtomically(file, Bytes(100, 7), error)) << error;
    EXPECT_EQ(PersistentData::readFile(file, 100, error), Bytes(100, 7));
    EXPECT_EQ(PersistentData::readFile(file, 99, error), std::nullopt);
    EXPECT_NE(error.find("larger than 99 bytes"), std::string::npos) << error;
    EXPECT_EQ(PersistentData::readFile(dir, 99, error), std::nullopt);  // a directory is not a file
}

TEST_F(PersistentDataTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path file = dir / "Save.fun";
    const Bytes old = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::string error;
    ASSERT_TRUE(PersistentData::writeAtomically(file, old, error)) << error;
    for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{15}}) {
        PersistentData::failWritesAfterBytesForTesting(after);
        error.clear();
        EXPECT_FALSE(PersistentData::writeAtomically(file, Bytes(16, 0xaa), error)) << after;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(PersistentData::readFile(file, 1024, error), old) << after;
        EXPECT_EQ(filesIn(dir), std::vector<fs::path>{"Save.fun"}) << after;
    }
    PersistentData::failWritesAfterBytesForTesting(std::nullopt);
    EXPECT_TRUE(PersistentData::writeAtomically(file, Bytes{1}, error)) << error;
}

TEST_F(PersistentDataTest, AFailedDirectoryCreationIsReported) {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file where a directory should be";
    std::string error;
    EXPECT_FALSE(PersistentData::writeAtomically(dir / "blocker" / "Save.fun", Bytes{1}, error));
    EXPECT_NE(error.find("cannot create directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace ls
