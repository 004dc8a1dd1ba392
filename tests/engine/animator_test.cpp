// The animator's cycle clock: it advances by the named float parameter each frame, following the
// parameter's value and its name as they change, and a copy reads its own parameters.
#include <gtest/gtest.h>

#include "engine/animator.hpp"
#include "engine/engine.hpp"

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
