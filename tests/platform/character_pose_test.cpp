/*
 * Checks the mapping from limb names to body parts and the angles that CharacterPose::compute
 * derives from a PoseInput. The pose comes from speed and cycle phase for running, and from a
 * gesture with the time since its trigger for punches, staggers and falls.
 */
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/character_pose.hpp"

namespace ls::platform {
namespace {

TEST(CharacterPose, LimbsAreFoundByName) {
    const std::pair<const char*, BodyPart> cases[] = {
        {"ArmL", BodyPart::ArmLeft},  {"ArmR", BodyPart::ArmRight},    {"LegL", BodyPart::LegLeft},
        {"LegR", BodyPart::LegRight}, {"Left Arm", BodyPart::ArmLeft}, {"leg_right", BodyPart::LegRight},
        {"Head", BodyPart::Other},    {"Torso", BodyPart::Other},
    };
    for (auto [name, part] : cases) EXPECT_EQ(CharacterPose::partOf(name), part) << name;
}

TEST(CharacterPose, RunningSwingsOppositeLimbs) {
    PoseInput in;
    EXPECT_EQ(CharacterPose::compute(in).legLeft, 0.0f);  // standing still
    in.speed = 10;
    in.cyclePhase = 0.25;  // mid-stride
    const Pose p = CharacterPose::compute(in);
    EXPECT_GT(std::fabs(p.legLeft), 20.0f);
    EXPECT_FLOAT_EQ(p.legLeft, -p.legRight);
    EXPECT_FLOAT_EQ(p.armLeft, -p.armRight);
    EXPECT_LT(p.legLeft * p.armLeft, 0.0f);  // an arm swings against its leg
}

// One PoseInput is reused with its speed left at 10, so each gesture is tested on top of a run.
// The age picks the moment: at 0.08 the strike is at work, at 2 it has worn off.
TEST(CharacterPose, TriggersPunchStaggerAndFall) {
    PoseInput in;
    in.speed = 10;
    in.gesture = ls::BodyGesture::Strike;
    in.lastTriggerAge = 0.08;
    EXPECT_LT(CharacterPose::compute(in).armRight, -60.0f);  // thrown forward
    in.lastTriggerAge = 2;
    EXPECT_GT(CharacterPose::compute(in).armRight, -40.0f);  // back to running
    in.gesture = ls::BodyGesture::Stagger;
    in.lastTriggerAge = 0.15;
    EXPECT_LT(CharacterPose::compute(in).bodyPitch, -10.0f);  // leaning back
    in.gesture = ls::BodyGesture::Fall;
    in.lastTriggerAge = 3;
    const Pose down = CharacterPose::compute(in);
    EXPECT_NEAR(down.bodyPitch, -85.0f, 0.5f);  // and stays down
    // The speed is still 10 here, so legs near zero show that the fall overrides the running
    // swing.
    EXPECT_NEAR(down.legLeft, 0.0f, 0.01f);
}

}  // namespace
}  // namespace ls::platform
#else
TEST(CharacterPose, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
