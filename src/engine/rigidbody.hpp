#pragma once
// A kinematic body: it goes where code asks (movePosition / moveRotation, applied in the physics
// step); nothing pushes it.
#include <optional>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class Rigidbody : public Behaviour<Rigidbody> {
  public:
    void movePosition(Vec3 position) { targetPosition_ = position; }
    void moveRotation(Quat rotation) { targetRotation_ = rotation; }
    Vec3 position() const;
    Quat rotation() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    std::optional<Vec3> targetPosition_;
    std::optional<Quat> targetRotation_;
};

}  // namespace ls
