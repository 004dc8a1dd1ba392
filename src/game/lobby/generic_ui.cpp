/*
 * Switches a window's object on or off; Open and Close both go through the virtual Display.
 */
#include "game/lobby/generic_ui.hpp"

#include "engine/game_object.hpp"

namespace game {

void GenericUI::Display(bool value) {
    gameObject().setActive(value);
}

void GenericUI::Open() {
    Display(true);
}

void GenericUI::Close() {
    Display(false);
}

}  // namespace game
