#pragma once
// Colliders for kinematic trigger physics. A collider belongs to the nearest Rigidbody on its object
// or above it, or is static. Solid colliders never push a body; contacts are reported only when a
// trigger is involved (see PhysicsWorld).
#include <cstdint>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class Rigidbody;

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

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger) { isTrigger_ = trigger; }
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c) { center_ = c; }
    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const { return body_; }

    virtual WorldShape worldShape() const = 0;
    Aabb bounds() const;

    void onEnable() override;
    void onDisable() override;

  protected:
    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_), center_(o.center_) {}

  private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{};
    Rigidbody* body_ = nullptr;
    std::uint64_t shapeVersion_ = 0;
    Aabb aabb_{};
    WorldShape shape_{};
    bool registered_ = false;
    std::size_t registryIndex_ = 0;  // position in PhysicsWorld::colliders_
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
  public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 s) { size_ = s; }
    WorldShape worldShape() const override;

  private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
  public:
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }
    WorldShape worldShape() const override;

  private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
  public:
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }
    float height() const { return height_; }
    void setHeight(float h) { height_ = h; }
    // Axis of the capsule in local space: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void setDirection(int axis) { direction_ = axis; }
    WorldShape worldShape() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace ls
