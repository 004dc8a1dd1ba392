// Keys and controller buttons act through the game's own paths: a lane key is a swipe, the other keys
// press the shown button they stand for, and a lost focus pauses a run.
#include "game/controls/control_keys.hpp"

#include <gtest/gtest.h>

#include "../lobby/lobby_fixture.hpp"
#include "game/course/course_fixture.hpp"
#include "game/presentation/in_game_ui_manager.hpp"

namespace {

using game::InGameState;
using ls::Key;
using MoveState = game::PlayerControl::MoveState;

TEST(ControlKeys, LaneKeysChangeLaneExactlyAsASwipeWould) {
    test::RunFixture f;
    f.h.engine.input().keyDown(Key::Right);  // before the start: no swipe is read, nor a key
    f.h.step(10);
    f.start();
    f.clearItems();
    // Each pass starts in the lane the last one ended in: Right goes from 0 to 3, A back to 0,
    // PadLeft on to -3. The order of the pairs matters, since each expected x is one lane of 3
    // from the one before.
    for (const auto& [key, lane] : {std::pair{Key::Right, 3.0f}, {Key::A, 0.0f}, {Key::PadLeft, -3.0f}}) {
        f.h.engine.input().keyDown(key);
        // Three short frames, about 21 ms, start the lane change without finishing it, so the
        // state can still be caught as SideRun.
        f.h.step(3, 1.0 / 144);
        ASSERT_EQ(f.control().State(), MoveState::SideRun);
        f.h.engine.input().keyDown(Key::Right);  // mid lane change: ignored, as a swipe is
        ASSERT_TRUE(f.stepUntilState(MoveState::Run, 120));
        EXPECT_NEAR(f.player().position().x, lane, 0.15f);
    }
    // Both texts must turn up in the log, so the keys are seen to take the path that logs a swipe,
    // with left as (-1.0, 0.0).
    EXPECT_TRUE(f.h.engine.log().contains("스와이프"));
    EXPECT_TRUE(f.h.engine.log().contains("(-1.0, 0.0)"));
}

TEST(ControlKeys, EscapePausesAndResumesAndEnterStartsTheRun) {
    test::RunFixture f;
    ASSERT_EQ(f.manager().GameState(), InGameState::Tutorial);
    f.h.engine.input().keyDown(Key::Enter);
    f.h.step(1);
    EXPECT_EQ(f.manager().GameState(), InGameState::Start);

    // Each key is pressed twice: the first press stops game time, and the second must be read
    // although the time scale is 0. Resuming leads to Play, even where the run was paused from
    // Start.
    for (Key key : {Key::Escape, Key::P, Key::PadStart}) {
        f.h.engine.input().keyDown(key);
        f.h.step(1);
        EXPECT_EQ(f.manager().GameState(), InGameState::Pause);
        EXPECT_EQ(f.h.engine.time().timeScale(), 0);
        EXPECT_TRUE(f.h.ui().pauseUI->activeInHierarchy());
        f.h.engine.input().keyDown(key);
        f.h.step(1);
        EXPECT_EQ(f.manager().GameState(), InGameState::Play);
        EXPECT_EQ(f.h.engine.time().timeScale(), 1);
    }
}

TEST(ControlKeys, LosingFocusPausesARun) {
    test::RunFixture f;
    f.start();
    f.h.engine.input().focusLost();
    f.h.step(1);
    EXPECT_EQ(f.manager().GameState(), InGameState::Pause);
    EXPECT_TRUE(f.h.ui().pauseUI->activeInHierarchy());
}

class LobbyKeys : public test::LobbyFixture {
  protected:
    bool shown(const char* window) {
        // A window that find does not return counts as not shown, so a null is not dereferenced.
        ls::GameObject* o = engine().find(window);
        return o && o->activeInHierarchy();
    }
    void key(Key k) {
        engine().input().keyDown(k);
        step();
    }
};

TEST_F(LobbyKeys, EscapeGoesBackAndEnterStartsAndFocusLossChangesNothing) {
    // With the start window open, neither a lost focus nor Escape may close it or stop time.
    engine().input().focusLost();
    key(Key::Escape);
    EXPECT_TRUE(shown("StartWindow"));
    EXPECT_EQ(engine().time().timeScale(), 1);

    press("OptionButton");
    ASSERT_TRUE(shown("OptionWindow"));
    key(Key::Escape);
    EXPECT_TRUE(shown("StartWindow"));
    EXPECT_FALSE(shown("OptionWindow"));

    key(Key::Space);  // START
    step(2);
    EXPECT_EQ(sceneName(), "StageSelectScene");
    key(Key::PadB);  // BACK
    step(2);
    EXPECT_EQ(sceneName(), "LobbyScene");
}

}  // namespace
