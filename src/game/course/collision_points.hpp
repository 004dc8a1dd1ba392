#pragma once
// One block of a wall: its hit points and the number label that shows them.
#include "engine/component.hpp"

namespace ls {
class Text;
}

namespace game {

class WallStats;

class CollisionPoints : public ls::Behaviour<CollisionPoints> {
  public:
    WallStats* objStat = nullptr;
    ls::Text* text = nullptr;

    void awake() override;
    // Writes the hit points into the label. The block's own start work; the wall runs it for its three
    // blocks at the end of its start, right after assigning the hit points (the order a block start
    // after its wall's would give), which spares every block a per-frame hook slot.
    void setText();
};

}  // namespace game
