// The animator's cycle clock: it advances by the named float parameter each frame, following the
// parameter's value and its name as they change, and a copy reads its own parameters.
#include <gtest/gtest.h>

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/particle_effect.hpp"

using namespace ls;

TEST(Animator, CycleFollowsTheNamedParameterAndItsChanges) {
    Engine engine;
    auto& a = engine.createObject("figure").addComponent<Animator>();
    a.cycleRate = 1;
    a.cycleParameter = "Speed";
    const auto step = [&] {
        const double before = a.cyclePhase();
        engine.runFrame(0.25);
        return a.cyclePhase() - before;
    };
    step();                         // start
    EXPECT_DOUBLE_EQ(step(), 0.0);  // no such parameter yet
    a.setFloat("Speed", 2);
    EXPECT_DOUBLE_EQ(step(), 0.5);
    a.setFloat("Speed", 4);
    a.setFloat("Other", 8);  // a new entry elsewhere in the map
    EXPECT_DOUBLE_EQ(step(), 1.0);
    a.cycleParameter = "Other";
    EXPECT_DOUBLE_EQ(step(), 2.0);
    a.cycleParameter = "Missing";
    EXPECT_DOUBLE_EQ(step(), 0.0);
    a.cycleParameter = "Speed";
    EXPECT_DOUBLE_EQ(step(), 1.0);

    // A copy (as instantiate makes) moves by its own values, not the original's.
    GameObject& copy = engine.instantiate(a.gameObject());
    auto* b = copy.getComponent<Animator>();
    ASSERT_NE(b, nullptr);
    engine.runFrame(0.25);  // the copy starts
    b->setFloat("Speed", 40);
    a.setFloat("Speed", 0);
    const double bBefore = b->cyclePhase();
    const double aBefore = a.cyclePhase();
    engine.runFrame(0.25);
    EXPECT_DOUBLE_EQ(b->cyclePhase() - bBefore, 10.0);
    EXPECT_DOUBLE_EQ(a.cyclePhase() - aBefore, 0.0);
}

// A paused game (time scale 0) holds everything that moves with the game: the figure's cycle, the age of
// its last gesture and a one-shot effect's emission, however long the pause lasts on the wall's clock.
TEST(GameClock, APauseHoldsTheFiguresCycleItsGestureAndAnEffectsEmission) {
    Engine engine;
    GameObject& figure = engine.createObject("figure");
    auto& a = figure.addComponent<Animator>();
    a.cycleRate = 1;
    a.cycleParameter = "Speed";
    a.setFloat("Speed", 2);
    auto& burst = figure.addComponent<ParticleEffect>();
    burst.duration = 0.5f;
    engine.runFrame(0.1);  // start
    a.setTrigger("Punch");
    burst.play();
    engine.runFrame(0.1);
    const double phase = a.cyclePhase();
    const double age = a.lastTriggerAge();
    ASSERT_TRUE(burst.isPlaying());

    engine.time().setTimeScale(0);
    for (int i = 0; i < 60; ++i) engine.runFrame(0.1);  // six seconds paused
    EXPECT_DOUBLE_EQ(a.cyclePhase(), phase);
    EXPECT_DOUBLE_EQ(a.lastTriggerAge(), age);
    EXPECT_TRUE(burst.isPlaying()) << "the burst's half second did not run out during the pause";

    engine.time().setTimeScale(1);
    engine.runFrame(0.1);
    EXPECT_GT(a.cyclePhase(), phase);
    // After the pause the game's clock is six seconds behind the wall's: what starts now is timed on it.
    a.setTrigger("Punch");
    EXPECT_NEAR(a.lastTriggerAge(), 0, 1e-9);
    burst.play();
    engine.runFrame(0.1);
    EXPECT_TRUE(burst.isPlaying());
    for (int i = 0; i < 5; ++i) engine.runFrame(0.1);
    EXPECT_FALSE(burst.isPlaying()) << "half a second of game time";
    burst.play();
    burst.stop();
    EXPECT_DOUBLE_EQ(burst.stopTime(), engine.time().time());
}
