// The save's background writer: requests that replace each other while the disk is slow, a failure
// that reaches LastError, and the read that waits for the write in flight.
#include "game/progress/save_system.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/persistent_data.hpp"

namespace {

class SaveWriter : public ::testing::Test {
  protected:
    // The process id and the test name keep test processes that run side by side out of each
    // other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("lanesmash-save-writer-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Must be declared before gate, which is initialised from it. The shared future stays ready
    // once set, so later writes pass without waiting.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    // Atomic because the writer's thread raises it while the test's thread polls it.
    std::atomic<int> writes = 0;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ls::PersistentData::setDirectoryOverride(dir);
        // Holds up the background writer alone: a write asked for on this thread goes to the disk at once.
        ls::PersistentData::beforeEachWriteForTesting([this, caller = std::this_thread::get_id()] {
            if (std::this_thread::get_id() == caller) return;
            ++writes;
            gate.wait();
        });
    }
    void TearDown() override {
        game::SaveSystem::WaitForWrites();
        ls::PersistentData::beforeEachWriteForTesting(nullptr);
        ls::PersistentData::failWritesAfterBytesForTesting(std::nullopt);
        ls::PersistentData::setDirectoryOverride(std::nullopt);
        std::filesystem::remove_all(dir);
    }
    static game::PlayerStageData record(int gold) { return {3, gold, 1, 2, 2, 0, 0, false}; }
};

TEST_F(SaveWriter, TheNewestRequestIsWhatLandsAndOlderPendingOnesAreSkipped) {
    game::SaveSystem::Request(record(10));
    while (writes == 0) std::this_thread::yield();  // the writer holds 10
    // Both arrive while 10 is held at the gate, so 30 takes the place of 20 in the waiting slot.
    for (int gold : {20, 30}) game::SaveSystem::Request(record(gold));
    EXPECT_FALSE(ls::PersistentData::exists(game::SaveSystem::SavePath()))
        << "held back: nothing written yet";
    release.set_value();
    auto saved = game::SaveSystem::LoadData();  // waits for the writer
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->gold, 30);
    EXPECT_EQ(writes, 2) << "the first write was in hand; 20 was replaced by 30 before it started";
}

TEST_F(SaveWriter, TheFirstSaveMakesTheGamesFolder) {
    release.set_value();
    ls::PersistentData::setDirectoryOverride(dir / "fresh" / "install");
    EXPECT_TRUE(game::SaveSystem::Write(record(10))) << game::SaveSystem::LastError();
    auto saved = game::SaveSystem::LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->gold, 10);
}

TEST_F(SaveWriter, AFailedBackgroundWriteReachesLastError) {
    release.set_value();
    ls::PersistentData::failWritesAfterBytesForTesting(0);
    game::SaveSystem::Request(record(10));
    // The write happens on another thread, so LastError says nothing certain about it until this
    // returns.
    game::SaveSystem::WaitForWrites();
    EXPECT_NE(game::SaveSystem::LastError().find("Save.fun not written"), std::string::npos);
    ls::PersistentData::failWritesAfterBytesForTesting(std::nullopt);
    game::SaveSystem::Request(record(11));
    game::SaveSystem::WaitForWrites();
    EXPECT_EQ(game::SaveSystem::LastError(), "") << "the next save that holds clears the notice";
}

TEST_F(SaveWriter, ARequestLandsInTheFolderOfItsTimeWhenTheFolderChangesBeforeTheWrite) {
    // A session ends (its folder is given up) while its last save waits for the disk.
    const auto first = game::SaveSystem::SavePath();
    // The request is made under the first folder and held at the gate while the folder changes.
    // The path saved above is needed because SavePath follows the override.
    game::SaveSystem::Request(record(10));
    while (writes == 0) std::this_thread::yield();
    const auto other = dir / "next-session";
    ls::PersistentData::setDirectoryOverride(other);
    release.set_value();
    game::SaveSystem::WaitForWrites();
    EXPECT_TRUE(ls::PersistentData::exists(first));
    EXPECT_FALSE(std::filesystem::exists(other)) << "the write followed the folder that came after it";
}

TEST_F(SaveWriter, AWriteNowIsNeverOverwrittenByAnOlderRequestStillWaitingForTheDisk) {
    game::SaveSystem::Request(record(10));
    while (writes == 0) std::this_thread::yield();  // the writer holds 10
    // Let the writer go once 20 is on disk, or after a while if the write waits for it (as it must).
    std::thread releaser([this] {
        // A second thread has to open the gate, since Write may block this one. If Write waits for
        // the older request, no file appears, the 300 ms run out, 10 lands and then 20. If it did
        // not wait, 20 would appear first and 10 would then replace it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!ls::PersistentData::exists(game::SaveSystem::SavePath()) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        release.set_value();
    });
    // A fatal assertion here would leave the test with the thread still joinable, and destroying
    // such a thread ends the program.
    EXPECT_TRUE(game::SaveSystem::Write(record(20)));
    releaser.join();
    auto saved = game::SaveSystem::LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->gold, 20) << "the older request landed after the newer write";
}

}  // namespace
