// A direct start in the game scene (what tools and tests use in place of the stage select): the options
// are applied to the records after the save is loaded, before the scene is built.
#include "game/scenes/game_session.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "support/game_harness.hpp"

namespace {

TEST(GameSession, ADirectStartAppliesItsOptionsToTheRecords) {
    struct Case {
        int stage;
        std::optional<int> level, gold;
        bool tutorial;
    };
    for (const Case& c :
         {Case{7, 5, 1234, false}, Case{1, std::nullopt, std::nullopt, true}, Case{181, 200, 0, false}}) {
        SCOPED_TRACE(c.stage);
        test::GameHarness h({.stage = c.stage, .level = c.level, .gold = c.gold, .tutorial = c.tutorial});
        const game::GameManager& records = h.records();
        EXPECT_EQ(records.playerStatInfo->CurLevel(), c.level.value_or(1));
        EXPECT_EQ(records.playerStatInfo->Gold(), c.gold.value_or(500)) << "a new game's gold unless given";
        EXPECT_EQ(records.tutorialOn, c.tutorial);
        EXPECT_EQ(records.mapStageInfo->StageLv(), c.stage);
        EXPECT_GE(records.mapStageInfo->LimitStageLv(), c.stage) << "the stage played is unlocked";
    }
}

}  // namespace
