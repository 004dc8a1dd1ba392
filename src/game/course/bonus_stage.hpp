#pragma once
// The root of a bonus stretch: the point the finish walk heads for. Set by the builder on the template;
// a placed copy points at its own.
#include "engine/component.hpp"
#include "engine/reference_map.hpp"

namespace ls {
class Transform;
}

namespace game {

class BonusStage : public ls::Behaviour<BonusStage> {
  public:
    ls::Transform* start = nullptr;

    void remapReferences(ls::ReferenceMap& map) override { map.remap(start); }
};

}  // namespace game
