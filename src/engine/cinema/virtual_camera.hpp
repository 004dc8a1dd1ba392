#pragma once
// A virtual camera: a placement (its object's world position and rotation) and a lens that the
// cinema brain on the real camera copies or blends into. The one with the highest priority among the
// active ones is live, unless a cut-scene overrides it.
#include "engine/component.hpp"

namespace ls {

class VirtualCamera : public Behaviour<VirtualCamera> {
  public:
    int priority = 10;
    float fieldOfView = 60;  // vertical, degrees
};

}  // namespace ls
