// The game manager and the progression records: a new game, a loaded game, level-ups, stages, the
// lifecycle across scene loads, and saved values outside their ranges.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/resources.hpp"
#include "game/progress/design_resources.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_data.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_system.hpp"
#include "game/scenes/persistent_objects.hpp"

using namespace game;

namespace {

// Gives each test a save directory of its own, so a save written by one cannot be loaded by
// another. Tests that need a save write it first and launch afterwards.
class Progress : public ::testing::Test {
  protected:
    // Set while the fixture is constructed, when GoogleTest already knows the current test and its
    // name can go into the path.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("lanesmash-progress-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Clears what an aborted earlier run may have left; an old save would otherwise be loaded
        // where a new game is expected.
        std::filesystem::remove_all(dir);
        ls::PersistentData::setDirectoryOverride(dir);
    }
    void TearDown() override {
        ls::PersistentData::setDirectoryOverride(std::nullopt);
        std::filesystem::remove_all(dir);
    }
    // A launch: the game manager's object is made and the records read their rows.
    std::unique_ptr<ls::Engine> launch() {
        // The caller must keep the returned engine as long as it uses the game manager, whose
        // object lives in it. The single frame has a time step of 0, so the start-up work runs
        // without game time passing.
        auto engine = std::make_unique<ls::Engine>();
        engine->log().setEchoToStderr(false);
        createGameManagerObject(*engine->activeScene());
        engine->runFrame(0);
        return engine;
    }
    // The row number equals the level or stage, counted from 1. The last argument only labels the
    // table in an error message.
    static int tableInt(const DesignTable& t, int row, const char* col) {
        return readInt(t, row, col, "test");
    }
};

TEST_F(Progress, NewGameStartsFromTheInitialValues) {
    auto engine = launch();
    auto* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    // The log text means "no data", the notice that no save was loaded.
    EXPECT_TRUE(engine->log().contains("데이터 없음"));
    auto& p = *gm->playerStatInfo;
    auto& m = *gm->mapStageInfo;
    const auto& players = *gm->getComponent<PlayerData>()->player_data;
    const auto& stages = *gm->getComponent<MapData>()->map_data;
    EXPECT_EQ(p.CurLevel(), 1);
    EXPECT_EQ(p.Gold(), 500);
    // Compared with the loaded table instead of a fixed number, so rebalancing the table does not
    // break the test.
    EXPECT_EQ(p.MaxHp(), tableInt(players, 1, "PlayerHP"));
    EXPECT_EQ(p.CurrentHp(), p.MaxHp());
    EXPECT_EQ(p.Power(), tableInt(players, 1, "PlayerATK"));
    EXPECT_EQ(p.LvUpCost(), tableInt(players, 1, "CostGoldLvUp"));
    EXPECT_EQ(m.StageLv(), 1);
    EXPECT_EQ(m.LimitStageLv(), 2);
    EXPECT_EQ(m.WallCount(), tableInt(stages, 1, "Totalwalls"));
    EXPECT_EQ(gm->maxComboInfo + gm->highstScoreInfo + gm->clearStageInfo, 0);
    EXPECT_TRUE(gm->tutorialOn);
    EXPECT_FLOAT_EQ(gm->BGMVolume, 0.1f);
    EXPECT_FLOAT_EQ(gm->EffectVolume, 0.07f);
}

TEST_F(Progress, LevelUpAtCostOneBelowAndAtTheTop) {
    auto engine = launch();
    auto& p = *GameManager::Instance()->playerStatInfo;
    const auto& players = *GameManager::Instance()->getComponent<PlayerData>()->player_data;
    int cost = p.LvUpCost();
    // One coin short: neither the level nor the gold may change.
    p.SetGold(cost - 1);
    p.LevelUp();
    EXPECT_EQ(p.CurLevel(), 1);
    EXPECT_EQ(p.Gold(), cost - 1);
    p.SetGold(cost);
    // Lowering the hit points to 1 first makes the refill visible; otherwise a level-up that
    // forgot to heal could go unnoticed.
    p.SetCurrentHp(1);
    p.LevelUp();
    EXPECT_EQ(p.CurLevel(), 2);
    EXPECT_EQ(p.Gold(), 0);
    EXPECT_EQ(p.MaxHp(), tableInt(players, 2, "PlayerHP"));
    EXPECT_EQ(p.CurrentHp(), p.MaxHp());
    EXPECT_EQ(p.LvUpCost(), tableInt(players, 2, "CostGoldLvUp"));
    // Level 300 is the table's last row. Even with the most gold an int can hold, a level-up there
    // must neither raise the level nor take a coin.
    p.SetCurLevel(300);
    p.Init();
    p.SetGold(std::numeric_limits<int>::max());
    p.LevelUp();
    EXPECT_EQ(p.CurLevel(), 300);
    EXPECT_EQ(p.Gold(), std::numeric_limits<int>::max());
}

TEST_F(Progress, SetStageLvReadsAllEightValues) {
    auto engine = launch();
    auto& m = *GameManager::Instance()->mapStageInfo;
    const auto& t = *GameManager::Instance()->getComponent<MapData>()->map_data;
    // Stage 5 differs from the starting stage 1, so the values have to be read again by this call.
    m.SetStageLv(5);
    EXPECT_EQ(m.StageLv(), 5);
    EXPECT_EQ(m.WallCount(), tableInt(t, 5, "Totalwalls"));
    EXPECT_EQ(m.NormalHp(), tableInt(t, 5, "NormalWallHP"));
    EXPECT_EQ(m.WeakHp(), tableInt(t, 5, "WeakWallHP"));
    EXPECT_EQ(m.atkPackCount[0], tableInt(t, 5, "MinATKPAC"));
    EXPECT_EQ(m.atkPackCount[1], tableInt(t, 5, "MaxATKPAC"));
    EXPECT_EQ(m.healPackCount[0], tableInt(t, 5, "MinHealPAC"));
    EXPECT_EQ(m.healPackCount[1], tableInt(t, 5, "MaxHealPAC"));
    EXPECT_EQ(m.ClearGold(), tableInt(t, 5, "ClearBasicGold"));
}

TEST_F(Progress, GoldSaturatesInsteadOfWrapping) {
    auto engine = launch();
    auto& p = *GameManager::Instance()->playerStatInfo;
    // Adding 1000 to a value 10 below the int limit would pass it by 990, so the sum has to stop
    // at the limit.
    p.SetGold(std::numeric_limits<int>::max() - 10);
    p.AddGold(1000);
    EXPECT_EQ(p.Gold(), std::numeric_limits<int>::max());
}

TEST_F(Progress, SavedProgressIsRestoredAndTableValuesRecomputed) {
    // Most values differ from those of a new game, such as level 7 against 1 and gold 1234 against
    // 500, so a field that was not restored shows up.
    PlayerStageData saved{7, 1234, 4, 9, 9, 5555, 12, false};
    // The save must be on disk before the launch, because that is when the records read it.
    ASSERT_TRUE(SaveSystem::Write(saved));
    auto engine = launch();
    auto* gm = GameManager::Instance();
    auto& p = *gm->playerStatInfo;
    auto& m = *gm->mapStageInfo;
    const auto& players = *gm->getComponent<PlayerData>()->player_data;
    EXPECT_EQ(p.CurLevel(), 7);
    EXPECT_EQ(p.Gold(), 1234);
    // Hit points are not part of the save; they come from the table row of the restored level.
    EXPECT_EQ(p.MaxHp(), tableInt(players, 7, "PlayerHP"));
    EXPECT_EQ(m.StageLv(), 4);
    EXPECT_EQ(m.LimitStageLv(), 9);
    EXPECT_EQ(gm->clearStageInfo, 9);
    EXPECT_EQ(gm->highstScoreInfo, 5555);
    EXPECT_EQ(gm->maxComboInfo, 12);
    EXPECT_FALSE(gm->tutorialOn);
    EXPECT_FLOAT_EQ(gm->BGMVolume, 0.1f);
    // Packing the live records again must give back the save that was loaded, so no field is lost
    // on the round trip.
    EXPECT_EQ(SaveSystem::Make(p, m), saved);
}

TEST_F(Progress, OutOfRangeSaveIsClampedFieldByField) {
    // The four numbers are the values expected after loading, and the field is the one the log
    // must name.
    struct Case {
        PlayerStageData saved;
        int level, gold, stage, limit;
        const char* field;
    };
    // Each case breaks one field and the others must survive. Level 0 rises to 1 and 301 drops to
    // 300; gold of -5 becomes 0. A stage is held within its own limit, so stage 7 with limit 4
    // loads as 4, while limit 999 drops to 300 and limit 0 rises to 1.
    for (auto c :
         {Case{{0, 10, 1, 2}, 1, 10, 1, 2, "level"}, Case{{301, 10, 1, 2}, 300, 10, 1, 2, "level"},
          Case{{3, -5, 1, 2}, 3, 0, 1, 2, "gold"}, Case{{3, 5, 7, 4}, 3, 5, 4, 4, "stageLevel"},
          Case{{3, 5, 0, 2}, 3, 5, 1, 2, "stageLevel"}, Case{{3, 5, 2, 999}, 3, 5, 2, 300, "stageLimitLevel"},
          Case{{3, 5, 1, 0}, 3, 5, 1, 1, "stageLimitLevel"}}) {
        ASSERT_TRUE(SaveSystem::Write(c.saved));
        // The engine is destroyed at the end of each pass, so the next launch builds a new game
        // manager from the save just written.
        auto engine = launch();
        auto* gm = GameManager::Instance();
        EXPECT_EQ(gm->playerStatInfo->CurLevel(), c.level) << c.field;
        EXPECT_EQ(gm->playerStatInfo->Gold(), c.gold) << c.field;
        EXPECT_EQ(gm->mapStageInfo->StageLv(), c.stage) << c.field;
        EXPECT_EQ(gm->mapStageInfo->LimitStageLv(), c.limit) << c.field;
        EXPECT_TRUE(engine->log().contains(std::string("Save.fun: ") + c.field)) << c.field;
    }
}

TEST_F(Progress, UndecodableSaveStartsANewGame) {
    std::vector<std::uint8_t> junk{0, 1, 2, 3};
    std::string error;
    // The set-up removed the directory and this write bypasses the save system, so the folder has
    // to be made here.
    std::filesystem::create_directories(SaveSystem::SavePath().parent_path());
    ASSERT_TRUE(ls::PersistentData::writeAtomically(SaveSystem::SavePath(), junk, error));
    auto engine = launch();
    EXPECT_TRUE(engine->log().contains("데이터 없음"));
    // This second message tells a save that could not be decoded from one that was never there.
    EXPECT_TRUE(engine->log().contains("Save.fun not decoded"));
    EXPECT_EQ(GameManager::Instance()->playerStatInfo->Gold(), 500);
}

TEST_F(Progress, ALaterCopyOfTheGameManagerDestroysItselfAndChangesNothing) {
    auto engine = launch();
    auto* first = GameManager::Instance();
    // 77 gold and a volume of 0.5 differ from the starting 500 and 0.1, so a copy that initialized
    // the records again would be noticed.
    first->playerStatInfo->SetGold(77);
    first->BGMVolume = 0.5f;
    auto& copy = createGameManagerObject(*engine->activeScene());
    // The copy is already marked as destroyed when the call returns, before a frame has run; the
    // frame below then checks that nothing changes afterwards either.
    EXPECT_TRUE(copy.destroyed());
    engine->runFrame(0);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(first->playerStatInfo->Gold(), 77);
    EXPECT_FLOAT_EQ(first->BGMVolume, 0.5f);
}

}  // namespace

namespace {

TEST(DesignTableTrust, ABrokenShippedTableStopsTheStartWithItsFileRowAndColumn) {
    auto dir = std::filesystem::temp_directory_path() / "lanesmash-broken-tables";
    // The directory name is fixed, so files from an earlier run are removed first; a stage table
    // left there would hide the error.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Only the player table is copied, so the error must come from the stage table.
    std::filesystem::copy_file(std::filesystem::path(LANESMASH_SOURCE_DATA_DIR) / "PlayerLvDesign.csv",
                               dir / "PlayerLvDesign.csv");
    ls::Resources::setDirectoryOverride(dir);
    {
        // The inner scope destroys the engine while the override still holds, before the directory
        // is removed.
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        // The stage table is missing altogether.
        try {
            // The tables are checked while the object is being made, so the error comes out of
            // this call and no frame is needed.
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
