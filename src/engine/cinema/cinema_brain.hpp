#pragma once
// The blend controller on the real camera. While enabled it places its object (and the Camera lens on
// it) from the live virtual camera: the cut-scene's override if one is set, else the active virtual
// camera of highest priority. A change of live camera eases in and out from wherever the camera is at
// that moment, so a switch in the middle of a blend stays smooth.
#include <cstdint>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class VirtualCamera;

class CinemaBrain : public Behaviour<CinemaBrain> {
  public:
    // After every other late update: while enabled, the brain's placement is the one drawn.
    static constexpr int kExecutionOrder = 1000;

    // Seconds of a blend between cameras chosen by priority.
    float defaultBlend = 1.0f;

    void onEnable() override;
    void lateUpdate() override;

    // A cut-scene's shot: `camera` is live whatever the priorities, reached over `blendSeconds`.
    void setOverride(VirtualCamera* camera, float blendSeconds);
    void clearOverride(const VirtualCamera* camera = nullptr);
    VirtualCamera* overrideCamera() const { return override_; }

    // The camera the brain followed at its last placement.
    VirtualCamera* liveCamera() const { return live_; }
    bool blending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }
    // 0 at the start of a blend, 1 once it is done (also when no blend runs).
    float blendProgress() const;

    // The ease of a blend: smooth start and stop (3t^2 - 2t^3).
    static float ease(float t);

    void remapReferences(ReferenceMap& map) override;

  private:
    VirtualCamera* chooseCamera() const;
    void beginBlend(VirtualCamera* next, float seconds);

    VirtualCamera* override_ = nullptr;
    float overrideBlend_ = 0;
    VirtualCamera* live_ = nullptr;
    std::uint64_t liveId_ = 0;  // the live camera's object id: a destroyed camera never reads as live
    Vec3 fromPosition_{};
    Quat fromRotation_{};
    float fromFov_ = 60;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
};

}  // namespace ls
