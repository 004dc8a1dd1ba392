#pragma once
// A perspective camera in the game's left-handed world: it looks down its local +z.
#include "platform/gl_math.hpp"

namespace ls::platform {

struct Camera {
    Vec3 position{0, 6, -4.5f};
    Quat rotation = Quat::angleAxis(30, Vec3::right());  // pitched down, like the game's follow camera
    float fovY = 60;                                     // degrees, vertical
    float shiftY = 0;  // the picture's centre moved up, in halves of the screen's height (a lens shift)
    float nearZ = 0.1f;
    float farZ = 250;

    Vec3 forward() const { return rotation * Vec3::forward(); }
    Vec3 right() const { return rotation * Vec3::right(); }
    Vec3 up() const { return rotation * Vec3::up(); }
    Mat4 view() const { return Mat4::view(position, rotation); }
    Mat4 projection(float aspect) const {
        Mat4 p = Mat4::perspective(fovY, aspect, nearZ, farZ);
        // Off-centre: what lay shiftY above the centre is drawn at the centre (clip y -= shift * w).
        for (int c = 0; c < 4; ++c) p.at(1, c) -= shiftY * p.at(3, c);
        return p;
    }
    Mat4 viewProjection(float aspect) const { return projection(aspect) * view(); }
};

}  // namespace ls::platform
