/*
 * Handles the start window's buttons: one loads the stage select scene, the other has the manager
 * close the window on show and open the options.
 */
#include "game/lobby/lobby_ui.hpp"

#include "engine/engine.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

void LobbyUI::Open() {
    Display(true);
}

void LobbyUI::GameStart() {
    // Without a sound manager only the click is lost.
    if (auto* sound = SoundManager::Instance()) sound->SFXPlay("GameStartBtn", clip);
    engine().loadScene(kStageSelectScene);
}

void LobbyUI::Option() {
    if (auto* sound = SoundManager::Instance()) sound->SFXPlay("OptionBtn", clip);
    LobbyUImanager::Instance()->Open(Windows::Option);
}

void LobbyUI::Test() {}

void LobbyUI::Rule() {}

}  // namespace game
