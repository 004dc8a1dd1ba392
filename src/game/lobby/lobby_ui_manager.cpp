/*
 * Switches between the windows in UIs: awake hides them all and opens the default, after which
 * Open closes the current one before showing the next.
 */
#include "game/lobby/lobby_ui_manager.hpp"

#include "engine/game_object.hpp"
#include "game/lobby/generic_ui.hpp"

namespace game {

void LobbyUImanager::awake() {
    for (auto* ui : UIs)
        if (ui) ui->gameObject().setActive(false);
    currentUIId = defaultUIId;
    if (auto* ui = GetUI(currentUIId)) ui->Open();
}

GenericUI* LobbyUImanager::Open(Windows id) {
    if (auto* shown = GetUI(currentUIId)) shown->Close();
    currentUIId = id;
    GenericUI* ui = GetUI(id);
    if (ui) ui->Open();
    return ui;
}

GenericUI* LobbyUImanager::GetUI(Windows id) {
    // None is -1, so it yields null like an index past the end of the list.
    const auto index = static_cast<int>(id);
    if (index < 0 || index >= static_cast<int>(UIs.size())) return nullptr;
    return UIs[index];
}

}  // namespace game
