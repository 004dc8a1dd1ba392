// Whole runs through the real game scene: start button, run, finish, cut-scenes, the ad service's
// turn and the booking, or the game-over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "engine/ads/ad_network.hpp"
#include "engine/audio_source.hpp"
#include "engine/cinema/cinema_brain.hpp"
#include "engine/persistent_data.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/course/score.hpp"
#include "game/presentation/clear_ui.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_system.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/sound/sound_manager.hpp"
#include "support/game_harness.hpp"

namespace {

using game::InGameState;

struct WholeRunSession {
    test::GameHarness h;
    game::GameManager& gm = h.records();
    game::PlayerStageData before;

    explicit WholeRunSession(const test::HarnessOptions& options) : h(options) {
        before = game::SaveSystem::Make(gm);
        h.step();
    }
    game::InGameManager& manager() { return h.manager(); }
    game::InGameUImanager& ui() { return *manager().ui->getComponent<game::InGameUImanager>(); }
    void pressStart() { h.tap(h.engine.ui().screenCenter(*ui().ingameUI->child(0))); }
};

TEST(WholeRun, ClearBooksTheRecordsAndSavesThem) {
    WholeRunSession r({.stage = 1, .level = 20, .gold = {}, .seed = 3});
    r.pressStart();
    ASSERT_EQ(r.manager().GameState(), InGameState::Start);
    bool finishMusic = false;
    ASSERT_TRUE(r.h.stepUntil(
        [&] {
            auto* music = r.h.context.sound->bgSound;
            finishMusic = finishMusic || music->clip == r.h.context.sound->finishBgm;
            return r.ui().gameClearUI->activeSelf();
        },
        60 * 180));
    EXPECT_TRUE(finishMusic);
    EXPECT_EQ(r.manager().GameState(), InGameState::Clear);
    EXPECT_TRUE(r.manager().playerFinishTrigger);
    EXPECT_FALSE(r.ui().ingameUI->activeSelf());

    const game::Score& score = *r.manager().scoreComponent;
    const game::MapStageData& stage = *r.gm.mapStageInfo;
    EXPECT_GE(score.MaxCombo(), 2);
    EXPECT_EQ(score.Coin(), stage.ClearGold() * score.MaxCombo());
    EXPECT_EQ(r.gm.playerStatInfo->Gold(), r.before.gold + score.Coin());
    const int limit = r.before.stageLimitLevel == 1 && 1 < stage.MaxStageLv() ? 2 : r.before.stageLimitLevel;
    EXPECT_EQ(stage.LimitStageLv(), limit);
    EXPECT_EQ(r.gm.highstScoreInfo, std::max(r.before.highestScore, score.ScorePoint()));
    EXPECT_EQ(r.gm.maxComboInfo, std::max(r.before.maxCombo, score.MaxCombo()));
    EXPECT_EQ(r.gm.clearStageInfo, std::max(r.before.clearStage, limit));

    auto saved = game::SaveSystem::LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->level, 20);
    EXPECT_EQ(saved->gold, r.gm.playerStatInfo->Gold());
    EXPECT_EQ(saved->stageLevel, 1);
    EXPECT_EQ(saved->stageLimitLevel, limit);
    EXPECT_EQ(saved->clearStage, r.gm.clearStageInfo);
    EXPECT_EQ(saved->highestScore, score.ScorePoint());
    EXPECT_EQ(saved->maxCombo, score.MaxCombo());
    EXPECT_EQ(saved->isTutorial, r.gm.tutorialOn);

    // The clear panel shows the booked coins and holds the ending's camera.
    r.h.step();
    EXPECT_TRUE(r.manager().camera->getComponent<ls::CinemaBrain>()->enabled());
    const auto& clear = *r.ui().gameClearUI->getComponent<game::ClearUI>();
    EXPECT_EQ(clear.coinText->text, std::to_string(score.Coin()));
    EXPECT_EQ(clear.saveNotice->text, "");
}

// A full disk (or a read-only one) at the clear: the player hears of it on the clear panel.
TEST(WholeRun, AFailedSaveAtTheClearIsShownOnTheClearPanel) {
    WholeRunSession r({.stage = 1, .level = 20, .gold = {}, .seed = 3});
    ls::PersistentData::failWritesAfterBytesForTesting(0);
    r.pressStart();
    bool cleared = r.h.stepUntil([&] { return r.ui().gameClearUI->activeSelf(); }, 60 * 180);
    game::SaveSystem::WaitForWrites();
    ls::PersistentData::failWritesAfterBytesForTesting(std::nullopt);
    r.h.step();  // the writer's failure reaches the log and the panel at the next frame
    ASSERT_TRUE(cleared);
    const auto& clear = *r.ui().gameClearUI->getComponent<game::ClearUI>();
    EXPECT_EQ(clear.saveNotice->text, game::ClearUI::kSaveFailedNotice);
    EXPECT_TRUE(r.h.engine.log().contains("Save.fun not written"));
}

// The clear's save goes to disk on the writer thread: with the disk held up, the frames go on and the
// clear panel shows; the save lands once the disk lets it.
TEST(WholeRun, TheClearNeverWaitsForTheDisk) {
    WholeRunSession r({.stage = 1, .level = 20, .gold = {}, .seed = 3});
    std::promise<void> release;
    std::atomic<bool> held = false;
    ls::PersistentData::beforeEachWriteForTesting([&held, gate = release.get_future().share()] {
        held = true;
        gate.wait_for(std::chrono::seconds(5));  // a bound, so a writer on the main thread fails, not hangs
    });
    r.pressStart();
    bool cleared = r.h.stepUntil([&] { return r.ui().gameClearUI->activeSelf(); }, 60 * 180);
    r.h.step(30);
    const bool writtenWhileHeld = ls::PersistentData::exists(game::SaveSystem::SavePath());
    release.set_value();
    game::SaveSystem::WaitForWrites();
    ls::PersistentData::beforeEachWriteForTesting(nullptr);
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(held);
    EXPECT_FALSE(writtenWhileHeld) << "the frames waited for the disk";
    auto saved = game::SaveSystem::LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->gold, r.gm.playerStatInfo->Gold());
}

TEST(WholeRun, GameOverShowsItsPanelAndBooksNothing) {
    WholeRunSession r({.stage = 300, .level = 1, .gold = {}, .seed = 3});
    r.pressStart();
    ASSERT_TRUE(r.h.stepUntil([&] { return r.manager().GameState() == InGameState::GameOver; }, 60 * 60));
    EXPECT_TRUE(r.ui().gameoverUI->activeSelf());
    EXPECT_FALSE(r.ui().ingameUI->activeSelf());
    r.h.step(90);  // the second showing one second later changes nothing
    EXPECT_TRUE(r.ui().gameoverUI->activeSelf());
    EXPECT_FALSE(r.ui().gameClearUI->activeSelf());
    EXPECT_EQ(game::SaveSystem::Make(r.gm), r.before);
    EXPECT_FALSE(game::SaveSystem::LoadData().has_value());
}

}  // namespace
