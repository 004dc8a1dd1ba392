// A player's journey through the real buttons: launch with no save, clear stage 1, next stage, clear
// stage 2, quit; launch again on the same data folder and find the progress restored.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/bot.hpp"
#include "app/trace.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/stage_btn_num.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/scenes/game_session.hpp"
#include "game/scenes/scene_contract.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// The two blocks stand for two launches. Each builds its own context and engine, so the progress
// checked in the second must come from the shared data folder.
TEST(Journey, TwoClearsFromTheLobbyThenARelaunchRestoresTheProgress) {
    test::TempDir dir("lanesmash-journey");
    ls::PersistentData::setDirectoryOverride(dir.path());
    // Declared outside both blocks, because they carry the first launch's results past the end of
    // its engine.
    int levelAfter = 0, goldAfter = 0, bestScore = 0, bestCombo = 0;
    {
        game::RunContext context;  // outlives the engine
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        engine.input().setScreenSize({720, 1280});
        app::Trace trace(engine, context.events, nullptr);
        app::Bot bot(engine, context, app::BotKind::Greedy,
                     {.fromLobby = true, .stage = 1, .levelUps = 0, .nextStages = 1});
        game::bootIntoLobby(engine, context, 5);
        // The cap of 18000 frames, 300 seconds of game time, makes a stuck bot fail at the ASSERT
        // below instead of hanging the test.
        for (int f = 0; f < 60 * 300 && !bot.finished(); ++f) {
            // The bot acts before the frame runs, so that frame can already handle its input.
            bot.beforeFrame(1.0 / 60);
            engine.runFrame(1.0 / 60);
        }
        ASSERT_TRUE(bot.finished());
        ASSERT_EQ(trace.clearsBooked(), 2);
        auto* gm = context.records;
        // The bot goes on once, so it ends on stage 2; clearing that stage raises the limit to 3.
        EXPECT_EQ(gm->mapStageInfo->StageLv(), 2);
        EXPECT_EQ(gm->mapStageInfo->LimitStageLv(), 3);
        levelAfter = gm->playerStatInfo->CurLevel();
        goldAfter = gm->playerStatInfo->Gold();
        bestScore = gm->highstScoreInfo;
        bestCombo = gm->maxComboInfo;
        EXPECT_GT(goldAfter, 500);
        gm->tutorialOn = false;  // changed after the last clear: not saved
    }
    {
        game::RunContext context;  // outlives the engine
        ls::Engine engine;
        engine.log().setEchoToStderr(false);
        engine.input().setScreenSize({720, 1280});
        game::bootIntoLobby(engine, context, 6);
        engine.runFrame(1.0 / 60);
        auto* gm = context.records;
        EXPECT_EQ(gm->playerStatInfo->CurLevel(), levelAfter);
        EXPECT_EQ(gm->playerStatInfo->Gold(), goldAfter);
        EXPECT_EQ(gm->mapStageInfo->StageLv(), 2);
        EXPECT_EQ(gm->mapStageInfo->LimitStageLv(), 3);
        EXPECT_EQ(gm->clearStageInfo, 3);
        EXPECT_EQ(gm->highstScoreInfo, bestScore);
        EXPECT_EQ(gm->maxComboInfo, bestCombo);
        // Still true, because the change made at the end of the first launch never reached the
        // disk.
        EXPECT_TRUE(gm->tutorialOn);
        engine.loadScene(game::kStageSelectScene);
        engine.runFrame(1.0 / 60);
        engine.runFrame(1.0 / 60);
        int buttons = 0;
        engine.forEachObject([&](ls::GameObject& o) {
            if (o.getComponent<game::StageBtnNum>()) ++buttons;
        });
        // One button for each stage up to the restored limit of 3.
        EXPECT_EQ(buttons, 3);
    }
    // Clears the override, which is shared by the whole process, so that later tests do not
    // inherit this test's temporary folder.
    ls::PersistentData::setDirectoryOverride(std::nullopt);
}

}  // namespace
