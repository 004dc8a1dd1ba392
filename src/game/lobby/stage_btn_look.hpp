#pragma once
// A stage button's look in the list: a cleared stage (one below the highest unlocked) turns green and
// shows a tick, so the list says at a glance how far the player got.
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {
class Text;
}

namespace game {

struct RunContext;

class StageBtnLook : public ls::Behaviour<StageBtnLook> {
  public:
    RunContext* context = nullptr;  // the session (its records), handed over by the builder
    ls::Text* mark = nullptr;       // the tick, hidden unless cleared
    ls::Color clearedColor{0.55f, 0.88f, 0.55f, 1};

    void start() override;
    void remapReferences(ls::ReferenceMap& map) override;
    bool cleared() const { return cleared_; }

  private:
    bool cleared_ = false;
};

}  // namespace game
