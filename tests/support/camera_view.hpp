#pragma once
// Whether a point lies inside a camera's view, as a player would see it on a portrait screen.
#include <cmath>

#include "engine/camera.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"

namespace test {

// `point` projected through the camera on `cameraObject` falls inside its 720 x 1280 picture.
inline bool inView(const ls::GameObject& cameraObject, ls::Vec3 point) {
    const auto& camera = *cameraObject.getComponent<ls::Camera>();
    const ls::Transform& t = cameraObject.transform();
    const ls::Vec3 local = t.rotation().conjugate() * (point - t.position());
    if (local.z <= camera.nearClip) return false;
    const float halfHeight = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180) * local.z;
    const float halfWidth = halfHeight * (720.0f / 1280);
    return std::fabs(local.x) <= halfWidth && std::fabs(local.y) <= halfHeight;
}

}  // namespace test
