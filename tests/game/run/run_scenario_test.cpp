// Whole runs: from the start to the finish line, the bonus run and the stop, and the clear booking.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animator.hpp"
#include "engine/fracture/fracture.hpp"
#include "engine/particle_effect.hpp"
#include "game/course/bonus_wall.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/player_collision.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_system.hpp"
#include "game/run/player_effect.hpp"
#include "game/run/run_events.hpp"

namespace {

using game::InGameState;
using MoveState = game::PlayerControl::MoveState;
using test::RunFixture;

// Stage and level together decide how a run goes: level 300 on stage 1 breaks every wall, while
// level 1 on stage 300 runs out of hit points.
test::HarnessOptions run(int stage, int level, std::uint64_t seed) {
    test::HarnessOptions o = test::onStage(stage, seed);
    o.level = level;
    return o;
}

// Runs straight down the centre lane to the finish line; returns the best combo seen there.
int runToTheFinish(RunFixture& f) {
    // Stays -1 when the run ends without entering Bonus, a value no real combo can have.
    int bestAtFinish = -1;
    // The combo is read at the moment of the state change, before the bonus run goes on. The
    // handler writes to a local, so the subscription must not outlive this function.
    auto heard = f.h.context.events.on<game::StateChanged>([&](const game::StateChanged& e) {
        if (e.state == InGameState::Bonus) bestAtFinish = f.score().MaxCombo();
    });
    f.start();
    // The run itself is the Start state, so a game over ends the wait as well as the finish line
    // does. Callers that need the bonus run have to check for it.
    EXPECT_TRUE(f.h.stepUntil([&] { return f.manager().GameState() != InGameState::Start; }, 60 * 90));
    return bestAtFinish;
}

TEST(RunScenario, TheFinishLineEntersBonusWithOneBonusWallPerBestCombo) {
    const std::tuple<int, int, std::uint64_t> cases[] = {{1, 300, 1}, {1, 1, 2}, {31, 40, 3}, {181, 300, 4}};
    for (auto [stage, level, seed] : cases) {
        RunFixture f(run(stage, level, seed));
        const int best = runToTheFinish(f);
        ASSERT_EQ(f.manager().GameState(), InGameState::Bonus) << "stage " << stage << " level " << level;
        EXPECT_EQ(f.score().BonusCount(), best);
        EXPECT_EQ(f.control().State(), MoveState::ClearMove);
        // Weaker characters can be knocked back, which ends a streak, so only level 300 ties the
        // best combo to the number of walls.
        if (level == 300) {
            EXPECT_EQ(best, f.course().wallCount) << "every block breaks at level 300";
        }
    }
}

TEST(RunScenario, TheBonusRunSmashesBestComboWallsThenStops) {
    RunFixture f(run(1, 300, 5));
    const int best = runToTheFinish(f);
    // The fixed number guards the comparisons below, which would also hold for a course with
    // hardly any walls.
    ASSERT_EQ(best, 10);
    // The aura lights for the walk to the bonus stretch and lasts through the bonus run.
    auto& fx = *f.manager().player->getComponent<game::PlayerEffect>();
    ASSERT_NE(fx.finishAuraEffect, nullptr);
    EXPECT_TRUE(fx.finishAuraEffect->isPlaying());
    ASSERT_TRUE(f.stepUntilState(MoveState::End, 60 * 10));
    EXPECT_TRUE(f.control().IsBonusRun());
    ASSERT_NE(fx.finishAuraEffect, nullptr);
    EXPECT_TRUE(fx.finishAuraEffect->isPlaying());
    // The character stands until the first finish cut-scene has ended (the camera rig ends it, or
    // this test does after two seconds).
    const ls::Vec3 standing = f.player().position();
    for (int i = 0; i < 120 && !f.manager().playerFinishTrigger; ++i) {
        f.h.step(1);
        // The trigger may be set during the step just taken, and from then on the character is
        // free to move, so it is checked again before the position.
        if (!f.manager().playerFinishTrigger) {
            EXPECT_EQ(f.player().position(), standing);
        }
    }
    f.manager().playerFinishTrigger = true;
    auto* animator = f.manager().player->getComponent<ls::Animator>();
    // The walls of the course may have counted punches already, so only the difference belongs to
    // the bonus run.
    const int punchesBefore = animator->triggerCount("Punch");
    int smashed = 0;
    auto heard = f.h.context.events.on<game::ContactHandled>([&](const game::ContactHandled& c) {
        if (c.tag == "BonusWall") ++smashed;
    });
    // The count falls to zero with the last bonus wall, so the position read next is where the
    // final walk begins.
    ASSERT_TRUE(f.h.stepUntil([&] { return f.score().BonusCount() == 0; }, 60 * 20));
    const ls::Vec3 lastHit = f.player().position();
    EXPECT_EQ(animator->triggerCount("Punch") - punchesBefore, best) << "one punch a bonus wall";
    f.h.step(10);
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 5) << "the final steps walk, not run";
    ASSERT_TRUE(f.stepUntilState(MoveState::Idle, 60 * 5));
    EXPECT_EQ(f.control().BeforeState(), MoveState::End);
    // The final walk covers 5 units from the last hit before the character comes to rest.
    EXPECT_NEAR(f.player().position().z - lastHit.z, 5, 0.5f);
    EXPECT_FALSE(f.control().IsBonusRun());
    EXPECT_EQ(fx.finishAuraEffect, nullptr) << "the final walk takes the aura away";
    EXPECT_EQ(f.h.engine.find("FinishAuraEffect"), nullptr);
    // The subscription ends here, with the character at rest, so the count compared next is final.
    heard.reset();
    EXPECT_EQ(smashed, best);
    // The walls hit last are still there (they go 2.5 s after the hit), shattered.
    auto left = f.course().placedBonusStage()->getComponentsInChildren<game::BonusWall>();
    ASSERT_FALSE(left.empty());
    EXPECT_TRUE(left.back()->getComponent<ls::Fracture>()->broken());
    // The earliest walls were hit more than 2.5 s ago and are gone, so fewer than ten remain.
    EXPECT_LT(left.size(), std::size_t(best));
    std::vector<ls::GameObject*> standingWalls;
    for (game::BonusWall* w : left) standingWalls.push_back(&w->gameObject());
    // Both lists must name the same walls in the same order; a destroyed wall still listed would
    // be a dangling pointer.
    EXPECT_EQ(f.course().placedBonusWalls(), standingWalls) << "a wall leaves the course's list as it goes";
    const ls::Vec3 rest = f.player().position();
    f.h.step(60);
    EXPECT_EQ(f.player().position(), rest);
    EXPECT_FLOAT_EQ(f.control().moveSpeed, 0);
}

// A run whose bonus-wall count is already spent when the cut-scene ends must still come to rest.
TEST(RunScenario, ASpentBonusCountStillEndsTheRun) {
    RunFixture f(run(1, 300, 6));
    f.start();
    f.clearItems();
    f.h.swipeRight();  // curPos now holds a position near the start of the course
    ASSERT_TRUE(f.stepUntilState(MoveState::Run, 120));
    runToTheFinish(f);
    ASSERT_TRUE(f.stepUntilState(MoveState::End, 60 * 10));
    // The count is zeroed before the trigger lets the character go, so no last hit marks the start
    // of the final walk, and the old curPos lies far behind.
    f.score().SetBonusCount(0);
    f.manager().playerFinishTrigger = true;
    ASSERT_TRUE(f.stepUntilState(MoveState::Idle, 60 * 5));
}

TEST(RunScenario, ClearBookingPaysUnlocksRecordsAndSaves) {
    RunFixture f(run(1, 300, 7));
    runToTheFinish(f);
    game::GameManager& gm = f.h.records();
    const int goldBefore = gm.playerStatInfo->Gold();
    const int limitBefore = gm.mapStageInfo->LimitStageLv();
    // One record is set below what this run scores and the other above its combo of 10, so the
    // booking must replace the first and keep the second.
    gm.highstScoreInfo = 0;
    gm.maxComboInfo = 100;
    // The booking is called directly, so the payment does not depend on the bonus run being played
    // out.
    f.manager().GameClear2();
    // Level 300 breaks all ten walls of stage 1 in one streak, and the stage's clear gold is paid
    // once for each.
    EXPECT_EQ(f.score().Coin(), gm.mapStageInfo->ClearGold() * 10);
    EXPECT_EQ(gm.playerStatInfo->Gold(), goldBefore + f.score().Coin());
    // Clearing stage 1 unlocks stage 2 only if stage 1 was the limit; a higher limit stays as it
    // is.
    EXPECT_EQ(gm.mapStageInfo->LimitStageLv(), limitBefore == 1 ? 2 : limitBefore);
    EXPECT_EQ(gm.highstScoreInfo, f.score().ScorePoint());
    EXPECT_EQ(gm.maxComboInfo, 100);
    EXPECT_GE(gm.clearStageInfo, gm.mapStageInfo->LimitStageLv());
    // Loading waits for the background writer, so the gold compared is that of the finished save.
    auto saved = game::SaveSystem::LoadData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gold, gm.playerStatInfo->Gold());
}

TEST(RunScenario, ExhaustedHitPointsEndInGameOver) {
    RunFixture f(run(300, 1, 8));
    f.start();
    ASSERT_TRUE(f.h.stepUntil([&] { return f.manager().GameState() == InGameState::GameOver; }, 60 * 60));
    // Hit points stop at exactly zero, even if the last blow takes more than was left.
    EXPECT_EQ(f.stats().CurrentHp(), 0);
    EXPECT_EQ(f.control().State(), MoveState::GameOver);
    // The blow that ends the run also ends the streak.
    EXPECT_EQ(f.score().CurCombo(), 0);
}

}  // namespace
