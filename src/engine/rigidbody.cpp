/*
 * Poses are read from the transform, so a requested move shows only once applied. Enabling and
 * disabling add and remove the body.
 */
#include "engine/rigidbody.hpp"

#include "engine/engine.hpp"
#include "engine/physics_world.hpp"

namespace ls {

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

}  // namespace ls
