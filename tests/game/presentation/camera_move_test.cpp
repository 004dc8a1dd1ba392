/*
 * Checks where the camera rig puts the view in each phase of a run: fixed behind the player, eased
 * while the player is big, handed to a cut-scene at the finish, then eased towards a front view.
 * Running starts a run, and the tests change the rig's state or the player's flags and compare
 * positions frame by frame. The CinemaBrain's enabled flag tells who moves the camera: it is off
 * while the rig places it and on during the cut-scenes. Expected positions use the player's place
 * after the step, as the player moves in the same frame.
 */
#include "game/presentation/camera_move.hpp"
#include "game/run/player_control.hpp"

#include <gtest/gtest.h>

#include "engine/audio_source.hpp"
#include "engine/cinema/cinema_brain.hpp"
#include "engine/cinema/cutscene_player.hpp"
#include "support/camera_view.hpp"
#include "support/game_harness.hpp"

namespace {

using game::CameraMove;
using game::InGameState;
using test::GameHarness;

void expectNear(ls::Vec3 a, ls::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Running : GameHarness {
    // The first step comes before the state change, so the scene's objects are up when the run
    // starts; the five after it let the run settle.
    Running() {
        step();
        manager().SetGameState(InGameState::Start);
        step(5);
    }
    ls::Transform& cam() { return manager().camera->transform(); }
    ls::Vec3 playerAt() { return player().transform().position(); }
    game::PlayerControl& control() { return *player().getComponent<game::PlayerControl>(); }
    ls::CinemaBrain& brain() { return *manager().camera->getComponent<ls::CinemaBrain>(); }
};

TEST(CameraMove, FollowsExactlyWhileRunningEasesWhileBigAndSnapsBack) {
    Running s;
    for (int i = 0; i < 20; ++i) {
        s.step();
        // Exact equality, because the running view is set outright from the player's position and
        // not eased.
        EXPECT_EQ(s.cam().position(), s.playerAt() + ls::Vec3(0, 6, -4.5f));
        EXPECT_LT(ls::angleBetween(s.cam().rotation(), ls::Quat::euler(30, 0, 0)), 0.01f);
    }
    EXPECT_FALSE(s.brain().enabled());

    s.control().isBigger = true;
    for (int i = 0; i < 5; ++i) {
        const ls::Vec3 before = s.cam().position();
        s.step();
        const ls::Vec3 goal = s.playerAt() + ls::Vec3(0, 10, -5.5f);
        // Each frame closes 3 * dt of the gap, 5% at 60 frames a second, measured to the goal of
        // the same frame.
        expectNear(s.cam().position(), before + (goal - before) * (3.0f / 60.0f));
    }
    // 3 * 0.5 s gives 1.5, which has to be held at 1; otherwise the camera would overshoot the
    // goal by half the gap.
    s.step(1, 0.5);  // a very long frame arrives at once
    expectNear(s.cam().position(), s.playerAt() + ls::Vec3(0, 10, -5.5f));

    s.control().isBigger = false;
    s.step();
    EXPECT_EQ(s.cam().position(), s.playerAt() + ls::Vec3(0, 6, -4.5f));
}

// The view eases on the game's clock: under the pause panel it stands where the pause found it.
TEST(CameraMove, APauseWhileBigHoldsTheEasingView) {
    Running s;
    s.control().isBigger = true;
    // Three frames leave the easing unfinished: at 5% a frame, 0.95 cubed or about 86% of the
    // height to gain is still open, so a view that went on moving would show.
    s.step(3);
    s.manager().SetGameState(InGameState::Pause);
    s.step();
    const ls::Vec3 held = s.cam().position();
    s.step(60);
    expectNear(s.cam().position(), held);
    s.manager().SetGameState(InGameState::Play);
    s.step();
    EXPECT_GT(ls::distance(s.cam().position(), held), 1e-3f) << "the easing goes on after the pause";
}

TEST(CameraMove, VirtualCamerasRideAlongAndTheStatPanelFloatsAboveThePlayer) {
    Running s;
    s.step();
    auto& rig = s.rig();
    // Must hold before the entries are indexed below.
    ASSERT_EQ(rig.virtualCam.size(), 3u);
    expectNear(rig.virtualCam[0]->position(), s.playerAt() + ls::Vec3(1, 3.3f, 3.3f));
    expectNear(rig.virtualCam[2]->position(), s.playerAt() + ls::Vec3(5.6f, 7.3f, 13));
    EXPECT_LT(ls::angleBetween(rig.virtualCam[1]->rotation(), ls::Quat::euler(38.5f, -135, -3.9f)), 0.1f);
    expectNear(rig.statsPos->position(), s.playerAt() + ls::Vec3(0, 1, -0.5f));

    rig.SetCameraState(CameraMove::State::InLoad);  // only stores it
    EXPECT_FALSE(s.brain().enabled());

    rig.SetCameraState(CameraMove::State::Ending);
    // In the Ending state the virtual cameras stop riding along, while the stat panel still
    // follows the player.
    const ls::Vec3 frozen = rig.virtualCam[0]->position();
    s.step(10);
    EXPECT_EQ(rig.virtualCam[0]->position(), frozen);
    expectNear(rig.statsPos->position(), s.playerAt() + ls::Vec3(0, 1, -0.5f));
}

TEST(CameraMove, TheFirstCutsceneReleasesTheFinishRunTheEndingSetsClear) {
    Running s;
    auto& rig = s.rig();
    auto& first = *rig.timeLine->getComponent<ls::CutscenePlayer>();
    EXPECT_FALSE(rig.timeLine->activeSelf());
    EXPECT_FALSE(rig.timeLine2->activeSelf());

    const double started = s.engine.time().time();
    rig.SetCameraState(CameraMove::State::FinishLoad);
    EXPECT_TRUE(s.brain().enabled());
    EXPECT_TRUE(rig.timeLine->activeSelf());
    EXPECT_TRUE(first.isPlaying());
    EXPECT_NEAR(first.duration(), 3.0f, 0.01f);
    s.step(60);
    // Must not restart the cut-scene. A restart one second in would bring the trigger at about 4
    // s, still inside the 200 frames allowed below, and the check of the elapsed time would catch
    // it.
    rig.SetCameraState(CameraMove::State::FinishLoad);  // a pause and resume during the walk repeats it
    EXPECT_TRUE(first.isPlaying());
    EXPECT_FALSE(s.manager().playerFinishTrigger);
    ASSERT_TRUE(s.stepUntil([&] { return s.manager().playerFinishTrigger; }, 200));
    EXPECT_NEAR(s.engine.time().time() - started, 3.0, 0.05);
    EXPECT_FALSE(rig.timeLine->activeSelf());
    EXPECT_FALSE(s.brain().enabled());
    EXPECT_EQ(s.manager().GameState(), InGameState::Start);

    // The finish run: the rig eases towards the front view.
    const ls::Vec3 before = s.manager().camera->transform().position();
    s.step();
    const ls::Vec3 goal = s.playerAt() + ls::Vec3(6, 10, 23);
    expectNear(s.manager().camera->transform().position(), before + (goal - before) * (3.0f / 60.0f), 1e-3f);

    rig.SetCameraState(CameraMove::State::Ending);
    auto& ending = *rig.timeLine2->getComponent<ls::CutscenePlayer>();
    EXPECT_NEAR(ending.duration(), 2.5f, 0.01f);
    // 140 frames are about 2.33 s of the 2.5 s, so Clear must not have come yet; it is due some
    // ten frames later.
    s.step(140);
    EXPECT_NE(s.manager().GameState(), InGameState::Clear);
    ASSERT_TRUE(s.stepUntil([&] { return s.manager().GameState() == InGameState::Clear; }, 30));
    EXPECT_FALSE(rig.timeLine2->activeSelf());
    // Unlike after the first cut-scene, the brain stays on, so the rig does not take the camera
    // back.
    EXPECT_TRUE(s.brain().enabled());
    EXPECT_TRUE(s.ui().gameClearUI->activeSelf());  // no ad loaded: booked at once
}

// The finish cut-scene happens to end facing the way the finish placement turns to, so the whole
// finish run shows only that the view is kept. From the running view, with no cut-scene in between,
// the placement alone must bring the player into view within a second and keep them there.
TEST(CameraMove, TheFinishPlacementTurnsFromTheRunningViewToThePlayer) {
    Running s;
    auto& rig = s.rig();
    auto body = [&] { return s.playerAt() + ls::Vec3(0, 1, 0); };
    ASSERT_TRUE(test::inView(*s.manager().camera, body()));
    // Has to be cleared before the state is set, since FinishLoad is what would start the
    // cut-scene.
    rig.timeLine = nullptr;
    rig.SetCameraState(CameraMove::State::FinishLoad);
    s.step(60);
    int outOfView = 0;
    for (int i = 0; i < 120; ++i) {
        s.step();
        // Adds 1 for each frame in which the point one unit above the player's position is out of
        // view.
        outOfView += !test::inView(*s.manager().camera, body());
    }
    EXPECT_EQ(outOfView, 0);
}

}  // namespace
