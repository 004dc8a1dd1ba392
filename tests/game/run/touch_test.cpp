#include "game/run/touch.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"

namespace {

struct SwipeCase {
    const char* name;
    ls::Vec2 travel;
    ls::Vec2 expected;
};

class TouchAt320Dpi : public ::testing::TestWithParam<SwipeCase> {
  protected:
    TouchAt320Dpi() {
        engine.log().setEchoToStderr(false);
        engine.input().setDpi(320);
        touch = &engine.createObject("Touch").addComponent<game::Touch>();
    }
    // Down in one frame, up in the next; Swipe is asked in both, as the running player does.
    ls::Vec2 swipe(int finger, ls::Vec2 from, ls::Vec2 to) {
        engine.input().touchDown(finger, from);
        engine.runFrame(1.0 / 60);
        EXPECT_EQ(touch->Swipe(), (ls::Vec2{0, 0}));
        engine.input().touchUp(finger, to);
        engine.runFrame(1.0 / 60);
        return touch->Swipe();
    }
    ls::Engine engine;
    game::Touch* touch = nullptr;
};

TEST_P(TouchAt320Dpi, RecognisesOnlyHorizontalTravelBeyondTheThreshold) {
    EXPECT_FLOAT_EQ(touch->swipeDistancePixels, 96);
    const ls::Vec2 from{300, 600};
    EXPECT_EQ(swipe(0, from, from + GetParam().travel), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchAt320Dpi,
                         ::testing::Values(SwipeCase{"RightAndUp", {100, 40}, {1, 0}},
                                           SwipeCase{"ShortRight", {90, 0}, {0, 0}},
                                           SwipeCase{"LeftButMoreDown", {-100, -120}, {0, 0}},
                                           SwipeCase{"ExactlyTheThreshold", {96, 0}, {0, 0}},
                                           SwipeCase{"Left", {-150, 30}, {-1, 0}},
                                           SwipeCase{"TieWithVertical", {120, 120}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchAt320Dpi, OnlyTheFirstTouchCountsAndTapIsTheFrameItBegins) {
    engine.input().touchDown(0, {100, 100});
    engine.input().touchDown(1, {100, 100});
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(touch->Tap());
    touch->Swipe();
    // The second finger travels far, the first does not move: no swipe.
    engine.input().touchMove(1, {600, 100});
    engine.runFrame(1.0 / 60);
    EXPECT_FALSE(touch->Tap());
    engine.input().touchUp(1, {600, 100});
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(touch->Swipe(), (ls::Vec2{0, 0}));
    engine.input().touchUp(0, {400, 100});
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(touch->Swipe(), (ls::Vec2{1, 0}));
    EXPECT_TRUE(engine.log().contains("(1.0, 0.0)"));
}

TEST_F(TouchAt320Dpi, AnUnobservedStartMeasuresFromThePreviousOne) {
    EXPECT_EQ(swipe(0, {300, 600}, {300, 600}), (ls::Vec2{0, 0}));
    // This touch begins unseen (no Swipe call in its first frame): its travel counts from (300, 600).
    engine.input().touchDown(0, {500, 600});
    engine.runFrame(1.0 / 60);
    engine.input().touchUp(0, {500, 600});
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(touch->Swipe(), (ls::Vec2{1, 0}));
}

}  // namespace
