/*
 * Checks what the HUD and the clear panel show while a run goes on and after it ends: score, combo
 * flash, progress bar, rank and the counted-up coins. The tests write score, stats or game state
 * directly, then step frames so that the panels read the new values. Durations are counted in
 * frames of 1/60 s, so 30 frames are half a second. The coin curve is also tested by itself, as a
 * plain function of total and time.
 */
#include "game/presentation/ingame_ui.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/particle_effect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/presentation/clear_celebration.hpp"
#include "game/presentation/clear_ui.hpp"
#include "game/presentation/hit_feedback.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/player_control.hpp"
#include "support/game_harness.hpp"

namespace {

using test::GameHarness;

TEST(IngameUI, WritesScoreComboAndStageEveryFrame) {
    GameHarness s({.stage = 7});
    s.step();
    s.score().scorePoint = 12345;
    s.score().curCombo = 4;
    s.step();
    EXPECT_EQ(s.hud().scoreText->text, "12345");
    EXPECT_EQ(s.hud().comboCountText->text, "X4");
    EXPECT_EQ(s.hud().stageText->text, "STAGE: 7");
}

TEST(IngameUI, ComboFlashesFromTheSecondBreakAndAHitRestartsIt) {
    GameHarness s;
    s.step();
    auto& hud = s.hud();
    // True only when both labels are on, so a false result also covers the case where just one of
    // them is showing.
    auto up = [&] { return hud.comboText->enabled() && hud.comboCountText->enabled(); };
    EXPECT_FALSE(up());
    EXPECT_EQ(hud.comboText->color.a, 0);

    // A combo of 1 is a single break, which must not flash; the labels come up from 2 on.
    s.score().curCombo = 1;
    hud.ComboHit();
    EXPECT_FALSE(up());

    s.score().curCombo = 2;
    hud.ComboHit();
    EXPECT_TRUE(up());
    s.step(30);  // half a second
    EXPECT_GT(hud.comboText->color.a, 0.6f);
    EXPECT_LT(hud.comboText->color.a, 1.0f);

    // The second hit lands half a second into the flash and has to restart its clock.
    s.score().curCombo = 3;
    hud.ComboHit();
    // 30 + 55 frames make 85, or 1.42 s since the first flash began. Without the restart the
    // labels would be gone by now.
    s.step(55);  // 1.42 s after the first hit, 0.92 s after the second
    EXPECT_TRUE(up());
    // Now 65 frames, or 1.08 s, after the last hit. Together with the check before, this places
    // the end of the flash between 0.92 s and 1.08 s.
    s.step(10);
    EXPECT_FALSE(up());
    EXPECT_EQ(hud.comboText->color, hud.clearColor);
    EXPECT_EQ(hud.comboCountText->color, hud.clearColor);
}

TEST(IngameUI, TheFadeRunsInRealTime) {
    GameHarness s;
    s.step();
    auto& hud = s.hud();
    s.score().curCombo = 2;
    hud.ComboHit();
    s.engine.time().setTimeScale(0);
    // About 1.17 s of real time but none of game time: a fade driven by scaled time would still be
    // showing.
    s.step(70);
    EXPECT_FALSE(hud.comboText->enabled());
}

// The progress bar moves with the run: the way only ever grows, the walls passed count one by one as
// the runner gets through them, and both are full at the finish line.
TEST(IngameUI, TheProgressBarMovesWithTheRunToTheFinish) {
    GameHarness s({.level = 30});  // every block of stage 1 breaks
    s.step(2);
    s.manager().SetGameState(game::InGameState::Start);
    auto& hud = s.hud();
    s.step();
    EXPECT_EQ(hud.progress.wallCount, 10);
    EXPECT_EQ(hud.progressText->text, "WALLS 0/10");
    EXPECT_LT(hud.progress.way, 0.01f);
    float way = hud.progress.way;
    int walls = 0, frames = 0;
    // Capped at 3600 frames, a minute of play. A runner that gets stuck leaves the loop with the
    // state still Start and fails the check for Bonus below.
    while (s.manager().GameState() == game::InGameState::Start && frames++ < 60 * 60) {
        s.step();
        ASSERT_GE(hud.progress.way, way);
        ASSERT_GE(hud.progress.wallsPassed, walls);
        ASSERT_LE(hud.progress.wallsPassed, walls + 1) << "one wall at a time";
        way = hud.progress.way;
        walls = hud.progress.wallsPassed;
        // Compared exactly, without a tolerance, because the fill's right edge and the marker take
        // the way itself as their anchor.
        ASSERT_EQ(hud.progressFill->anchorMax.x, way);
        ASSERT_EQ(hud.progressMarker->anchorMin.x, way);
        ASSERT_EQ(hud.progressText->text, "WALLS " + std::to_string(walls) + "/10");
        // Frame 200 is about 3.3 s into the run; a bar that never moved would pass the checks for
        // not falling, so this one demands real progress.
        if (frames == 200) {
            EXPECT_GT(way, 0.1f) << "the bar has moved within a few seconds";
        }
    }
    ASSERT_EQ(s.manager().GameState(), game::InGameState::Bonus);
    // The loop ends as soon as the state changes, so one more frame lets the HUD settle before the
    // final values are read.
    s.step();
    EXPECT_EQ(hud.progress.wallsPassed, 10);
    EXPECT_EQ(hud.progress.way, 1.0f);
    EXPECT_EQ(hud.progress.percent(), 100);
    EXPECT_EQ(hud.progressText->text, "WALLS 10/10");
}

// A knock-back pushes the runner back but not the bar, and still gets it through the wall; the
// contact that ends the run passes nothing.
TEST(IngameUI, AKnockBackKeepsTheWayAndCountsTheWallTheLastContactDoesNot) {
    GameHarness s({.level = 1});
    s.step(2);
    s.manager().SetGameState(game::InGameState::Start);
    auto& stats = *s.player().getComponent<game::CharactorStats>();
    auto& control = *s.player().getComponent<game::PlayerControl>();
    stats.power = stats.totalPower = 1;  // every block stands
    stats.SetCurrentHp(100);
    auto& hud = s.hud();
    ASSERT_TRUE(
        s.stepUntil([&] { return control.State() == game::PlayerControl::MoveState::KnockBack; }, 600));
    // Gives the HUD a frame to take in the contact before the way is noted as the value to hold.
    s.step();
    const float way = hud.progress.way;
    const float z = s.player().transform().position().z;
    s.step(20);
    EXPECT_LT(s.player().transform().position().z, z) << "pushed back";
    // The bar keeps the furthest point reached, so it must stay exactly equal while the runner's z
    // falls.
    EXPECT_EQ(hud.progress.way, way);
    EXPECT_EQ(hud.progress.wallsPassed, 1);
    // With one point of health left, the next contact ends the run instead of knocking the runner
    // back, and the wall count has to stay at 1.
    stats.SetCurrentHp(1);
    ASSERT_TRUE(s.stepUntil([&] { return s.manager().GameState() == game::InGameState::GameOver; }, 600));
    EXPECT_EQ(hud.progress.wallsPassed, 1);
}

TEST(ClearUI, RankBandsByBestCombo) {
    // Lets the colours below be written as 0 to 255 channel values and scaled to the engine's 0 to
    // 1 range.
    constexpr float k = 1.0f / 255.0f;
    struct Case {
        int maxCombo;
        const char* rank;
        ls::Color color;
    };
    // The rows sit on the edges of the bands: 21 is the first combo for the top rank, 16 to 20
    // give Master, 11 to 15 Expert, 6 to 10 Beginner, and 5 falls to the lowest.
    const Case cases[] = {
        {21, "PerFect!", {0, 176 * k, 240 * k, 1}},     {20, "Master", {112 * k, 48 * k, 160 * k, 1}},
        {16, "Master", {112 * k, 48 * k, 160 * k, 1}},  {15, "Expert", {189 * k, 215 * k, 238 * k, 1}},
        {11, "Expert", {189 * k, 215 * k, 238 * k, 1}}, {10, "Beginner", {194 * k, 144 * k, 44 * k, 1}},
        {6, "Beginner", {194 * k, 144 * k, 44 * k, 1}}, {5, "Not Bad", {229 * k, 131 * k, 229 * k, 1}},
        {1, "Not Bad", {229 * k, 131 * k, 229 * k, 1}},
    };
    GameHarness s;
    s.step();
    s.ui().gameClearUI->setActive(true);
    auto& clear = *s.ui().gameClearUI->getComponent<game::ClearUI>();
    // The panel stays open from case to case, so the rank must be worked out again while it is
    // showing, not just once when it opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxCombo);
        s.score().maxCombo = c.maxCombo;
        s.score().scorePoint = 900;
        s.score().coin = 40;
        s.step();
        EXPECT_EQ(clear.rankText->text, c.rank);
        EXPECT_EQ(clear.rankText->color, c.color);
        EXPECT_EQ(clear.maxComboText->text, "Best Combo: x" + std::to_string(c.maxCombo));
        EXPECT_EQ(clear.score->text, "Score: 900");
        EXPECT_EQ(clear.coinText->text, "40");
    }
}

}  // namespace

namespace {

TEST(ClearCelebration, TheCoinsCountUpOverTheLabelThatKeepsThePaidAmountAndAPressSkips) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "pressed" : "watched");
        GameHarness s;
        s.step();
        // The coins are set before the panel is activated, so the count starts with its final
        // total already known.
        s.score().coin = 250;
        s.ui().gameClearUI->setActive(true);
        auto& clear = *s.ui().gameClearUI->getComponent<game::ClearUI>();
        auto& party = *s.ui().gameClearUI->getComponent<game::ClearCelebration>();
        // Twenty frames are a third of a second, which has to fall inside the count: the number on
        // show must lie strictly between 0 and 250.
        s.step(20);
        EXPECT_EQ(clear.coinText->text, "250") << "the panel's own label holds the amount from the start";
        // The label already holds the full amount but is made transparent, so that it does not
        // show through under the running counter.
        EXPECT_EQ(clear.coinText->color.a, 0);
        ASSERT_TRUE(party.counter->enabled());
        const int midway = std::stoi(party.counter->text);
        EXPECT_GT(midway, 0);
        EXPECT_LT(midway, 250);
        EXPECT_TRUE(party.burst->isPlaying());
        EXPECT_GT(party.view->hold.sqrLength(), 1) << "the view lowers under the runner";
        // One way cuts the count short with a tap, the other waits until 80 frames, about 1.33 s,
        // have passed. Both must end alike: counter off and the panel's own label visible.
        if (skip)
            s.tapScreen();
        else
            s.step(60);
        EXPECT_FALSE(party.counting());
        EXPECT_FALSE(party.counter->enabled());
        EXPECT_EQ(clear.coinText->color.a, 1);
    }
}

TEST(ClearCelebration, TheCountRisesToTheTotalAndStops) {
    // Starts below zero so that the first value, 0, passes the check for not falling.
    int last = -1;
    for (float t = 0; t <= 1.5f; t += 0.05f) {
        const int shown = game::ClearCelebration::shownAfter(250, t);
        EXPECT_GE(shown, last) << t;
        last = shown;
    }
    EXPECT_EQ(game::ClearCelebration::shownAfter(250, 0), 0);
    // The full total must be reached exactly at the end of the count, with no coin lost to
    // rounding.
    EXPECT_EQ(game::ClearCelebration::shownAfter(250, game::ClearCelebration::kCountSeconds), 250);
    // A clear that pays nothing shows 0 partway through as well.
    EXPECT_EQ(game::ClearCelebration::shownAfter(0, 0.5f), 0);
}

}  // namespace
