// Timed routines: scaled and real-time waits, stopping, and ending with their object.
#include <gtest/gtest.h>

#include "engine/engine.hpp"

using namespace ls;

namespace {

// Runs coroutines on a component and checks when the engine resumes, holds or ends them. Each
// counter rises just after its wait returns, so its value tells how far a routine has got. The
// fixture's frames() advances the engine in 0.1 s frames, which is what turns waits into frame
// counts.
class Waiter : public Behaviour<Waiter> {
  public:
    int scaledDone = 0, realDone = 0, steps = 0;
    Routine scaled(double s) {
        co_await waitSeconds(s);
        ++scaledDone;
    }
    Routine real(double s) {
        co_await waitRealtime(s);
        ++realDone;
    }
    Routine counting() {
        for (;;) {
            ++steps;
            co_await nextFrame();
        }
    }
};

class Routines : public ::testing::Test {
  protected:
    Engine engine;
    Waiter& w = engine.createObject("w").addComponent<Waiter>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(0.1);
    }
};

TEST_F(Routines, StartingRunsUpToTheFirstWait) {
    auto h = w.startRoutine(w.counting());
    EXPECT_EQ(w.steps, 1);
    EXPECT_TRUE(h.running());
    frames(2);
    EXPECT_EQ(w.steps, 3);
}

// Fifteen frames are 1.5 s of real time but no scaled time, so the real-time wait of 1 s ends and
// the scaled one has its full second left: nine frames are too few, the tenth ends it.
TEST_F(Routines, ScaledWaitHeldByTimeScaleZeroWhileRealtimeGoesOn) {
    w.startRoutine(w.scaled(1.0));
    w.startRoutine(w.real(1.0));
    engine.time().setTimeScale(0);
    frames(15);
    EXPECT_EQ(w.scaledDone, 0);
    EXPECT_EQ(w.realDone, 1);
    engine.time().setTimeScale(1);
    frames(9);
    EXPECT_EQ(w.scaledDone, 0);
    frames(1);
    EXPECT_EQ(w.scaledDone, 1);
}

TEST_F(Routines, StopByHandleAndStopAgainIsHarmless) {
    auto h = w.startRoutine(w.counting());
    frames(1);
    h.stop();
    frames(3);
    EXPECT_EQ(w.steps, 2);
    EXPECT_FALSE(h.running());
    h.stop();
    RoutineHandle empty;
    empty.stop();
}

TEST_F(Routines, DeactivationAndDestructionEndRoutines) {
    auto h = w.startRoutine(w.counting());
    w.gameObject().setActive(false);
    frames(2);
    EXPECT_EQ(w.steps, 1);
    EXPECT_FALSE(h.running());
    w.gameObject().setActive(true);
    auto h2 = w.startRoutine(w.counting());
    engine.destroy(w.gameObject());
    // The handle already reads as ended here, before another frame runs.
    EXPECT_FALSE(h2.running());
    frames(2);
    EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace
