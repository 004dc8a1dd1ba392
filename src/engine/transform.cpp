#include "engine/transform.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/physics_world.hpp"

namespace ls {

namespace {
float safeDiv(float a, float b) {
    return std::fabs(b) > 1e-8f ? a / b : 0.0f;
}
// Finite and not zero (false for NaN).
bool plainNumber(float v) {
    const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(v) & 0x7fffffffu;
    return magnitude - 1u < 0x7f7fffffu;  // 1 (the least denormal) to 0x7f7fffff (the largest float)
}
// Exactly the identity rotation and unit scale (positive zeros), compared as bits.
bool turnsOrScales(const Quat& r, const Vec3& s) {
    constexpr std::uint32_t one = 0x3f800000u;
    const std::uint64_t rxy = std::bit_cast<std::uint64_t>(std::array<float, 2>{r.x, r.y});
    const std::uint64_t rzw = std::bit_cast<std::uint64_t>(std::array<float, 2>{r.z, r.w});
    const std::uint64_t sxy = std::bit_cast<std::uint64_t>(std::array<float, 2>{s.x, s.y});
    return (rxy | (rzw ^ (std::uint64_t(one) << 32)) | (sxy ^ (std::uint64_t(one) << 32 | one)) |
            (std::bit_cast<std::uint32_t>(s.z) ^ one)) != 0;
}
}  // namespace

void Transform::markDirty() {
    // A dirty transform's descendants are dirty too, so the walk can stop there.
    if (dirty_) return;
    dirty_ = true;
    if (colliders_) owner_->engine().physics().shapesMoved(colliders_);
    for (auto* c : children_) c->markDirty();
}

void Transform::recompute() const {
    if (parent_) {
        parent_->refresh();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = scale(parent_->worldScale_, localScale_);
        worldPosition_ =
            parent_->worldPosition_ + parent_->worldRotation_ * scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

void Transform::setPosition(Vec3 p) {
    if (!parent_) return setLocalPosition(p);
    parent_->refresh();
    const Vec3 offset = p - parent_->worldPosition_;
    // Under a parent that neither turns nor scales, the rotation and division below give the offset
    // itself, bit for bit, in every finite non-zero component (the rotation only adds signed zeros);
    // a zero or non-finite component takes the full way, whose zeros may carry either sign.
    const Quat& r = parent_->worldRotation_;
    const Vec3& ps = parent_->worldScale_;
    if (!turnsOrScales(r, ps) && plainNumber(offset.x) && plainNumber(offset.y) && plainNumber(offset.z))
        return setLocalPosition(offset);
    Vec3 local = r.conjugate() * offset;
    Vec3 s = ps;
    setLocalPosition({safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)});
}

void Transform::setRotation(Quat q) {
    if (!parent_) return setLocalRotation(q);
    parent_->refresh();
    setLocalRotation(parent_->worldRotation_.conjugate() * q);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    refresh();
    Vec3 l = worldRotation_.conjugate() * (world - worldPosition_);
    return {safeDiv(l.x, worldScale_.x), safeDiv(l.y, worldScale_.y), safeDiv(l.z, worldScale_.z)};
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[index];
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    for (int i = 0; i < int(parent_->children_.size()); ++i)
        if (parent_->children_[i] == this) return i;
    return 0;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    owner_->engine().reparent(*owner_, parent ? parent->owner_ : nullptr, worldPositionStays);
}

}  // namespace ls
