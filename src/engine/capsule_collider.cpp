/*
 * Turns a capsule's local radius, height and axis into a world segment from a to b plus a radius,
 * using the object's scale, rotation and position.
 */
#include "engine/capsule_collider.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/transform.hpp"

namespace ls {

WorldShape CapsuleCollider::worldShape() const {
    const Transform& tr = transform();
    Vec3 s = abs(tr.lossyScale());
    int axis = std::clamp(direction_, 0, 2);
    float axisScale = s[axis];
    float otherScale = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    WorldShape w;
    w.kind = WorldShape::Kind::Capsule;
    w.radius = radius_ * otherScale;
    // Height 2 and radius 0.5 at scale 1 give 0.5; when the caps use up the height this is 0, a
    // sphere.
    float half = std::max(height_ * axisScale * 0.5f - w.radius, 0.0f);
    Vec3 dir{};
    dir[axis] = 1;
    Vec3 c = tr.transformPoint(center());
    Vec3 worldDir = tr.rotation() * dir;
    w.center = c;
    w.a = c - worldDir * half;
    w.b = c + worldDir * half;
    return w;
}

}  // namespace ls
