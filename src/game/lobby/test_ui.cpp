#include "game/lobby/test_ui.hpp"

#include "game/lobby/lobby_ui_manager.hpp"

namespace game {

void TestUI::Open() {
    GenericUI::Open();
}

// Silent on purpose: unlike the other windows' exits this one plays no click.
void TestUI::Exit() {
    if (manager) manager->Open(Windows::Start);
}

}  // namespace game
