#pragma once
// Trigger physics for kinematic bodies. Each step applies the requested moves, then finds the trigger
// contacts that began and delivers each once per pair to both objects (and to a body's object when
// the collider sits on a child), until the pair separates. A pair counts when at least one side
// moves with a body and at least one side is a trigger. Static colliders are kept sorted along z
// (the track) so a body only meets the colliders near it.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/collider.hpp"

namespace ls {

class Rigidbody;

class PhysicsWorld {
  public:
    PhysicsWorld() = default;

    // One physics step: bodies take their requested moves, then new trigger contacts are delivered.
    void step();
    // Colliders (triggers included) that intersect the sphere, in creation order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius);

    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t contactCount() const { return contacts_.size(); }

    // Registration (colliders and bodies do this themselves when enabled / disabled).
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    // The scene graph changed: attachments to bodies are looked up again.
    void invalidateAttachments() { attachmentsDirty_ = true; }
    // The world placement of an object changed (`first` heads its list of registered colliders), or
    // one collider's shape parameters: their world shapes are worked out again before the next test.
    void shapesMoved(Collider* first) {
        for (Collider* c = first; c; c = c->nextOnTransform_) shapeChanged(*c);
    }
    void shapeChanged(Collider& c) {
        if (c.shapeQueued_) return;
        c.shapeQueued_ = true;
        shapeQueue_.push_back(&c);
    }

  private:
    void refreshAttachments();
    void refreshShapes();
    void rebuildStaticIndex();
    bool qualifies(const Collider& a, const Collider& b) const;
    void deliver(Collider& self, Collider& other);

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody*> bodyScratch_;
    std::vector<Collider*> shapeQueue_;    // colliders whose world shape is out of date
    std::vector<Collider*> moving_;        // colliders attached to a body
    std::vector<Collider*> staticSorted_;  // static colliders by min z
    std::vector<Collider*> staticLarge_;   // static colliders too long for the sorted index
    float maxStaticExtentZ_ = 0;
    bool attachmentsDirty_ = true;
    bool staticDirty_ = true;
    using Pair = std::pair<std::uint64_t, std::uint64_t>;  // creation ids, the older first
    std::vector<Pair> contacts_;                           // pairs touching after the last step, sorted
    // Buffers kept between steps.
    std::vector<Pair> nowScratch_;
    std::vector<std::pair<Collider*, Collider*>> beganScratch_;
    std::vector<Component*> deliverScratch_;
};

}  // namespace ls
