#pragma once
// The blocky runner's pose, worked out from its animator's state each frame (the core keeps only
// the parameters, the cycle phase and the last trigger's gesture): limbs swing with the run cycle, a
// strike throws the right arm forward, a stagger leans the body back, a fall tips it over. Angles are
// degrees about the part's own x axis; limbs hang from their joint, so a negative angle swings the
// lower end forward (+z, the run direction) and a positive one back.
#include <string>
#include <string_view>

#include "engine/animator.hpp"
#include "engine/math.hpp"

namespace ls::platform {

enum class BodyPart { Other, ArmLeft, ArmRight, LegLeft, LegRight };

struct PoseInput {
    double cyclePhase = 0;                    // in strides
    float speed = 0;                          // the animator's cycle parameter
    BodyGesture gesture = BodyGesture::None;  // of the last trigger
    double lastTriggerAge = 1e9;
};

struct Pose {
    float armLeft = 0, armRight = 0, legLeft = 0, legRight = 0;  // degrees about x
    float bodyPitch = 0;  // degrees about x at the feet (negative leans back)
    float bob = 0;        // world units up
};

class CharacterPose {
  public:
    // Which limb a child is, from its name ("ArmL", "Left Arm", "leg_r", ...); Other for the rest.
    static BodyPart partOf(std::string_view name);
    static Pose compute(const PoseInput& in);
    static float angleFor(const Pose& pose, BodyPart part);
};

}  // namespace ls::platform
