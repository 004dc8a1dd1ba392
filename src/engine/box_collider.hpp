#pragma once
// An oriented box collider: `size` in local units, scaled with its object.
#include "engine/collider.hpp"

namespace ls {

class BoxCollider : public Behaviour<BoxCollider, Collider> {
  public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 s) {
        size_ = s;
        shapeChanged();
    }
    WorldShape worldShape() const override;

  private:
    Vec3 size_{1, 1, 1};
};

}  // namespace ls
