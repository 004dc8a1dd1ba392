#pragma once
// Base of every lobby window: a component on the window's own object that shows or hides it.
#include "engine/component.hpp"
#include "game/lobby/windows.hpp"

namespace game {

class LobbyUImanager;

class GenericUI : public ls::Behaviour<GenericUI> {
  public:
    // Shows (activates) or hides (deactivates) the window's object with its children.
    virtual void Display(bool value);
    virtual void Open();
    virtual void Close();

    LobbyUImanager* manager = nullptr;  // the lobby's window manager, handed over by the builder
};

}  // namespace game
