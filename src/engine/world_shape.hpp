#pragma once
// World-space collision shapes and their bounds, as the physics world compares them.
#include "engine/math.hpp"

namespace ls {

struct Aabb {
    Vec3 min, max;
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

// A collider in world space: a box (oriented), a sphere, or a capsule (segment a-b with a radius).
struct WorldShape {
    enum class Kind { Box, Sphere, Capsule } kind = Kind::Sphere;
    Vec3 center;
    Quat rotation;
    Vec3 halfExtents;
    Vec3 a, b;
    float radius = 0;
};

bool shapesOverlap(const WorldShape& s, const WorldShape& t);

}  // namespace ls
