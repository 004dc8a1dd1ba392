#include "game/run/touch.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/gesture.hpp"

namespace {

// Asks for a swipe in every physics step, as the running player does, and keeps what it got.
class SwipeReader : public ls::Behaviour<SwipeReader> {
  public:
    game::Touch* touch = nullptr;
    std::vector<float> swipes;  // x of each recognised swipe
    void fixedUpdate() override {
        if (const ls::Vec2 s = touch->Swipe(); s.x != 0 || s.y != 0) swipes.push_back(s.x);
    }
};

class TouchAt320Dpi : public ::testing::Test {
  protected:
    TouchAt320Dpi() {
        engine.log().setEchoToStderr(false);
        engine.input().setDpi(320);
        auto& o = engine.createObject("Touch");
        touch = &o.addComponent<game::Touch>();
        reader = &o.addComponent<SwipeReader>();
        reader->touch = touch;
    }
    // Plays a finger's gesture with frames of `dt`, then a few frames more for the last step.
    void play(ls::Gesture g, double dt = 1.0 / 60) {
        while (!g.done()) {
            g.advance(engine.input(), dt);
            engine.runFrame(dt);
        }
        for (int i = 0; i < 3; ++i) engine.runFrame(dt);
    }
    void drag(ls::Vec2 from, ls::Vec2 to) { play(ls::Gesture(0, from, to, 0.12)); }

    ls::Engine engine;
    game::Touch* touch = nullptr;
    SwipeReader* reader = nullptr;
};

struct SwipeCase {
    const char* name;
    ls::Vec2 travel;
    float expected;  // 0: no swipe
};

class TouchThreshold : public TouchAt320Dpi, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(TouchThreshold, RecognisesOnlyHorizontalTravelBeyondTheThreshold) {
    EXPECT_FLOAT_EQ(touch->swipeDistancePixels, 96);
    const ls::Vec2 from{300, 600};
    drag(from, from + GetParam().travel);
    const std::vector<float> expected =
        GetParam().expected == 0 ? std::vector<float>{} : std::vector<float>{GetParam().expected};
    EXPECT_EQ(reader->swipes, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchThreshold,
                         ::testing::Values(SwipeCase{"RightAndUp", {100, 40}, 1},
                                           SwipeCase{"ShortRight", {90, 0}, 0},
                                           SwipeCase{"LeftButMoreDown", {-100, -120}, 0},
                                           SwipeCase{"ExactlyTheThreshold", {96, 0}, 0},
                                           SwipeCase{"Left", {-150, 30}, -1},
                                           SwipeCase{"TieWithVertical", {120, 120}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchAt320Dpi, OnlyTheFirstTouchCountsAndTapIsTheFrameItBegins) {
    engine.input().touchDown(0, {100, 100});
    engine.input().touchDown(1, {100, 100});
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(touch->Tap());
    // The second finger travels far, the first does not move: no swipe.
    engine.input().touchMove(1, {600, 100});
    engine.runFrame(1.0 / 60);
    EXPECT_FALSE(touch->Tap());
    engine.input().touchUp(1, {600, 100});
    for (int i = 0; i < 3; ++i) engine.runFrame(1.0 / 60);
    EXPECT_TRUE(reader->swipes.empty());
    engine.input().touchUp(0, {400, 100});
    for (int i = 0; i < 3; ++i) engine.runFrame(1.0 / 60);
    EXPECT_EQ(reader->swipes, std::vector<float>{1});
    EXPECT_TRUE(engine.log().contains("(1.0, 0.0)"));
}

// A touch that begins while nobody reads swipes (the player mid lane change) and ends while the run
// reads them goes the way the finger went, not from the start of an older touch.
TEST_F(TouchAt320Dpi, ATouchWhoseStartWentUnreadGoesTheWayTheFingerWent) {
    drag({300, 600}, {300, 600});
    reader->setEnabled(false);
    engine.input().touchDown(0, {700, 600});
    engine.runFrame(1.0 / 60);
    engine.runFrame(1.0 / 60);
    reader->setEnabled(true);
    engine.input().touchUp(0, {500, 600});  // 200 pixels to the left, 200 right of the older start
    for (int i = 0; i < 3; ++i) engine.runFrame(1.0 / 60);
    EXPECT_EQ(reader->swipes, std::vector<float>{-1});
}

// While the game's clock stands (the pause window) no step reads touches; a drag made there does
// not wait for the resume to become a swipe.
TEST_F(TouchAt320Dpi, TouchesWhileTheClockStandsAreNotKeptForTheResume) {
    engine.time().setTimeScale(0);
    drag({300, 600}, {600, 600});
    engine.time().setTimeScale(1);
    for (int i = 0; i < 5; ++i) engine.runFrame(1.0 / 60);
    EXPECT_TRUE(reader->swipes.empty());
}

// Physics steps run every 0.02 s of game time; the display runs at its own rate, and a finger keeps
// neither clock. Every swipe counts once, the way it went, at every rate.
TEST_F(TouchAt320Dpi, EverySwipeCountsOnceAtEveryDisplayRate) {
    const double rates[] = {30, 60, 90, 120, 144, 240};
    const double durations[] = {0.02, 0.05, 0.1, 0.15, 0.2, 0.35};
    std::mt19937 rng(7);
    for (const bool jitter : {false, true}) {
        for (const double hz : rates) {
            reader->swipes.clear();
            std::vector<float> expected;
            std::uniform_real_distribution<double> shake(0.7, 1.3), where(0, 1);
            int n = 0;
            for (const double seconds : durations) {
                for (int k = 0; k < 4; ++k, ++n) {
                    const float dir = n % 3 == 0 ? -1.0f : 1.0f;
                    const ls::Vec2 from{360, 600};
                    ls::Gesture g(0, from, from + ls::Vec2{150 * dir, 10}, seconds, where(rng) / hz);
                    while (!g.done()) {
                        const double dt = (jitter ? shake(rng) : 1.0) / hz;
                        g.advance(engine.input(), dt);
                        engine.runFrame(dt);
                    }
                    expected.push_back(dir);
                    // A pause between swipes that lines up with nothing.
                    const int rest = 2 + int(where(rng) * 6);
                    for (int i = 0; i < rest; ++i) engine.runFrame((jitter ? shake(rng) : 1.0) / hz);
                }
            }
            EXPECT_EQ(reader->swipes, expected) << hz << " Hz" << (jitter ? " with jitter" : "");
        }
    }
}

}  // namespace
