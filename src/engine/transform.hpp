#pragma once
// Position, rotation and scale of a GameObject, local to its parent. World values compose
// parent-first (world = parent.position + parent.rotation * (parent.scale * local)); they are
// cached and recomputed when the transform or an ancestor changes.
#include <vector>

#include "engine/math.hpp"

namespace ls {

class Collider;
class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    Vec3 position() const {
        refresh();
        return worldPosition_;
    }
    Quat rotation() const {
        refresh();
        return worldRotation_;
    }
    Vec3 lossyScale() const {
        refresh();
        return worldScale_;
    }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transformPoint(Vec3 local) const {
        refresh();
        return worldPosition_ + worldRotation_ * scale(worldScale_, local);
    }
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    int childCount() const { return int(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    // Re-parents under `parent` (nullptr: a root of the object's scene). With worldPositionStays the
    // world placement is kept, otherwise the local values are.
    void setParent(Transform* parent, bool worldPositionStays = true);

  private:
    friend class GameObject;
    friend class Engine;
    friend class PhysicsWorld;
    void markDirty();
    // Works the world values out again if this transform or an ancestor changed since.
    void refresh() const {
        if (dirty_) recompute();
    }
    void recompute() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
    // The registered colliders of this object (linked through the colliders): each change of the
    // world placement queues their world shapes for the next physics step.
    Collider* colliders_ = nullptr;
};

}  // namespace ls
