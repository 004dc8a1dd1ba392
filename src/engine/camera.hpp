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
};

}  // namespace ls
