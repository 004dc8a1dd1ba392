#pragma once
// A camera: the object's transform gives its placement; +z of the camera looks into the scene.
#include <cmath>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class Camera : public Behaviour<Camera> {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 400;
    // On a screen narrower than this (width / height) the view keeps the width it has at this aspect,
    // widening the vertical field of view, so a phone held upright still sees what a wider screen sees
    // across. 0: the vertical field of view holds on every screen.
    float fitWidthAspect = 0;

    // The vertical field of view, in degrees, that a screen of `aspect` (width / height) is drawn with.
    float verticalFieldOfView(float aspect) const {
        if (!widened(aspect)) return fieldOfView;
        return std::atan(std::tan(fieldOfView * kHalfRad) * fitWidthAspect / aspect) / kHalfRad;
    }
    // How far the picture's centre moves up, in halves of the screen's height, on that screen. A
    // widened view puts half its extra height above the lens's view and half below it: a camera that
    // looks down at the track then spends the tall screen on the road ahead, not on the ground at its
    // feet.
    float lensShift(float aspect) const {
        if (!widened(aspect)) return 0;
        const float base = std::tan(fieldOfView * kHalfRad);
        const float wide = base * fitWidthAspect / aspect;
        return 0.5f * (1.0f - base / wide);
    }

  private:
    static constexpr float kHalfRad = 3.14159265f / 360.0f;  // degrees to radians, halved
    bool widened(float aspect) const { return fitWidthAspect > 0 && aspect > 0 && aspect < fitWidthAspect; }
};

}  // namespace ls
