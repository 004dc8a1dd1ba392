#pragma once
// A camera: the object's transform gives its placement; +z of the camera looks into the scene.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class Camera : public Behaviour<Camera> {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 400;
    // Added to the drawn view only (a shake, a pull-back): the transform stays where the rig put it,
    // so what follows the camera's placement never sees the nudge.
    Vec3 viewOffset{0, 0, 0};
};

}  // namespace ls
