/*
 * Reads the lobby veil's opacity at chosen frames to check that it covers an opening scene, dips
 * for a new window, stays clear when nothing changes, and lets a press through.
 */
#include "game/presentation/screen_fade.hpp"

#include "engine/ui/image.hpp"
#include "game/lobby/lobby_fixture.hpp"

namespace {

class ScreenFadeTest : public test::LobbyFixture {
  protected:
    game::ScreenFade& fade() { return component<game::ScreenFade>("FadeCanvas"); }
};

TEST_F(ScreenFadeTest, AScenesOpensUnderAVeilThatClearsAndDipsWhenAWindowChanges) {
    EXPECT_GT(fade().opacity(), 0.8f) << "the lobby has just opened";
    EXPECT_EQ(fade().veil->color.a, fade().opacity());
    // The fade must be over within these 30 frames and end at exactly 0, as the comparison has no
    // tolerance.
    step(30);
    EXPECT_EQ(fade().opacity(), 0);
    EXPECT_EQ(fade().veil->color.a, 0);

    press("OptionButton");
    step();
    EXPECT_GT(fade().opacity(), 0.3f) << "the option window came up";
    step(20);
    EXPECT_EQ(fade().opacity(), 0);

    step(30);
    EXPECT_EQ(fade().opacity(), 0) << "nothing changed: no dip";
}

TEST_F(ScreenFadeTest, TheVeilTakesNoPressAndAPressClearsIt) {
    launch();
    ASSERT_GT(fade().opacity(), 0.8f);
    const ls::Vec2 at = fingerDown("StartButton");  // reaches the button through the veil
    EXPECT_EQ(fade().opacity(), 0);
    fingerUp(at);
    EXPECT_EQ(sceneName(), "StageSelectScene");
    step();
    EXPECT_GT(fade().opacity(), 0.8f) << "the stage select opens under its own veil";
}

}  // namespace
