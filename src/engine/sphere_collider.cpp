/*
 * Builds the sphere's world-space shape from its transform's current placement.
 */
#include "engine/sphere_collider.hpp"

#include <algorithm>

#include "engine/game_object.hpp"
#include "engine/transform.hpp"

namespace ls {

WorldShape SphereCollider::worldShape() const {
    const Transform& tr = transform();
    Vec3 s = abs(tr.lossyScale());
    WorldShape w;
    w.kind = WorldShape::Kind::Sphere;
    w.center = tr.transformPoint(center());
    // A radius of 0.5 under scale (1, -3, 2) becomes 1.5.
    w.radius = radius_ * std::max({s.x, s.y, s.z});
    return w;
}

}  // namespace ls
