#pragma once
// Shows one lobby window at a time. Each lobby scene has its own manager, handed to its windows.
#include <vector>

#include "engine/component.hpp"
#include "game/lobby/windows.hpp"

namespace game {

class GenericUI;

class LobbyUImanager : public ls::Behaviour<LobbyUImanager> {
  public:
    std::vector<GenericUI*> UIs;  // indexed by Windows: start, option, explanation
    Windows defaultUIId = Windows::Start;
    Windows currentUIId = Windows::Start;

    void awake() override;
    // Closes the window on show and opens `id`; opening the shown window leaves it shown.
    GenericUI* Open(Windows id);
    GenericUI* GetUI(Windows id);
};

}  // namespace game
