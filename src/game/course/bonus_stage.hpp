#pragma once
// The root of a bonus stretch: its base (which the course generator colours) and the point the finish
// walk heads for. Set by the builder on the template; a placed copy points at its own.
#include "engine/component.hpp"

namespace ls {
class MeshRenderer;
class Transform;
}  // namespace ls

namespace game {

class BonusStage : public ls::Behaviour<BonusStage> {
  public:
    ls::MeshRenderer* base = nullptr;
    ls::Transform* start = nullptr;

    void remapReferences(ls::ReferenceMap& map) override;
};

}  // namespace game
