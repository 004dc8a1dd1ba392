#pragma once
// What the keyboard and a game controller mean to the game. The backend reports which key went down;
// everything a key does goes through the game's own paths: a lane key is read where a swipe is (so it
// changes lane in the same states, by the same rules), and the other keys press the on-screen button
// they stand for, so they do exactly what that button's handler does and only while it is shown.
#include "engine/component.hpp"

namespace ls {
class Input;
}

namespace game {

// Within a physics step: -1 for a left lane key, +1 for a right one pressed since the previous step.
int laneKeyPressed(const ls::Input& input);

// This frame: a key that moves a card on as a tap does (Enter, Space, a controller's A), the keys of
// the window's main button.
bool continueKeyPressed(const ls::Input& input);

// Presses the shown button a key stands for (Esc and P pause and resume, Esc goes back, Enter and
// Space press the window's main button), and the pause button when the window loses focus. It lives
// on the game manager's object, so it works in every scene.
class ControlKeys : public ls::Behaviour<ControlKeys> {
  public:
    void update() override;
};

}  // namespace game
