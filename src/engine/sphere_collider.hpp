#pragma once
// A sphere collider; its radius scales with the largest axis of its object's scale.
#include "engine/collider.hpp"

namespace ls {

class SphereCollider : public Behaviour<SphereCollider, Collider> {
  public:
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }
    WorldShape worldShape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace ls
