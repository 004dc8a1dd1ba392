/*
 * Each late update picks a camera, the usable override or else the one of highest priority, and
 * places this object between a stored start pose and that camera's pose. beginBlend stores the
 * start and resets the blend clock, which later updates advance. The target pose is read anew each
 * frame, so a moving camera is followed during and after the blend.
 */
#include "engine/cinema/cinema_brain.hpp"

#include "engine/camera.hpp"
#include "engine/cinema/virtual_camera.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/reference_map.hpp"

namespace ls {

namespace {
bool usable(const VirtualCamera* c) {
    return c && !c->destroyed() && c->enabled() && c->gameObject().activeInHierarchy();
}
}  // namespace

float CinemaBrain::ease(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

float CinemaBrain::blendProgress() const {
    return blendDuration_ > 0 ? clamp01(blendElapsed_ / blendDuration_) : 1.0f;
}

void CinemaBrain::onEnable() {
    // Whatever the camera was doing while the brain was off, the next camera is reached from there.
    live_ = nullptr;
    liveId_ = 0;
    blendDuration_ = 0;
    blendElapsed_ = 0;
}

void CinemaBrain::setOverride(VirtualCamera* camera, float blendSeconds) {
    override_ = camera;
    overrideBlend_ = blendSeconds;
}

void CinemaBrain::clearOverride(const VirtualCamera* camera) {
    // A given camera clears only its own override, so a shot that ends late does not drop one set
    // since; null clears whatever is set.
    if (camera && camera != override_) return;
    override_ = nullptr;
}

VirtualCamera* CinemaBrain::chooseCamera() const {
    if (usable(override_)) return override_;
    VirtualCamera* best = nullptr;
    // Ties go to the first in hierarchy order, so the choice never depends on timing.
    engine().forEachActive([&](GameObject& o) {
        for (auto* c : o.getComponents<VirtualCamera>())
            if (usable(c) && (!best || c->priority > best->priority)) best = c;
    });
    return best;
}

void CinemaBrain::beginBlend(VirtualCamera* next, float seconds) {
    fromPosition_ = transform().position();
    fromRotation_ = transform().rotation();
    if (auto* lens = getComponent<Camera>()) fromFov_ = lens->fieldOfView;
    live_ = next;
    liveId_ = next->gameObject().id();
    // With 0 seconds blendProgress returns 1, so the same late update lands on the target: a cut.
    blendDuration_ = seconds > 0 ? seconds : 0;
    blendElapsed_ = 0;
}

void CinemaBrain::lateUpdate() {
    VirtualCamera* next = chooseCamera();
    if (!next) return;
    if (next != live_ || next->gameObject().id() != liveId_)
        beginBlend(next, next == override_ ? overrideBlend_ : defaultBlend);
    else
        blendElapsed_ += engine().time().deltaTime();

    const Vec3 to = next->transform().position();
    const Quat toRotation = next->transform().rotation();
    // At 0.5 s of a 2 s blend the progress 0.25 eases to 0.15625.
    const float t = ease(blendProgress());
    transform().setPosition(lerp(fromPosition_, to, t));
    transform().setRotation(slerp(fromRotation_, toRotation, t));
    if (auto* lens = getComponent<Camera>()) lens->fieldOfView = lerp(fromFov_, next->fieldOfView, t);
}

void CinemaBrain::remapReferences(ReferenceMap& map) {
    map.remap(override_);
    map.remap(live_);
}

}  // namespace ls
