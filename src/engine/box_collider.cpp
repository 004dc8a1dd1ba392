/*
 * Turns the box's local centre and size into a world-space box through the object's transform.
 */
#include "engine/box_collider.hpp"

#include "engine/game_object.hpp"
#include "engine/transform.hpp"

namespace ls {

WorldShape BoxCollider::worldShape() const {
    const Transform& tr = transform();
    // The absolute value keeps a mirrored, negative scale from turning the extents negative.
    Vec3 s = abs(tr.lossyScale());
    WorldShape w;
    w.kind = WorldShape::Kind::Box;
    w.rotation = tr.rotation();
    w.center = tr.transformPoint(center());
    // Size is the full edge, so an edge of 2 at scale 3 gives a half extent of 3.
    w.halfExtents = scale(size_, s) * 0.5f;
    return w;
}

}  // namespace ls
