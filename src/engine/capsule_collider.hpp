#pragma once
// A capsule collider along one local axis; `height` includes the two caps.
#include "engine/collider.hpp"

namespace ls {

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
  public:
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }
    float height() const { return height_; }
    void setHeight(float h) {
        height_ = h;
        shapeChanged();
    }
    // Axis of the capsule in local space: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void setDirection(int axis) {
        direction_ = axis;
        shapeChanged();
    }
    WorldShape worldShape() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace ls
