#pragma once
// Holds the stage select screen for the scene; no behaviour.
#include "engine/component.hpp"

namespace ls {
class GameObject;
}

namespace game {

class SelectManager : public ls::Behaviour<SelectManager> {
  public:
    ls::GameObject* selectUI = nullptr;
};

}  // namespace game
