#pragma once
// The explanation window ("how to play"); it only leads back to the start window.
#include "game/lobby/generic_ui.hpp"

namespace game {

class TestUI : public ls::Behaviour<TestUI, GenericUI> {
  public:
    void Open() override;
    void Exit();
};

}  // namespace game
