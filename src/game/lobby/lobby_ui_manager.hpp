#pragma once
// Shows one lobby window at a time. Each lobby scene has its own manager; it is the current instance
// while that lobby lasts.
#include <vector>

#include "engine/component.hpp"
#include "game/lobby/windows.hpp"

namespace game {

class GenericUI;

class LobbyUImanager : public ls::Behaviour<LobbyUImanager> {
  public:
    static LobbyUImanager* Instance() { return instance; }

    std::vector<GenericUI*> UIs;  // indexed by Windows: start, option, explanation
    Windows defaultUIId = Windows::Start;
    Windows currentUIId = Windows::Start;

    void awake() override;
    void onDestroy() override;
    // Closes the window on show and opens `id`; opening the shown window leaves it shown.
    GenericUI* Open(Windows id);
    GenericUI* GetUI(Windows id);

  private:
    static LobbyUImanager* instance;
};

}  // namespace game
