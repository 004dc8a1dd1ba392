/*
 * Ties a collider's enabled state to its registration in the physics world and works out the
 * axis-aligned world box around each kind of shape.
 */
#include "engine/collider.hpp"

#include "engine/engine.hpp"
#include "engine/physics_world.hpp"

namespace ls {

Aabb Collider::bounds() const {
    return boundsOf(worldShape());
}

Aabb Collider::boundsOf(const WorldShape& w) {
    Aabb box;
    switch (w.kind) {
        case WorldShape::Kind::Box: {
            Vec3 ext{};
            Vec3 axes[3] = {w.rotation * Vec3::right(), w.rotation * Vec3::up(),
                            w.rotation * Vec3::forward()};
            // The reach along a world axis sums the half extents weighted by the absolute axis
            // components: a box of half extents 1 turned 45 degrees about y reaches about 1.41 on
            // x and z.
            for (int i = 0; i < 3; ++i) ext += abs(axes[i]) * w.halfExtents[i];
            box = {w.center - ext, w.center + ext};
            break;
        }
        case WorldShape::Kind::Sphere:
            box = {w.center - Vec3::one() * w.radius, w.center + Vec3::one() * w.radius};
            break;
        case WorldShape::Kind::Capsule:
            box = {min(w.a, w.b) - Vec3::one() * w.radius, max(w.a, w.b) + Vec3::one() * w.radius};
            break;
    }
    return box;
}

void Collider::shapeChanged() {
    if (registered_) engine().physics().shapeChanged(*this);
}

void Collider::onEnable() {
    engine().physics().add(*this);
}
void Collider::onDisable() {
    engine().physics().remove(*this);
}

}  // namespace ls
