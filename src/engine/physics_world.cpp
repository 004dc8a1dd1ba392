#include "engine/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/rigidbody.hpp"

namespace ls {

// ---------------------------------------------------------------------------------------------
// Shapes

namespace {

Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = ab.sqrLength();
    float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

float segmentSegmentDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrLength(), e = d2.sqrLength(), f = dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return (p1 - p2).length();
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length();
}

// Distance from a point to an oriented box (0 inside).
float pointBoxDistance(Vec3 p, const WorldShape& box) {
    Vec3 local = box.rotation.conjugate() * (p - box.center);
    Vec3 h = box.halfExtents;
    Vec3 d{std::max(std::fabs(local.x) - h.x, 0.0f), std::max(std::fabs(local.y) - h.y, 0.0f),
           std::max(std::fabs(local.z) - h.z, 0.0f)};
    return d.length();
}

// The distance from a point moving along a segment to a convex box is convex in the segment
// parameter, so a golden-section search finds its minimum.
float segmentBoxDistance(Vec3 a, Vec3 b, const WorldShape& box) {
    auto f = [&](float t) { return pointBoxDistance(a + (b - a) * t, box); };
    float lo = 0, hi = 1;
    constexpr float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40 && hi - lo > 1e-5f; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    return std::min({f(0), f(1), f((lo + hi) * 0.5f)});
}

bool boxBox(const WorldShape& A, const WorldShape& B) {
    Vec3 a[3] = {A.rotation * Vec3::right(), A.rotation * Vec3::up(), A.rotation * Vec3::forward()};
    Vec3 b[3] = {B.rotation * Vec3::right(), B.rotation * Vec3::up(), B.rotation * Vec3::forward()};
    Vec3 t = B.center - A.center;
    auto separated = [&](Vec3 axis) {
        float len2 = axis.sqrLength();
        if (len2 < 1e-10f) return false;  // parallel edges: covered by the face axes
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += A.halfExtents[i] * std::fabs(dot(a[i], axis));
            rb += B.halfExtents[i] * std::fabs(dot(b[i], axis));
        }
        return std::fabs(dot(t, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a[i]) || separated(b[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(cross(a[i], b[j]))) return false;
    return true;
}

}  // namespace

bool shapesOverlap(const WorldShape& s, const WorldShape& t) {
    using K = WorldShape::Kind;
    if (s.kind == K::Box && t.kind == K::Box) return boxBox(s, t);
    if (s.kind != K::Box && t.kind == K::Box) return shapesOverlap(t, s);
    if (s.kind == K::Box) {
        if (t.kind == K::Sphere) return pointBoxDistance(t.center, s) <= t.radius;
        return segmentBoxDistance(t.a, t.b, s) <= t.radius;
    }
    // Spheres are capsules of zero length.
    Vec3 sa = s.kind == K::Sphere ? s.center : s.a, sb = s.kind == K::Sphere ? s.center : s.b;
    Vec3 ta = t.kind == K::Sphere ? t.center : t.a, tb = t.kind == K::Sphere ? t.center : t.b;
    float r = s.radius + t.radius;
    if (s.kind == K::Sphere && t.kind == K::Sphere) return (s.center - t.center).sqrLength() <= r * r;
    if (s.kind == K::Sphere) return (closestOnSegment(ta, tb, s.center) - s.center).length() <= r;
    if (t.kind == K::Sphere) return (closestOnSegment(sa, sb, t.center) - t.center).length() <= r;
    return segmentSegmentDistance(sa, sb, ta, tb) <= r;
}

WorldShape BoxCollider::worldShape() const {
    const Transform& tr = transform();
    Vec3 s = abs(tr.lossyScale());
    WorldShape w;
    w.kind = WorldShape::Kind::Box;
    w.rotation = tr.rotation();
    w.center = tr.transformPoint(center());
    w.halfExtents = scale(size_, s) * 0.5f;
    return w;
}

WorldShape SphereCollider::worldShape() const {
    const Transform& tr = transform();
    Vec3 s = abs(tr.lossyScale());
    WorldShape w;
    w.kind = WorldShape::Kind::Sphere;
    w.center = tr.transformPoint(center());
    w.radius = radius_ * std::max({s.x, s.y, s.z});
    return w;
}

WorldShape CapsuleCollider::worldShape() const {
    const Transform& tr = transform();
    Vec3 s = abs(tr.lossyScale());
    int axis = std::clamp(direction_, 0, 2);
    float axisScale = s[axis];
    float otherScale = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    WorldShape w;
    w.kind = WorldShape::Kind::Capsule;
    w.radius = radius_ * otherScale;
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

Aabb Collider::bounds() const {
    WorldShape w = worldShape();
    Aabb box;
    switch (w.kind) {
        case WorldShape::Kind::Box: {
            Vec3 ext{};
            Vec3 axes[3] = {w.rotation * Vec3::right(), w.rotation * Vec3::up(),
                            w.rotation * Vec3::forward()};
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

void Collider::onEnable() {
    engine().physics().add(*this);
}
void Collider::onDisable() {
    engine().physics().remove(*this);
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::onEnable() {
    engine().physics().add(*this);
}
void Rigidbody::onDisable() {
    engine().physics().remove(*this);
}

// ---------------------------------------------------------------------------------------------
// World

void PhysicsWorld::add(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.shapeVersion_ = 0;
    c.registryIndex_ = colliders_.size();
    colliders_.push_back(&c);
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
    for (auto* c : colliders_) {
        std::uint64_t v = c->transform().version();
        if (v == c->shapeVersion_) continue;
        c->shapeVersion_ = v;
        c->shape_ = c->worldShape();
        c->aabb_ = c->bounds();
        if (!c->body_) staticDirty_ = true;
    }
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
    std::vector<GameObject*> targets{&self.gameObject()};
    if (self.body_ && &self.body_->gameObject() != &self.gameObject())
        targets.push_back(&self.body_->gameObject());
    for (auto* target : targets) {
        std::vector<Component*> snapshot;
        for (auto& c : target->components()) snapshot.push_back(c.get());
        for (auto* c : snapshot)
            if (c->isActiveAndEnabled() && !other.destroyed()) c->onTriggerEnter(other);
    }
}

void PhysicsWorld::step(float /*dt*/) {
    for (auto* b : std::vector<Rigidbody*>(bodies_)) {
        if (b->targetPosition_) b->transform().setPosition(*b->targetPosition_);
        if (b->targetRotation_) b->transform().setRotation(*b->targetRotation_);
        b->targetPosition_.reset();
        b->targetRotation_.reset();
    }
    refreshAttachments();
    refreshShapes();
    rebuildStaticIndex();

    std::set<std::pair<std::uint64_t, std::uint64_t>> now;
    std::vector<std::pair<Collider*, Collider*>> began;
    auto consider = [&](Collider* a, Collider* b) {
        if (!a->aabb_.overlaps(b->aabb_) || !qualifies(*a, *b)) return;
        if (!shapesOverlap(a->shape_, b->shape_)) return;
        if (a->creationId() > b->creationId()) std::swap(a, b);
        auto key = std::make_pair(a->creationId(), b->creationId());
        if (!now.insert(key).second) return;
        if (!contacts_.count(key)) began.emplace_back(a, b);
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
    contacts_ = std::move(now);
    std::sort(began.begin(), began.end(), [](auto& x, auto& y) {
        return std::make_pair(x.first->creationId(), x.second->creationId()) <
               std::make_pair(y.first->creationId(), y.second->creationId());
    });
    for (auto& [a, b] : began) {
        // An earlier delivery of this step may have destroyed or switched one side.
        if (a->destroyed() || b->destroyed() || !a->registered_ || !b->registered_ || !qualifies(*a, *b)) {
            contacts_.erase({a->creationId(), b->creationId()});
            continue;
        }
        deliver(*a, *b);
        if (!b->destroyed() && !a->destroyed()) deliver(*b, *a);
    }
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
