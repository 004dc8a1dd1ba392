/*
 * Start window of the lobby: on start it fills or hides the save notice card, and its two buttons
 * lead to the stage select scene or, through the manager, to the option window.
 */
#include "game/lobby/lobby_ui.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/save_system.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

void LobbyUI::start() {
    const auto* gm = recordsOf(context);
    const std::string words = gm && !gm->saveNoticeSeen ? SaveSystem::LaunchNotice().screen : std::string();
    if (saveNotice) saveNotice->text = words;
    if (saveNoticeCard) saveNoticeCard->setActive(!words.empty());
}

void LobbyUI::Open() {
    Display(true);
}

void LobbyUI::GameStart() {
    // Marked as seen on leaving, so a later start finds the flag set and hides the card.
    if (auto* gm = recordsOf(context)) gm->saveNoticeSeen = true;
    playSfx(context, "GameStartBtn", clip);
    engine().loadScene(kStageSelectScene);
}

void LobbyUI::Option() {
    playSfx(context, "OptionBtn", clip);
    if (manager) manager->Open(Windows::Option);
}

}  // namespace game
