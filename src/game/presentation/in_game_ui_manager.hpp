#pragma once
// The game scene's panel switcher: heads-up display, pause, game-over, clear and tutorial panels,
// the floating stat panel's labels, and every in-game button's handler.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"
#include "game/events/game_events.hpp"
#include "game/run/in_game_state.hpp"

namespace ls {
class GameObject;
class RectTransform;
class Text;
}  // namespace ls

namespace game {

class InGameManager;

class CharactorStats;
class Score;

class InGameUImanager : public ls::Behaviour<InGameUImanager>, public IStateChangeable {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    ls::GameObject* ingameUI = nullptr;
    ls::GameObject* pauseUI = nullptr;
    ls::GameObject* gameoverUI = nullptr;
    ls::GameObject* gameClearUI = nullptr;
    ls::GameObject* tutorialUI = nullptr;
    ls::Text* scoreTxt = nullptr;
    ls::Text* playerTxtUI[2] = {nullptr, nullptr};
    ls::RectTransform* statUI = nullptr;
    ls::GameObject* playerPOS = nullptr;
    Score* scoreObj = nullptr;
    CharactorStats* playerStats = nullptr;
    std::vector<ls::GameObject*> tutoStep;
    int tutoStepNum = 0;
    bool isTutorial = false;
    ls::AudioClipPtr startClearBtn;
    ls::AudioClipPtr etcButton;
    ls::AudioClipPtr clearSound;
    InGameState curState = InGameState::Tutorial;

    bool IsTutorial() const { return isTutorial; }

    void awake() override;
    void update() override;
    void ChangeState(InGameState state) override;
    void Play();
    void GameClearUI();
    void GameOverUI();
    void Tutorial();

    void StartButton();
    void PauseButton();
    void ResumeButton();
    void ReStartButton();
    void SelectStageButton();
    void LobbyButton();
    void NextStageButton();

    // Subscribes to the game scene's stream, when the scene is built (before the state machine's awake
    // sets the first state): the panels follow the states the run applies.
    void listen(GameEvents& events);

  private:
    std::vector<Subscription> subscriptions_;
    std::optional<std::uint64_t> tutorialEndFrame_;  // the frame a press ended the tutorial in
};

}  // namespace game
