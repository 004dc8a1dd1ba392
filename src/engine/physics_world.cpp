#include "engine/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/rigidbody.hpp"
#include "engine/transform.hpp"

namespace ls {

void PhysicsWorld::add(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.registryIndex_ = colliders_.size();
    colliders_.push_back(&c);
    Transform& t = c.transform();
    c.nextOnTransform_ = t.colliders_;
    t.colliders_ = &c;
    shapeChanged(c);
    attachmentsDirty_ = true;
}

void PhysicsWorld::remove(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    // The registry's order carries no meaning (every query sorts by creation), so a removal swaps
    // the last collider into the gap; a whole scene is torn down in linear time.
    Collider* last = colliders_.back();
    colliders_[c.registryIndex_] = last;
    last->registryIndex_ = c.registryIndex_;
    colliders_.pop_back();
    for (Collider** link = &c.transform().colliders_; *link; link = &(*link)->nextOnTransform_) {
        if (*link != &c) continue;
        *link = c.nextOnTransform_;
        break;
    }
    c.nextOnTransform_ = nullptr;
    if (c.shapeQueued_) {
        c.shapeQueued_ = false;
        std::erase(shapeQueue_, &c);
    }
    if (c.body_)
        std::erase(moving_, &c);
    else
        staticDirty_ = true;  // the z index is rebuilt before the next step
    std::uint64_t id = c.creationId();
    if (!contacts_.empty())
        std::erase_if(contacts_, [id](auto& p) { return p.first == id || p.second == id; });
}

void PhysicsWorld::add(Rigidbody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
    attachmentsDirty_ = true;
}

void PhysicsWorld::remove(Rigidbody& b) {
    std::erase(bodies_, &b);
    attachmentsDirty_ = true;
}

void PhysicsWorld::refreshAttachments() {
    if (!attachmentsDirty_) return;
    attachmentsDirty_ = false;
    moving_.clear();
    // Bodies are few: look each collider's ancestors up among them rather than in every object's
    // components.
    auto bodyOn = [&](const GameObject* o) -> Rigidbody* {
        for (auto* b : bodies_)
            if (&b->gameObject() == o && b->isActiveAndEnabled()) return b;
        return nullptr;
    };
    for (auto* c : colliders_) {
        c->body_ = nullptr;
        if (!bodies_.empty())
            for (GameObject* o = &c->gameObject(); o && !c->body_; o = o->parent()) c->body_ = bodyOn(o);
        if (c->body_) moving_.push_back(c);
    }
    // Pairs keep their order by creation so delivery does not depend on registration order.
    std::sort(moving_.begin(), moving_.end(),
              [](auto* a, auto* b) { return a->creationId() < b->creationId(); });
    staticDirty_ = true;
}

void PhysicsWorld::refreshShapes() {
    // Only the queued colliders: every other registered one still has the shape of its placement.
    for (auto* c : shapeQueue_) {
        c->shapeQueued_ = false;
        c->shape_ = c->worldShape();
        c->aabb_ = Collider::boundsOf(c->shape_);
        if (!c->body_) staticDirty_ = true;
    }
    shapeQueue_.clear();
}

void PhysicsWorld::rebuildStaticIndex() {
    if (!staticDirty_) return;
    staticDirty_ = false;
    staticSorted_.clear();
    staticLarge_.clear();
    maxStaticExtentZ_ = 0;
    constexpr float kLarge = 50.0f;
    for (auto* c : colliders_) {
        if (c->body_) continue;
        float extent = c->aabb_.max.z - c->aabb_.min.z;
        if (extent > kLarge) {
            staticLarge_.push_back(c);
        } else {
            staticSorted_.push_back(c);
            maxStaticExtentZ_ = std::max(maxStaticExtentZ_, extent);
        }
    }
    std::sort(staticSorted_.begin(), staticSorted_.end(),
              [](auto* a, auto* b) { return a->aabb_.min.z < b->aabb_.min.z; });
}

bool PhysicsWorld::qualifies(const Collider& a, const Collider& b) const {
    if (a.body_ == b.body_) return false;  // the same body, or two statics
    return a.isTrigger_ || b.isTrigger_;
}

void PhysicsWorld::deliver(Collider& self, Collider& other) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (self.body_ && &self.body_->gameObject() != &self.gameObject()) targets[1] = &self.body_->gameObject();
    // A snapshot of each object's components (a handler may add some), in a kept buffer: a handler
    // never runs a step itself.
    std::vector<Component*>& snapshot = deliverScratch_;
    for (GameObject* target : targets) {
        if (!target) continue;
        snapshot.clear();
        for (auto& c : target->components()) snapshot.push_back(c.get());
        for (std::size_t i = 0; i < snapshot.size(); ++i)
            if (snapshot[i]->isActiveAndEnabled() && !other.destroyed()) snapshot[i]->onTriggerEnter(other);
    }
}

void PhysicsWorld::step() {
    std::vector<Rigidbody*> bodies = std::move(bodyScratch_);  // a snapshot in a kept buffer
    bodies.assign(bodies_.begin(), bodies_.end());
    for (auto* b : bodies) {
        if (b->targetPosition_) b->transform().setPosition(*b->targetPosition_);
        if (b->targetRotation_) b->transform().setRotation(*b->targetRotation_);
        b->targetPosition_.reset();
        b->targetRotation_.reset();
    }
    bodyScratch_ = std::move(bodies);
    refreshAttachments();
    refreshShapes();
    rebuildStaticIndex();

    std::vector<Pair> now = std::move(nowScratch_);
    now.clear();
    std::vector<std::pair<Collider*, Collider*>> began = std::move(beganScratch_);
    began.clear();
    // Every pair is met once (moving pairs i < j, then each moving collider against the statics).
    auto consider = [&](Collider* a, Collider* b) {
        if (!a->aabb_.overlaps(b->aabb_) || !qualifies(*a, *b)) return;
        if (!shapesOverlap(a->shape_, b->shape_)) return;
        if (a->creationId() > b->creationId()) std::swap(a, b);
        Pair key{a->creationId(), b->creationId()};
        now.push_back(key);
        if (!std::binary_search(contacts_.begin(), contacts_.end(), key)) began.emplace_back(a, b);
    };
    for (std::size_t i = 0; i < moving_.size(); ++i) {
        Collider* a = moving_[i];
        for (std::size_t j = i + 1; j < moving_.size(); ++j) consider(a, moving_[j]);
        for (auto* s : staticLarge_) consider(a, s);
        float lo = a->aabb_.min.z - maxStaticExtentZ_;
        auto it = std::lower_bound(staticSorted_.begin(), staticSorted_.end(), lo,
                                   [](Collider* c, float z) { return c->aabb_.min.z < z; });
        for (; it != staticSorted_.end() && (*it)->aabb_.min.z <= a->aabb_.max.z; ++it) consider(a, *it);
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    nowScratch_ = std::move(contacts_);
    contacts_ = std::move(now);
    auto ids = [](const std::pair<Collider*, Collider*>& p) {
        return Pair{p.first->creationId(), p.second->creationId()};
    };
    std::sort(began.begin(), began.end(), [&](auto& x, auto& y) { return ids(x) < ids(y); });
    began.erase(std::unique(began.begin(), began.end()), began.end());
    for (auto& [a, b] : began) {
        // An earlier delivery of this step may have destroyed or switched one side.
        if (a->destroyed() || b->destroyed() || !a->registered_ || !b->registered_ || !qualifies(*a, *b)) {
            auto it = std::lower_bound(contacts_.begin(), contacts_.end(), ids({a, b}));
            if (it != contacts_.end() && *it == ids({a, b})) contacts_.erase(it);
            continue;
        }
        deliver(*a, *b);
        if (!b->destroyed() && !a->destroyed()) deliver(*b, *a);
    }
    beganScratch_ = std::move(began);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius) {
    refreshAttachments();
    refreshShapes();
    WorldShape sphere;
    sphere.kind = WorldShape::Kind::Sphere;
    sphere.center = center;
    sphere.radius = radius;
    Aabb box{center - Vec3::one() * radius, center + Vec3::one() * radius};
    std::vector<Collider*> out;
    for (auto* c : colliders_)
        if (c->aabb_.overlaps(box) && shapesOverlap(c->shape_, sphere)) out.push_back(c);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->creationId() < b->creationId(); });
    return out;
}

}  // namespace ls
