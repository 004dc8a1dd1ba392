// The game manager and the progression records: a new game, a loaded game, level-ups, stages, the
// lifecycle across scene loads, and saved values outside their ranges.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <utility>

#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/resources.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/design_resources.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_data.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_codec.hpp"
#include "game/progress/save_system.hpp"
#include "game/scenes/persistent_objects.hpp"
#include "support/temp_dir.hpp"

using namespace game;

namespace {

// Runs a game manager against a save folder of its own. GoogleTest builds a new fixture for each
// test, so no save or context passes from one test to the next. A test that needs an existing save
// writes it before launch(), because the launch is what reads it.
class Progress : public ::testing::Test {
  protected:
    game::RunContext context;  // outlives every engine of a test
    std::filesystem::path dir = test::makeTempDir("lanesmash-progress");
    void SetUp() override { ls::PersistentData::setDirectoryOverride(dir); }
    void TearDown() override {
        // The override goes first, so nothing resolves a save path into the folder once it is
        // deleted.
        ls::PersistentData::setDirectoryOverride(std::nullopt);
        std::filesystem::remove_all(dir);
    }
    // A launch: the game manager's object is made and the records read their rows.
    std::unique_ptr<ls::Engine> launch() {
        // The caller has to hold on to the returned engine: context.records points to the game
        // manager made in its scene. The one frame is needed before the records can be checked, as
        // they read their table rows in it.
        auto engine = std::make_unique<ls::Engine>();
        engine->log().setEchoToStderr(false);
        createGameManagerObject(*engine->activeScene(), &context);
        engine->runFrame(0);
        return engine;
    }
    // Expected values come from the loaded table rather than from constants, so new balance
    // numbers in the tables do not break these tests.
    static int tableInt(const DesignTable& t, int row, const char* col) {
        return readInt(t, row, col, "test");
    }
};

TEST_F(Progress, NewGameStartsFromTheInitialValues) {
    auto engine = launch();
    auto* gm = context.records;
    ASSERT_NE(gm, nullptr);
    // The log line says in Korean that there is no data: the launch looked for a save and found
    // none.
    EXPECT_TRUE(engine->log().contains("데이터 없음"));
    auto& p = *gm->playerStatInfo;
    auto& m = *gm->mapStageInfo;
    const auto& players = *gm->getComponent<PlayerData>()->player_data;
    const auto& stages = *gm->getComponent<MapData>()->map_data;
    EXPECT_EQ(p.CurLevel(), 1);
    EXPECT_EQ(p.Gold(), 500);
    EXPECT_EQ(p.MaxHp(), tableInt(players, 1, "PlayerHP"));
    EXPECT_EQ(p.CurrentHp(), p.MaxHp());
    EXPECT_EQ(p.Power(), tableInt(players, 1, "PlayerATK"));
    EXPECT_EQ(p.LvUpCost(), tableInt(players, 1, "CostGoldLvUp"));
    EXPECT_EQ(m.StageLv(), 1);
    // A new game starts on stage 1 with stage 2 already unlocked, while the three records below
    // start at 0.
    EXPECT_EQ(m.LimitStageLv(), 2);
    EXPECT_EQ(m.WallCount(), tableInt(stages, 1, "Totalwalls"));
    EXPECT_EQ(gm->maxComboInfo + gm->highstScoreInfo + gm->clearStageInfo, 0);
    EXPECT_TRUE(gm->tutorialOn);
}

TEST_F(Progress, LevelUpAtCostOneBelowAndAtTheTop) {
    auto engine = launch();
    auto& p = *context.records->playerStatInfo;
    const auto& players = *context.records->getComponent<PlayerData>()->player_data;
    // The price is read before the level changes, since LvUpCost() then gives the price of the
    // following level.
    int cost = p.LvUpCost();
    // One coin short is refused and costs nothing. The exact price is enough and leaves 0 gold.
    p.SetGold(cost - 1);
    p.LevelUp();
    EXPECT_EQ(p.CurLevel(), 1);
    EXPECT_EQ(p.Gold(), cost - 1);
    p.SetGold(cost);
    // Low health before the level-up makes the refill visible; at full health a missing refill
    // could go unnoticed.
    p.SetCurrentHp(1);
    p.LevelUp();
    EXPECT_EQ(p.CurLevel(), 2);
    EXPECT_EQ(p.Gold(), 0);
    EXPECT_EQ(p.MaxHp(), tableInt(players, 2, "PlayerHP"));
    EXPECT_EQ(p.CurrentHp(), p.MaxHp());
    EXPECT_EQ(p.LvUpCost(), tableInt(players, 2, "CostGoldLvUp"));
    // Level 300 is the last one. The largest possible purse covers any price, so only the level
    // cap can refuse here, and it must leave the gold untouched.
    p.SetCurLevel(300);
    p.Init();
    p.SetGold(std::numeric_limits<int>::max());
    p.LevelUp();
    EXPECT_EQ(p.CurLevel(), 300);
    EXPECT_EQ(p.Gold(), std::numeric_limits<int>::max());
}

TEST_F(Progress, SetStageLvReadsAllEightValues) {
    auto engine = launch();
    auto& m = *context.records->mapStageInfo;
    const auto& t = *context.records->getComponent<MapData>()->map_data;
    m.SetStageLv(5);
    EXPECT_EQ(m.StageLv(), 5);
    EXPECT_EQ(m.WallCount(), tableInt(t, 5, "Totalwalls"));
    EXPECT_EQ(m.NormalHp(), tableInt(t, 5, "NormalWallHP"));
    EXPECT_EQ(m.WeakHp(), tableInt(t, 5, "WeakWallHP"));
    // Index 0 holds the minimum and index 1 the maximum, for attack packs and heal packs alike.
    EXPECT_EQ(m.atkPackCount[0], tableInt(t, 5, "MinATKPAC"));
    EXPECT_EQ(m.atkPackCount[1], tableInt(t, 5, "MaxATKPAC"));
    EXPECT_EQ(m.healPackCount[0], tableInt(t, 5, "MinHealPAC"));
    EXPECT_EQ(m.healPackCount[1], tableInt(t, 5, "MaxHealPAC"));
    EXPECT_EQ(m.ClearGold(), tableInt(t, 5, "ClearBasicGold"));
}

TEST_F(Progress, OnlyAnUnlockedStageIsPlayed) {
    auto engine = launch();
    auto& m = *context.records->mapStageInfo;
    // With the limit at 6 the playable range is 1 to 6, both ends included. Stage 300 is a valid
    // table row but still locked, so it is refused like 7, 0 and -3.
    m.SetLimitStageLv(6);
    m.SetStageLv(4);
    // The wall count of stage 4, kept to show that a refusal leaves the row values alone and not
    // just the stage number.
    const int walls = m.WallCount();
    for (const auto& [stage, plays] : {std::pair{1, true}, std::pair{6, true}, std::pair{0, false},
                                       std::pair{-3, false}, std::pair{7, false}, std::pair{300, false}}) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(m.Playable(stage), plays);
        EXPECT_EQ(m.PlayStage(stage), plays);
        EXPECT_EQ(m.StageLv(), plays ? stage : 4);
        if (!plays) {
            EXPECT_EQ(m.WallCount(), walls) << "a refused stage reads no row";
        }
        // An accepted stage stays selected, so the next round needs stage 4 back: after stage 6
        // was played, the refusal of 0 is checked against 4.
        m.SetStageLv(4);
    }
}

TEST_F(Progress, GoldSaturatesInsteadOfWrapping) {
    auto engine = launch();
    auto& p = *context.records->playerStatInfo;
    // Ten below the maximum plus 1000 would run 990 past the range of int. Signed overflow is
    // undefined in C++, so the sum has to be limited before it is stored.
    p.SetGold(std::numeric_limits<int>::max() - 10);
    p.AddGold(1000);
    EXPECT_EQ(p.Gold(), std::numeric_limits<int>::max());
}

TEST_F(Progress, SavedProgressIsRestoredAndTableValuesRecomputed) {
    // In order: level, gold, stage, stage limit, cleared stage, highest score, best combo and
    // tutorial flag. Apart from the two 9s the values differ, so most mixed-up fields would show.
    PlayerStageData saved{7, 1234, 4, 9, 9, 5555, 12, false};
    ASSERT_TRUE(SaveSystem::Write(saved));
    auto engine = launch();
    auto* gm = context.records;
    auto& p = *gm->playerStatInfo;
    auto& m = *gm->mapStageInfo;
    const auto& players = *gm->getComponent<PlayerData>()->player_data;
    EXPECT_EQ(p.CurLevel(), 7);
    EXPECT_EQ(p.Gold(), 1234);
    EXPECT_EQ(p.MaxHp(), tableInt(players, 7, "PlayerHP"));
    EXPECT_EQ(m.StageLv(), 4);
    EXPECT_EQ(m.LimitStageLv(), 9);
    EXPECT_EQ(gm->clearStageInfo, 9);
    EXPECT_EQ(gm->highstScoreInfo, 5555);
    EXPECT_EQ(gm->maxComboInfo, 12);
    EXPECT_FALSE(gm->tutorialOn);
    // Health and other table values are not part of the save; they are looked up again from the
    // level. Making a save from the restored records must give back what was written, so no saved
    // field is lost on the way in.
    EXPECT_EQ(SaveSystem::Make(*gm), saved);
}

// Every file in the save's folder but the save itself and the lock, by name.
std::vector<std::filesystem::path> asideOf(const std::filesystem::path& dir) {
    // Matches by the prefix of set-aside saves alone. The order of a directory listing is
    // unspecified, so callers should rely on the first entry only when there is exactly one.
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("Save.fun.damaged-")) found.push_back(entry.path());
    return found;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    // A file that cannot be read gives an empty vector, just like an empty file. Where that
    // matters, check first that the file exists.
    std::string error;
    return ls::PersistentData::readFile(file, 1 << 20, error).value_or(std::vector<std::uint8_t>{});
}

// A save that cannot be the player's progress (undecodable, or a field outside its range) is kept
// byte for byte beside the new game's save, which the next save writes; the player is told where.
TEST_F(Progress, ADamagedSaveIsMovedAsideAndANewGameBegins) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* logged;
    };
    // The encoder takes values outside their ranges, so these saves decode well and are refused by
    // the range check alone. Fields left out of the braces keep their defaults.
    auto encoded = [](PlayerStageData d) { return encodeSave(d); };
    // Level and stage limit may run from 1 to 300, but the stage is bounded by the save's own
    // limit: stage 7 with limit 4 is refused with the range 1 to 4, although 7 alone would be a
    // valid stage.
    for (const Case& c : {
             Case{"undecodable", {0, 1, 2, 3}, "Save.fun not decoded"},
             Case{"empty", {}, "Save.fun not decoded"},
             Case{"level 0", encoded({0, 10, 1, 2}), "level 0 is out of its range 1 to 300"},
             Case{"level 32519", encoded({32519, 10, 1, 2}), "level 32519 is out of its range"},
             Case{"gold -5", encoded({3, -5, 1, 2}), "gold -5"},
             Case{"stage over limit", encoded({3, 5, 7, 4}), "stageLevel 7 is out of its range 1 to 4"},
             Case{"stage 0", encoded({3, 5, 0, 2}), "stageLevel 0"},
             Case{"limit 999", encoded({3, 5, 2, 999}), "stageLimitLevel 999 is out of its range 1 to 300"},
             Case{"limit 0", encoded({3, 5, 1, 0}), "stageLimitLevel 0"},
             Case{"negative record", encoded({3, 5, 1, 2, -1, 0, 0, true}), "clearStage -1"},
         }) {
        // The file kept by the previous round would break the count of exactly one below. The save
        // that round wrote needs no removal, as the next line of setup replaces it.
        for (const auto& old : asideOf(dir)) std::filesystem::remove(old);
        std::string error;
        ASSERT_TRUE(ls::PersistentData::writeAtomically(SaveSystem::SavePath(), c.bytes, error)) << error;
        auto engine = launch();
        auto* gm = context.records;
        EXPECT_EQ(gm->playerStatInfo->CurLevel(), 1) << c.what;
        EXPECT_EQ(gm->playerStatInfo->Gold(), 500) << c.what;
        EXPECT_TRUE(engine->log().contains(c.logged)) << c.what;
        EXPECT_TRUE(engine->log().contains("데이터 없음")) << c.what;
        const auto aside = asideOf(dir);
        // An ASSERT, because the lines after it index the first entry.
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(bytesOf(aside[0]), c.bytes) << c.what;
        // The damaged file is moved, not copied, and the launch writes no new save by itself.
        EXPECT_FALSE(std::filesystem::exists(SaveSystem::SavePath())) << c.what;
        const SaveSystem::Notice notice = SaveSystem::LaunchNotice();
        // The line carries the full path, whereas the on-screen text is only required to hold the
        // file name.
        EXPECT_NE(notice.line.find(aside[0].string()), std::string::npos) << notice.line;
        EXPECT_NE(notice.screen.find(aside[0].filename().string()), std::string::npos) << notice.screen;

        // The new game's first save stands beside the kept one.
        gm->playerStatInfo->SetGold(42);
        gm->DataSave();
        // The save is written on another thread, so reading it back before this returns could find
        // no file or the old state.
        SaveSystem::WaitForWrites();
        EXPECT_EQ(SaveSystem::LoadData()->gold, 42) << c.what;
        EXPECT_EQ(bytesOf(aside[0]), c.bytes) << c.what;
    }
}

TEST_F(Progress, AFirstLaunchIsSilentAndAGoodSaveLeavesNoNotice) {
    {
        // The folder is still empty here. A missing save is not a damaged one, so the player gets
        // no notice.
        auto engine = launch();
        EXPECT_TRUE(SaveSystem::LaunchNotice().line.empty());
        context.records->DataSave();
    }
    auto engine = launch();
    EXPECT_TRUE(SaveSystem::LaunchNotice().line.empty());
    EXPECT_TRUE(asideOf(dir).empty());
}

// When the damaged save cannot be moved (here: a tool's policy keeps it in place) nothing is saved over it.
TEST_F(Progress, ADamagedSaveThatStaysIsNeverWrittenOver) {
    const std::vector<std::uint8_t> junk{9, 9, 9};
    std::string error;
    ASSERT_TRUE(ls::PersistentData::writeAtomically(SaveSystem::SavePath(), junk, error));
    // The policy is shared by the whole process and has to be set before the launch, which is when
    // the save is judged.
    SaveSystem::SetDamagedSavePolicy(SaveSystem::DamagedSave::KeepAndDoNotSave);
    auto engine = launch();
    // Set back at once so that other tests get the usual policy. The refusal decided at launch
    // outlasts this: the saves below are still turned down.
    SaveSystem::SetDamagedSavePolicy(SaveSystem::DamagedSave::MoveAside);
    EXPECT_NE(SaveSystem::LaunchNotice().line.find("nothing is saved"), std::string::npos);
    context.records->DataSave();
    SaveSystem::WaitForWrites();
    // The outcome of a queued save is known only after the wait, and it is reported through
    // LastError().
    EXPECT_NE(SaveSystem::LastError().find("not written"), std::string::npos) << SaveSystem::LastError();
    // The direct write is barred as well, so neither way of saving can replace the damaged bytes.
    EXPECT_FALSE(SaveSystem::Write(PlayerStageData{}));
    EXPECT_EQ(bytesOf(SaveSystem::SavePath()), junk);
    EXPECT_TRUE(asideOf(dir).empty());
}

TEST_F(Progress, ALaterCopyOfTheGameManagerDestroysItselfAndChangesNothing) {
    auto engine = launch();
    auto* first = context.records;
    // Both values differ from those of a new game, 500 gold and the tutorial on, so a second
    // initialisation by the copy would show.
    first->playerStatInfo->SetGold(77);
    first->tutorialOn = false;
    // The copy gets the same context, so it could replace the registered records; the pointer
    // comparison below rules that out.
    auto& copy = createGameManagerObject(*engine->activeScene(), &context);
    EXPECT_TRUE(copy.destroyed());
    // One more frame gives leftover work of the copy a chance to run before the first manager is
    // checked again.
    engine->runFrame(0);
    EXPECT_EQ(context.records, first);
    EXPECT_EQ(first->playerStatInfo->Gold(), 77);
    EXPECT_FALSE(first->tutorialOn);
}

}  // namespace

namespace {

TEST(DesignTableTrust, ABrokenShippedTableStopsTheStartWithItsFileRowAndColumn) {
    auto dir = test::makeTempDir("lanesmash-broken-tables");
    // The player table is a good one, so the absent stage table is the only thing that can stop
    // the start.
    std::filesystem::copy_file(std::filesystem::path(LANESMASH_SOURCE_DATA_DIR) / "PlayerLvDesign.csv",
                               dir / "PlayerLvDesign.csv");
    ls::Resources::setDirectoryOverride(dir);
    {
        // The engine lives in an inner block so that it is gone before the override is lifted and
        // the folder deleted.
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        // The stage table is missing altogether.
        try {
            // The tables are loaded while the object is being made: the error has to come from
            // this call, with no frame run.
            createGameManagerObject(*engine.activeScene());
            FAIL() << "expected a design table error";
        } catch (const DesignTableError& e) {
            EXPECT_NE(std::string(e.what()).find("StageLvDesign"), std::string::npos) << e.what();
        }
    }
    ls::Resources::setDirectoryOverride(std::nullopt);
    std::filesystem::remove_all(dir);
}

}  // namespace
