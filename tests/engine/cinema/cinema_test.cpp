/*
 * Runs a small scene frame by frame and checks where the main camera ends up. The brain copies
 * position and field of view from the active virtual camera with the highest priority, unless an
 * override is set. A CutscenePlayer drives that override shot by shot, then releases it and fires
 * onFinished. The tests count frames against shot lengths, so they depend on the fixed frame time
 * below.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/cinema/cinema_brain.hpp"
#include "engine/cinema/cutscene_player.hpp"
#include "engine/cinema/virtual_camera.hpp"
#include "engine/engine.hpp"

namespace {

// Sixteen frames make one second and eight make a shot of 0.5.
constexpr double kFrame = 0.0625;  // exact in binary: shot boundaries land on frames

void expectNear(ls::Vec3 a, ls::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A main camera with a brain, and three virtual cameras at x 10, 20 and 30 with fields of view 40,
// 50 and 60. All start at priority 0, so a test picks one by raising its priority.
struct Rig {
    ls::Engine engine;
    ls::GameObject* camera = nullptr;
    ls::CinemaBrain* brain = nullptr;
    std::vector<ls::VirtualCamera*> vcams;

    Rig() {
        engine.log().setEchoToStderr(false);
        camera = &engine.createObject("Main Camera");
        camera->addComponent<ls::Camera>();
        brain = &camera->addComponent<ls::CinemaBrain>();
        // Without a blend a change of priority is a cut, so one frame is enough to see the new
        // position.
        brain->defaultBlend = 0;
        for (int i = 0; i < 3; ++i) {
            auto& o = engine.createObject("Vcam" + std::to_string(i));
            o.transform().setPosition({float(10 * (i + 1)), 0, 0});
            auto& v = o.addComponent<ls::VirtualCamera>();
            v.priority = 0;
            v.fieldOfView = 40.0f + 10.0f * float(i);
            vcams.push_back(&v);
        }
    }
    ls::Vec3 at() const { return camera->transform().position(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
};

TEST(CinemaBrain, FollowsTheActiveCameraOfHighestPriorityOnlyWhileEnabled) {
    Rig r;
    r.vcams[1]->priority = 5;
    r.frames(1);
    expectNear(r.at(), {20, 0, 0});
    EXPECT_FLOAT_EQ(r.camera->getComponent<ls::Camera>()->fieldOfView, 50);

    r.vcams[1]->gameObject().setActive(false);  // an inactive camera never goes live
    r.vcams[2]->priority = 1;
    r.frames(1);
    expectNear(r.at(), {30, 0, 0});

    r.brain->setEnabled(false);
    // Moves the live camera while the brain is off: the main camera has to stay at x 30.
    r.vcams[2]->transform().setPosition({99, 0, 0});
    r.frames(2);
    expectNear(r.at(), {30, 0, 0});
}

TEST(CinemaBrain, BlendsEaseInAndOutFromWhereTheCameraIs) {
    Rig r;
    r.vcams[0]->priority = 1;
    r.frames(1);
    r.brain->setOverride(r.vcams[2], 1.0f);  // from x 10 to x 30 over one second
    r.frames(1);                             // the switching frame starts the blend
    expectNear(r.at(), {10, 0, 0});
    std::vector<float> xs;
    for (int i = 0; i < 16; ++i) {
        r.frames(1);
        xs.push_back(r.at().x);
    }
    // Slow, fast, slow: the first and last steps are small, the middle one large.
    const float first = xs[1] - xs[0], middle = xs[8] - xs[7], last = xs[15] - xs[14];
    EXPECT_LT(first, middle / 2);
    EXPECT_LT(last, middle / 2);
    // xs[7] is taken after eight blend frames, 0.5 of the 1 second, and xs[15] after all sixteen,
    // where the blend must land on 30 and be over.
    EXPECT_NEAR(xs[7], 20, 1e-3f);  // half time, half way
    EXPECT_FLOAT_EQ(xs[15], 30);
    EXPECT_FALSE(r.brain->blending());

    r.brain->clearOverride();
    r.frames(1);
    expectNear(r.at(), {10, 0, 0});  // back to the priority camera (default blend 0: a cut)
}

TEST(CutscenePlayer, PlaysItsShotsInOrderThenReleasesAndNotifiesOnce) {
    Rig r;
    auto& line = r.engine.createObject("TimeLine");
    // Switched off first, so that the brain and shots are in place before activation starts
    // playback.
    line.setActive(false);
    auto& player = line.addComponent<ls::CutscenePlayer>();
    player.brain = r.brain;
    player.shots = {{r.vcams[0], 0.5f, 0}, {r.vcams[1], 0.5f, 0}};
    int ended = 0;
    player.onFinished.bind([&] { ++ended; }, "ended");

    line.setActive(true);  // play on activation
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FLOAT_EQ(player.duration(), 1.0f);
    r.frames(1);
    expectNear(r.at(), {10, 0, 0});
    // Nine frames are 0.5625 s, past the first shot's 0.5.
    r.frames(8);
    expectNear(r.at(), {20, 0, 0});
    EXPECT_EQ(ended, 0);
    // Fifteen frames are 0.9375 s, just short of the full second; the sixteenth reaches it and
    // ends the scene.
    r.frames(6);
    EXPECT_EQ(ended, 0);
    r.frames(1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(r.brain->overrideCamera(), nullptr);
    r.frames(5);
    EXPECT_EQ(ended, 1);

    // Scaled time: a paused game holds the shot.
    player.play();
    r.engine.time().setTimeScale(0);
    // Forty frames would be 2.5 s, well beyond the scene's length, if the clock were not stopped.
    r.frames(40);
    EXPECT_TRUE(player.isPlaying());
    r.engine.time().setTimeScale(1);
    r.frames(16);
    EXPECT_EQ(ended, 2);
}

TEST(CutscenePlayer, DeactivatingStopsWithoutTheEndAndPlayOnAwakeOffWaitsForPlay) {
    Rig r;
    auto& line = r.engine.createObject("TimeLine");
    auto& player = line.addComponent<ls::CutscenePlayer>();
    player.shots = {{r.vcams[2], 1, 0}};  // the brain is found in the scene
    int ended = 0;
    player.onFinished.bind([&] { ++ended; }, "ended");
    // The object was active from the start, so playback begins with this frame, after the shots
    // were assigned.
    r.frames(1);
    EXPECT_EQ(r.brain->overrideCamera(), r.vcams[2]);

    line.setActive(false);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(r.brain->overrideCamera(), nullptr);
    player.playOnAwake = false;
    line.setActive(true);
    EXPECT_FALSE(player.isPlaying());
    // 1.875 s, longer than the one-second shot, so a scene that had wrongly started would have
    // ended by now.
    r.frames(30);
    EXPECT_EQ(ended, 0);

    // The end handler may switch the cut-scene's own object off.
    player.onFinished.clear();
    player.onFinished.bind(
        [&] {
            // Deactivating normally stops playback without the end event. Here it happens inside
            // that event, which must neither repeat nor be lost: 21 frames run past the one-second
            // shot and ended is still 1.
            line.setActive(false);
            ++ended;
        },
        "ended");
    player.play();
    r.frames(21);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(line.activeSelf());
}

}  // namespace
