#pragma once
// Colliders for kinematic trigger physics. A collider belongs to the nearest Rigidbody on its object
// or above it, or is static. Solid colliders never push a body; contacts are reported only when a
// trigger is involved (see PhysicsWorld). The shapes are BoxCollider, SphereCollider and
// CapsuleCollider.
#include <cstdint>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/world_shape.hpp"

namespace ls {

class Rigidbody;

class Collider : public Component {
  public:
    // Named for typed lookups, so getComponent<Collider> needs no RTTI walk.
    using ComponentSelf = Collider;
    using ComponentBase = Component;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger) { isTrigger_ = trigger; }
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c) {
        center_ = c;
        shapeChanged();
    }
    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const { return body_; }

    virtual WorldShape worldShape() const = 0;
    Aabb bounds() const;
    // The world box around a shape (what bounds() gives for a collider of that shape).
    static Aabb boundsOf(const WorldShape& shape);

    void onEnable() override;
    void onDisable() override;

  protected:
    Collider() = default;
    // A shape parameter changed: the world shape is worked out again before the next contact test.
    void shapeChanged();
    Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_), center_(o.center_) {}

  private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{};
    Rigidbody* body_ = nullptr;
    Collider* nextOnTransform_ = nullptr;  // the next registered collider of this object
    bool shapeQueued_ = false;             // waits in PhysicsWorld's shape queue
    Aabb aabb_{};
    WorldShape shape_{};
    bool registered_ = false;
    std::size_t registryIndex_ = 0;  // position in PhysicsWorld::colliders_
};

}  // namespace ls
