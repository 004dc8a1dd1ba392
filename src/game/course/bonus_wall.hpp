#pragma once
// A point wall of the bonus stretch, labelled with its multiplier ("X1", "X2", ...).
#include "engine/component.hpp"

namespace ls {
class Text;
}

namespace game {

class BonusWall : public ls::Behaviour<BonusWall> {
  public:
    int point = 0;
    ls::Text* text = nullptr;

    int Point() const { return point; }
    // The operation and the property's setter share one name; the operation wins, since it is the
    // only writer. It stores the multiplier, then writes it into the label under child 0.
    void SetPoint(int pointt);
};

}  // namespace game
