/*
 * Computes the runner's joint angles from scratch on each call, keeping nothing in between.
 * compute() lays down the running pose first and then blends the gesture over it, so the limbs
 * slide back into the swing as a strike or stagger fades. partOf() and angleFor() link a child's
 * name to its limb and that limb to its angle.
 */
#include "platform/character_pose.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ls::platform {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters because tolower() is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// 0 -> 1 -> 0 over `length` seconds: in fast, out slow.
float pulse(double age, double length) {
    if (age < 0 || age >= length) return 0;
    const float t = float(age / length);
    // The peak comes a quarter of the way in: a 0.6 s stagger is strongest at 0.15 s.
    return t < 0.25f ? t / 0.25f : 1 - (t - 0.25f) / 0.75f;
}

}  // namespace

BodyPart CharacterPose::partOf(std::string_view name) {
    const std::string n = lower(name);
    const bool arm = n.find("arm") != std::string::npos;
    const bool leg = n.find("leg") != std::string::npos;
    if (!arm && !leg) return BodyPart::Other;
    // Side: a trailing L/R ("ArmL"), or the words left/right anywhere.
    bool right = n.find("right") != std::string::npos;
    bool left = n.find("left") != std::string::npos;
    if (!right && !left && !n.empty()) {
        // A final letter other than r means left, so a bare "arm" counts as the left one.
        const char last = n.back();
        right = last == 'r';
        left = !right;
    }
    if (arm) return right ? BodyPart::ArmRight : BodyPart::ArmLeft;
    return right ? BodyPart::LegRight : BodyPart::LegLeft;
}

Pose CharacterPose::compute(const PoseInput& in) {
    Pose p;
    // Running: legs and opposite arms swing, stronger with speed, with a bob twice per stride.
    const float amount = std::clamp(std::fabs(in.speed) / 6.0f, 0.0f, 1.0f);
    const float s = std::sin(float(in.cyclePhase) * 2 * kPi);
    // The swing is full from speed 6 up; at speed 3 the legs reach 19 degrees.
    const float leg = 38 * amount * s;
    const float arm = 34 * amount * s;
    p.legLeft = leg;
    p.legRight = -leg;
    p.armLeft = -arm;
    p.armRight = arm;
    p.bob = 0.07f * amount * std::fabs(std::cos(float(in.cyclePhase) * 2 * kPi));

    const double age = in.lastTriggerAge;
    if (in.gesture == BodyGesture::Strike) {
        const float k = pulse(age, 0.35);
        p.armRight = p.armRight + (-95 - p.armRight) * k;  // straight out toward the wall
    } else if (in.gesture == BodyGesture::Stagger) {
        const float k = pulse(age, 0.6);
        p.bodyPitch = -22 * k;
        p.armLeft = p.armLeft + (-60 - p.armLeft) * k;
        p.armRight = p.armRight + (-60 - p.armRight) * k;
    } else if (in.gesture == BodyGesture::Fall) {
        // Tips over backward within half a second and stays down.
        const float k = std::clamp(float(age / 0.5), 0.0f, 1.0f);
        // Smoothstep eases both ends of the fall: at 0.125 s k is 0.25 and e about 0.16.
        const float e = k * k * (3 - 2 * k);
        p.bodyPitch = -85 * e;
        p.armLeft = -150 * e + p.armLeft * (1 - e);
        p.armRight = -150 * e + p.armRight * (1 - e);
        p.legLeft *= 1 - e;
        p.legRight *= 1 - e;
        p.bob *= 1 - e;
    }
    return p;
}

float CharacterPose::angleFor(const Pose& pose, BodyPart part) {
    switch (part) {
        case BodyPart::ArmLeft:
            return pose.armLeft;
        case BodyPart::ArmRight:
            return pose.armRight;
        case BodyPart::LegLeft:
            return pose.legLeft;
        case BodyPart::LegRight:
            return pose.legRight;
        case BodyPart::Other:
            break;
    }
    return 0;
}

}  // namespace ls::platform
