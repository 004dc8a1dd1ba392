#pragma once
// The start window: leads to the stage select and to the option window.
#include "engine/audio_clip.hpp"
#include "engine/ui/text.hpp"
#include "game/lobby/generic_ui.hpp"

namespace game {

struct RunContext;

class LobbyUI : public ls::Behaviour<LobbyUI, GenericUI> {
  public:
    RunContext* context = nullptr;  // the session (its sound), handed over by the builder
    ls::AudioClipPtr clip;          // click of the window's buttons
    // What became of a save that could not be used, shown until the player leaves the lobby.
    ls::GameObject* saveNoticeCard = nullptr;
    ls::Text* saveNotice = nullptr;

    void start() override;
    void Open() override;
    void GameStart();
    void Option();
    // Bound by older layouts of the window; they do nothing.
};

}  // namespace game
