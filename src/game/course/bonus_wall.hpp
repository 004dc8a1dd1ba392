#pragma once
// A point wall of the bonus stretch, labelled with its multiplier ("X1", "X2", ...).
#include "engine/component.hpp"

namespace ls {
class MeshRenderer;
class Text;
}  // namespace ls

namespace game {

class BonusWall : public ls::Behaviour<BonusWall> {
  public:
    int point = 0;
    // Its label and its panel (which the course generator colours), set by the builder.
    ls::Text* text = nullptr;
    ls::MeshRenderer* panel = nullptr;

    int Point() const { return point; }
    // The operation and the property's setter share one name; the operation wins, since it is the
    // only writer. It stores the multiplier, then writes it into the label.
    void SetPoint(int pointt);
    void remapReferences(ls::ReferenceMap& map) override;
};

}  // namespace game
