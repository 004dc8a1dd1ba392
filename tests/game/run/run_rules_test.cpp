// Rules of a run a player sees, stepped through the real game scene: the clear booking's unlock and
// records, the best combo over two streaks, a power boost met by a knock-back, the hit-point bar's
// easing in game time, and a cancelled touch that still swipes.
#include <gtest/gtest.h>

#include "engine/ads/ad_network.hpp"
#include "engine/ui/slider.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/item_ability.hpp"
#include "game/course/wall_stats.hpp"
#include "game/presentation/hp_bar_view.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/save_system.hpp"

namespace {

using game::InGameState;
using test::RunFixture;

test::HarnessOptions stageAtLevel(int stage, int level) {
    test::HarnessOptions o = test::onStage(stage);
    o.level = level;
    return o;
}

void setWallHp(ls::GameObject* wall, int hp) {
    for (int i = 0; i < 3; ++i) wall->child(i)->getComponent<game::WallStats>()->SetWallHp(hp);
}

TEST(ClearBooking, UnlocksTheNextStageOnlyFromTheLimitAndKeepsTheBetterRecords) {
    struct Case {
        int stage, limit, score, combo;
        int bestBefore, comboBefore, clearBefore;
        int limitAfter, bestAfter, comboAfter, clearAfter;
    };
    const Case cases[] = {
        {1, 1, 500, 4, 0, 0, 0, 2, 500, 4, 2},           // the first clear unlocks stage 2
        {7, 7, 90, 2, 100, 9, 7, 8, 100, 9, 8},          // a worse score and combo keep the records
        {3, 9, 900, 12, 100, 9, 9, 9, 900, 12, 9},       // a lower stage unlocks nothing
        {299, 299, 10, 1, 10, 1, 299, 300, 10, 1, 300},  // the last stage is unlocked
        {300, 300, 10, 1, 10, 1, 300, 300, 10, 1, 300},  // there is no stage 301
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " limit " + std::to_string(c.limit));
        RunFixture f(test::onStage(c.stage));
        ls::ads::AdNetwork::reset(ls::ads::AdSettings{.fill = ls::ads::AdSettings::Fill::None});
        game::GameManager& gm = f.h.records();
        gm.mapStageInfo->SetLimitStageLv(c.limit);
        gm.highstScoreInfo = c.bestBefore;
        gm.maxComboInfo = c.comboBefore;
        gm.clearStageInfo = c.clearBefore;
        f.score().scorePoint = c.score;
        f.score().maxCombo = c.combo;
        f.manager().SetGameState(InGameState::Clear);

        EXPECT_EQ(gm.mapStageInfo->LimitStageLv(), c.limitAfter);
        EXPECT_EQ(gm.mapStageInfo->StageLv(), c.stage);
        EXPECT_EQ(gm.highstScoreInfo, c.bestAfter);
        EXPECT_EQ(gm.maxComboInfo, c.comboAfter);
        EXPECT_EQ(gm.clearStageInfo, c.clearAfter);
        auto saved = game::SaveSystem::LoadData();
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->stageLimitLevel, c.limitAfter);
        EXPECT_EQ(saved->highestScore, c.bestAfter);
        EXPECT_EQ(saved->maxCombo, c.comboAfter);
        // The next-stage button finds a row for every stage it can reach.
        f.h.step();
        EXPECT_NO_THROW(gm.mapStageInfo->SetStageLv(gm.mapStageInfo->LimitStageLv()));
    }
}

// Level 1 (power 10) down the centre: three walls break, a power item (x4 for one block, 40) meets a
// wall of 45 and knocks the player back, two more walls break. The best combo is the first streak.
TEST(RunRules, TheBestComboIsTheLongerStreakAndAKnockBackSpendsThePowerBoost) {
    RunFixture f(stageAtLevel(1, 1));
    f.start();
    f.clearItems();
    auto walls = f.walls();
    ASSERT_GE(walls.size(), 6u);
    const int hp[] = {1, 1, 1, 45, 1, 1};
    for (int i = 0; i < 6; ++i) setWallHp(walls[std::size_t(i)], hp[i]);
    const float knockZ = walls[3]->transform().position().z;
    f.placeItem(0, {0, 1, knockZ - 13}).getComponent<game::ItemAbility>()->itemPower = 4;
    const int power = f.stats().Power();
    ASSERT_EQ(power, 10);
    EXPECT_EQ(f.score().MaxCombo(), 1) << "a clear without a streak pays the stage's gold once";

    int boosted = 0;
    ASSERT_TRUE(f.h.stepUntil(
        [&] {
            if (f.player().position().z < knockZ - 5) boosted = std::max(boosted, f.stats().TotalPower());
            return f.control().State() == game::PlayerControl::MoveState::KnockBack;
        },
        60 * 60));
    EXPECT_EQ(boosted, 40);
    EXPECT_EQ(f.score().CurCombo(), 0);
    EXPECT_EQ(f.stats().TotalPower(), power) << "the boost is spent on the block that knocked back";
    const float lastZ = walls[5]->transform().position().z;
    ASSERT_TRUE(f.h.stepUntil([&] { return f.player().position().z > lastZ + 2; }, 60 * 60));
    f.h.step();
    EXPECT_EQ(f.score().CurCombo(), 2);
    EXPECT_EQ(f.score().MaxCombo(), 3);
}

TEST(RunRules, TheHitPointBarEasesInGameTimeAndHoldsWhilePaused) {
    RunFixture f;
    f.start();
    f.clearItems();
    ls::Slider& bar = *f.manager().player->getComponent<game::HpBarView>()->bar;
    f.h.step(30);
    f.stats().SetCurrentHp(f.stats().MaxHp() / 4);
    const float share = float(f.stats().CurrentHp()) / float(f.stats().MaxHp());
    // Each frame moves the bar 5 x dt of the way to the hit points' share.
    float model = bar.value();
    ASSERT_GT(model, 0.9f);
    for (int i = 0; i < 20; ++i) {
        f.h.step();
        model += (share - model) * 5 * (1.0f / 60);
        EXPECT_NEAR(bar.value(), model, 1e-4f) << "frame " << i;
    }
    f.manager().SetGameState(InGameState::Pause);
    const float held = bar.value();
    f.h.step(60);
    EXPECT_FLOAT_EQ(bar.value(), held);
    f.manager().SetGameState(InGameState::Play);
    f.h.step(120);
    EXPECT_NEAR(bar.value(), share, 0.01f);
}

TEST(RunRules, ATouchCancelledAfterASidewaysMoveSwipesLikeALiftedFinger) {
    float landed[2] = {};
    for (bool cancel : {false, true}) {
        RunFixture f;
        f.start();
        f.clearItems();
        // 20 ms a frame: every frame has a physics step, so no phase can fall between two.
        const double dt = 0.02;
        auto& input = f.h.engine.input();
        input.touchDown(0, f.h.center());
        f.h.step(3, dt);
        input.touchMove(0, f.h.center() + ls::Vec2{200, 0});
        f.h.step(2, dt);
        if (cancel)
            input.touchCancel(0);
        else
            input.touchUp(0, f.h.center() + ls::Vec2{200, 0});
        f.h.step(60, dt);
        landed[cancel] = f.player().position().x;
    }
    EXPECT_GT(landed[0], 2.5f);
    EXPECT_FLOAT_EQ(landed[1], landed[0]);
}

}  // namespace
