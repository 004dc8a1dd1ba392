// Movement scenarios: run speed, lane changes, knock-back, pause and resume, the big state.
#include "game/run/player_control.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animator.hpp"
#include "game/course/course_fixture.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/player_stat_data.hpp"

namespace {

using game::InGameState;
using MoveState = game::PlayerControl::MoveState;
using test::RunFixture;

// The pairs sit on both sides of a step: stage 24 still gives 10 and 25 gives 11, 149 gives 15 and
// 150 gives 16. All of them fit 10 + stage / 25 in whole numbers, held at 16, since stage 300
// would otherwise reach 22.
TEST(PlayerControl, RunSpeedFollowsTheStage) {
    const std::pair<int, float> cases[] = {{1, 10}, {24, 10}, {25, 11}, {149, 15}, {150, 16}, {300, 16}};
    for (auto [stage, speed] : cases) {
        RunFixture f(test::onStage(stage));
        // RunSpeed is known before the run starts; moveSpeed takes it over once the character is
        // in Run.
        EXPECT_FLOAT_EQ(f.control().RunSpeed, speed) << "stage " << stage;
        f.start();
        EXPECT_EQ(f.control().State(), MoveState::Run);
        EXPECT_FLOAT_EQ(f.control().moveSpeed, speed) << "stage " << stage;
    }
}

TEST(PlayerControl, StandsAtTheStartUntilTheRunStarts) {
    RunFixture f;
    EXPECT_EQ(f.player().position(), (ls::Vec3{0, 0, -100}));
    EXPECT_EQ(f.control().State(), MoveState::Idle);
    f.h.swipeRight();  // no swipe is read before the start
    f.h.step(30);
    EXPECT_EQ(f.player().position(), (ls::Vec3{0, 0, -100}));
    f.start();
    f.h.step(60);
    // Sixty frames are one second, so speed 10 carries the character from -100 to about -90. The
    // tolerance covers the physics steps that do not line up with the frames.
    EXPECT_NEAR(f.player().position().z, -90, 0.5f);
}

struct LaneCase {
    float fromX;
    bool right;
    float lineX;  // the lane line the change stops at or past
};

TEST(PlayerControl, LaneChangesStopAtTheFirstStepPastTheLaneLine) {
    const LaneCase cases[] = {{0, true, 3}, {3, false, 0}, {0, false, -3}, {-3, true, 0}};
    for (const LaneCase& c : cases) {
        RunFixture f;
        f.start();
        f.clearItems();
        // The character is set on its starting lane directly, so each case is one swipe and
        // carries no overshoot from an earlier change.
        f.player().setPosition({c.fromX, 0, -100});
        if (c.right)
            f.h.swipeRight();
        else
            f.h.swipeLeft();
        ASSERT_TRUE(f.stepUntilState(MoveState::Run, 120)) << c.fromX;
        f.h.step(1);
        // The change ends past the line and does not snap back to it. One step covers 0.1148, so
        // 0.12 bounds the overshoot: a change from 3 to the left must end between -0.12 and 0, and
        // stopping short also fails.
        const float x = f.player().position().x;
        // One step of lateral travel at speed 10: 0.574 * 10 * 0.02.
        if (c.right)
            EXPECT_TRUE(x >= c.lineX && x < c.lineX + 0.12f) << c.fromX << " -> " << x;
        else
            EXPECT_TRUE(x <= c.lineX && x > c.lineX - 0.12f) << c.fromX << " -> " << x;
        // The character turns back to face straight ahead once the change is over.
        EXPECT_EQ(f.player().rotation(), ls::Quat::identity());
        EXPECT_TRUE(f.h.engine.log().contains("스와이프"));
    }
}

// The desktop draws at the monitor's rate and phones at 90-120 Hz; a swipe is one lane change at each.
TEST(PlayerControl, EverySwipeIsOneLaneChangeAtEveryDisplayRate) {
    // Physics steps are 0.02 s apart whatever the display does: a 30 Hz frame holds one or two of
    // them, while at 240 Hz most frames hold none. A swipe must be neither lost nor counted twice
    // in either case.
    for (const double hz : {30.0, 60.0, 90.0, 120.0, 144.0, 240.0}) {
        RunFixture f;
        f.start();
        f.clearItems();
        const ls::Vec2 c = f.h.center();
        // The three swipes run on without a reset, 0 to 3 to 0 to -3, so each change starts from
        // wherever the one before it ended, overshoot included.
        for (const auto& [pixels, lane] : {std::pair{200.0f, 3.0f}, {-200.0f, 0.0f}, {-200.0f, -3.0f}}) {
            f.h.swipe(c, c + ls::Vec2{pixels, 0}, 0.13, 1 / hz);
            // The 600 frames last only 2.5 s at 240 Hz, which is still ample: 3 units at 5.74 a
            // second take about 0.52 s.
            ASSERT_TRUE(f.h.stepUntil([&] { return f.control().State() == MoveState::Run; }, 600, 1 / hz));
            EXPECT_NEAR(f.player().position().x, lane, 0.15f) << hz << " Hz";
        }
    }
}

TEST(PlayerControl, ASwipeOutOfAnOuterLaneIsANoOp) {
    for (float x : {3.0f, -3.0f}) {
        RunFixture f;
        f.start();
        f.clearItems();
        f.player().setPosition({x, 0, -100});
        if (x > 0)
            f.h.swipeRight();
        else
            f.h.swipeLeft();
        f.h.step(10);
        EXPECT_EQ(f.control().State(), MoveState::Run);
        // The swipe is not ignored outright: the state passes through SideRun and returns to Run,
        // with x left exactly where it was.
        EXPECT_EQ(f.control().BeforeState(), MoveState::SideRun);
        EXPECT_FLOAT_EQ(f.player().position().x, x);
    }
}

TEST(PlayerControl, KnockBackLandsOnTheNearestLane) {
    // The border between two lanes lies at 1.5, and that value itself goes outward to 3, while 1.4
    // on either side falls back to the centre.
    const std::pair<float, float> cases[] = {{1.4f, 0}, {1.5f, 3}, {-2, -3}, {-1.4f, 0}, {2.9f, 3}};
    for (auto [x, lane] : cases) {
        RunFixture f;
        f.start();
        f.clearItems();
        f.player().setPosition({x, 0, -100});
        // The state is set by hand, with no wall involved, so the start position alone decides the
        // landing lane.
        f.control().SetState(MoveState::KnockBack);
        EXPECT_FLOAT_EQ(f.control().moveSpeed, 2);
        EXPECT_EQ(f.manager().player->getComponent<ls::Animator>()->triggerCount("Knock"), 1);
        ASSERT_TRUE(f.stepUntilState(MoveState::Run, 120));
        EXPECT_FLOAT_EQ(f.player().position().x, lane) << "from " << x;
        // At moveSpeed 2 the 2 units back take about a second, well inside the 120 frames allowed
        // above.
        EXPECT_NEAR(f.player().position().z, -102, 0.1f);  // about 2 units back
        EXPECT_EQ(f.player().rotation(), ls::Quat::identity());
        EXPECT_FLOAT_EQ(f.control().moveSpeed, 10);
        // Entering KnockBack does not clear the timer, as a resume relies on keeping it. It must
        // therefore be back at zero on the way out, or the next knock-back would begin partly
        // spent.
        EXPECT_FLOAT_EQ(f.control().timer, 0);
    }
}

TEST(PlayerControl, ResumeReentersTheLaneChangeFromWhereItPaused) {
    RunFixture f;
    f.start();
    f.clearItems();
    f.player().setPosition({-3, 0, -100});
    f.h.swipeRight();
    // Pausing about one unit into the three leaves a position between two lanes, which tells a
    // resumed change from a restarted or a finished one.
    ASSERT_TRUE(f.h.stepUntil([&] { return f.player().position().x >= -2; }, 120));
    ASSERT_EQ(f.control().State(), MoveState::SideRun);

    f.manager().SetGameState(InGameState::Pause);
    EXPECT_EQ(f.h.engine.time().timeScale(), 0);
    // The pause itself goes through Idle, so the resume has to bring back the state that was
    // interrupted.
    EXPECT_EQ(f.control().State(), MoveState::Idle);
    const ls::Vec3 held = f.player().position();
    f.h.step(30);
    EXPECT_EQ(f.player().position(), held);

    f.manager().SetGameState(InGameState::Play);
    EXPECT_EQ(f.h.engine.time().timeScale(), 1);
    EXPECT_EQ(f.control().State(), MoveState::SideRun);
    EXPECT_EQ(f.control().curPos, held);  // taken anew by the setter
    ASSERT_TRUE(f.stepUntilState(MoveState::Run, 120));
    // The three units are counted from the new curPos, not from the lane the change began in: held
    // at x = -1.9, it ends between 1.1 and 1.22.
    EXPECT_GE(f.player().position().x, held.x + 3);
    EXPECT_LT(f.player().position().x, held.x + 3.12f);
}

TEST(PlayerControl, ResumeDuringAKnockBackFiresKnockAgainAndKeepsTheTimer) {
    RunFixture f;
    f.start();
    f.clearItems();
    f.control().SetState(MoveState::KnockBack);
    f.h.step(30);
    const float timer = f.control().timer;
    // Half a second of stepping must have put the timer well above zero, or keeping it over the
    // pause would prove nothing.
    EXPECT_GT(timer, 0.3f);
    f.manager().SetGameState(InGameState::Pause);
    f.h.step(10);
    f.manager().SetGameState(InGameState::Play);
    EXPECT_EQ(f.control().State(), MoveState::KnockBack);
    EXPECT_FLOAT_EQ(f.control().timer, timer);
    // The first trigger comes from SetState above and the second from the resume, which enters the
    // state again.
    EXPECT_EQ(f.manager().player->getComponent<ls::Animator>()->triggerCount("Knock"), 2);
    EXPECT_FLOAT_EQ(f.control().moveSpeed, 2);
}

TEST(PlayerControl, TheBigStateChargesDownTheCentreForSevenSeconds) {
    // Stage 50 runs at 12, so the speed of 10 after the big state cannot be mistaken for the
    // stage's own.
    RunFixture f(test::onStage(50));
    f.start();
    f.clearItems();
    f.player().setPosition({3, 0, -100});
    f.placeItem(2, {3, 1, -96});
    ASSERT_TRUE(f.stepUntilState(MoveState::Big, 60));
    const double bigAt = f.h.engine.time().time();
    // The item was picked up in the lane at 3; entering the state moves the character to the
    // centre.
    EXPECT_FLOAT_EQ(f.player().position().x, 0);
    EXPECT_TRUE(f.control().isBigger);
    EXPECT_EQ(f.stats().Power(), 99999);
    EXPECT_EQ(f.stats().TotalPower(), 99999);
    EXPECT_EQ(f.h.engine.findAllWithTag("BigItem").size(), 0u);
    // These 2.5 s outlast the two seconds of growth but not the seven of the state, so the scale
    // is read at its full 3.
    f.h.step(150);
    const ls::Vec3 big = f.player().localScale();
    EXPECT_NEAR(big.x, 3, 0.01f);
    EXPECT_NEAR(big.y, 3, 0.01f);
    EXPECT_NEAR(big.z, 3, 0.01f);

    ASSERT_TRUE(f.stepUntilState(MoveState::Run, 60 * 10));
    EXPECT_NEAR(f.h.engine.time().time() - bigAt, 7.0, 0.05);
    EXPECT_FALSE(f.control().isBigger);
    const int basePower = f.h.records().playerStatInfo->Power();
    EXPECT_EQ(f.stats().Power(), basePower);
    EXPECT_EQ(f.stats().TotalPower(), 99999);    // until the next block
    EXPECT_FLOAT_EQ(f.control().moveSpeed, 10);  // not stage 50's 12
    EXPECT_TRUE(f.h.engine.log().contains("False"));
    // Shrinking also takes time, so the scale is read 2.5 s after the state has ended.
    f.h.step(150);
    EXPECT_LT(f.player().localScale().x, 1.2f);
}

// The big state's seven seconds and its growth run on the game's clock: a long pause in the middle
// neither spends the seconds nor grows the character, and the state goes on from where it stood.
TEST(PlayerControl, APauseStopsTheBigStatesClockAndItsGrowth) {
    RunFixture f;
    f.start();
    f.clearItems();
    // With no walls left, no contact can change the state or the power while the clock is being
    // measured.
    for (ls::GameObject* wall : f.walls()) f.h.engine.destroy(*wall);
    f.placeItem(2, {0, 1, -96});
    ASSERT_TRUE(f.stepUntilState(MoveState::Big, 60));
    f.h.step(30);  // half a second into the two seconds of growth
    const float grown = f.player().localScale().x;
    // The bounds make sure that growth has begun and is not finished; at either end a pause that
    // failed to stop it could go unnoticed.
    ASSERT_GT(grown, 1.05f);
    ASSERT_LT(grown, 2.9f);
    // The start is worked back from the 30 frames just stepped, which are 0.5 s.
    const double bigAt = f.h.engine.time().time() - 0.5;
    f.manager().SetGameState(InGameState::Pause);
    f.h.step(60 * 9);  // longer than the whole big state, on the wall's clock
    EXPECT_FLOAT_EQ(f.player().localScale().x, grown) << "no growth while paused";
    EXPECT_TRUE(f.control().isBigger) << "the pause spent none of the seven seconds";
    f.manager().SetGameState(InGameState::Play);
    ASSERT_TRUE(f.stepUntilState(MoveState::Run, 60 * 10));
    // Game time stands still at time scale 0, so the nine seconds of pause do not enter this
    // difference.
    EXPECT_NEAR(f.h.engine.time().time() - bigAt, 7.0, 0.1) << "seven seconds of game time in all";
}

// A pause and resume shortly before the big state ends, and a pause in the very frame it ends: either
// way the character ends up small again, with its base power, and never big for the rest of the run.
TEST(PlayerControl, PausesAroundTheEndOfTheBigStateLeaveTheCharacterSmall) {
    for (const bool inTheEndingFrame : {false, true}) {
        RunFixture f;
        f.start();
        f.clearItems();
        for (ls::GameObject* wall : f.walls()) f.h.engine.destroy(*wall);
        f.placeItem(2, {0, 1, -96});
        ASSERT_TRUE(f.stepUntilState(MoveState::Big, 60));
        const double bigAt = f.h.engine.time().time();
        if (inTheEndingFrame) {
            // The 7 s run out in a frame's routines, after its physics steps: pause before a step sees it.
            ASSERT_TRUE(f.h.stepUntil([&] { return !f.control().isBigger; }, 60 * 8));
            // The flag is already down while the state is still Big. A resume in this gap enters
            // Big again with its seven seconds spent, and must still find its way to Run.
            ASSERT_EQ(f.control().State(), MoveState::Big);
        } else {
            // The other case pauses with about 0.1 s left, so the countdown has to finish after
            // the resume.
            ASSERT_TRUE(f.h.stepUntil([&] { return f.h.engine.time().time() - bigAt >= 6.9; }, 60 * 8));
        }
        f.manager().SetGameState(InGameState::Pause);
        f.h.step(30);
        f.manager().SetGameState(InGameState::Play);
        ASSERT_TRUE(f.stepUntilState(MoveState::Run, 60)) << inTheEndingFrame;
        // Three seconds give the shrinking time to finish, and would also show a growth wrongly
        // started again by the resume.
        f.h.step(60 * 3);
        const char* when = inTheEndingFrame ? "pause in the ending frame" : "pause 0.1 s before the end";
        EXPECT_EQ(f.control().State(), MoveState::Run) << when;
        EXPECT_FALSE(f.control().isBigger) << when;
        EXPECT_NEAR(f.player().localScale().x, 1, 0.01f) << when;
        EXPECT_EQ(f.stats().Power(), f.h.records().playerStatInfo->Power()) << when;
        EXPECT_FLOAT_EQ(f.control().moveSpeed, 10) << when;
    }
}

TEST(PlayerControl, GameOverDriftsBackThenRests) {
    RunFixture f;
    f.start();
    f.clearItems();
    f.h.step(30);
    const float z = f.player().position().z;
    f.manager().SetGameState(InGameState::GameOver);
    EXPECT_EQ(f.control().State(), MoveState::GameOver);
    EXPECT_EQ(f.manager().player->getComponent<ls::Animator>()->triggerCount("Down"), 1);
    // Two seconds cover the whole drift of 2 units, so the position read next is the final one.
    f.h.step(120);
    const ls::Vec3 rest = f.player().position();
    EXPECT_NEAR(rest.z, z - 2, 0.1f);
    EXPECT_FLOAT_EQ(rest.y, 0.12f);
    // Another half second shows that the character really rests and is not still creeping back.
    f.h.step(30);
    EXPECT_EQ(f.player().position(), rest);
}

}  // namespace
