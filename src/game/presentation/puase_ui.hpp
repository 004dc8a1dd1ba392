#pragma once
// The pause panel's holder of the run's score. Its two labels keep the text the scene gives them.
#include "engine/component.hpp"

namespace ls {
class Text;
}

namespace game {

class InGameManager;

class Score;

class PuaseUI : public ls::Behaviour<PuaseUI> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    ls::Text* score = nullptr;
    ls::Text* MaxCombo = nullptr;
    Score* scoreObj = nullptr;

    void start() override;
};

}  // namespace game
