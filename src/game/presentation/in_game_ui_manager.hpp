#pragma once
// The game scene's panel switcher: heads-up display, pause, game-over, clear and tutorial panels,
// the floating stat panel's labels, and every in-game button's handler.
#include <cstdint>
#include <optional>
#include <string_view>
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
class PlayerStatData;
class Score;

// The game-over card's advice, always something the player can do: "Level up and try again!" only
// when the gold buys a level now (below the highest level), otherwise a tip for the run or where gold
// comes from.
std::string_view chooseGameOverHint(const PlayerStatData& player, int stage);

class InGameUImanager : public ls::Behaviour<InGameUImanager>, public IStateChangeable {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    ls::GameObject* ingameUI = nullptr;
    ls::GameObject* pauseUI = nullptr;
    ls::GameObject* gameoverUI = nullptr;
    ls::GameObject* gameClearUI = nullptr;
    ls::GameObject* tutorialUI = nullptr;
    ls::GameObject* startButton = nullptr;  // on the display, shown when the tutorial ends
    // The game-over card's lines, written when it opens: the score with the best one booked, how far
    // the run got, and the advice.
    ls::Text* gameOverScore = nullptr;
    ls::Text* gameOverProgress = nullptr;
    ls::Text* gameOverHint = nullptr;
    ls::Text* playerTxtUI[2] = {nullptr, nullptr};
    ls::RectTransform* statUI = nullptr;
    Score* scoreObj = nullptr;
    CharactorStats* playerStats = nullptr;
    std::vector<ls::GameObject*> tutoStep;
    int tutoStepNum = 0;
    bool isTutorial = false;
    ls::AudioClipPtr startClearBtn;
    ls::AudioClipPtr etcButton;
    ls::AudioClipPtr clearSound;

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
    // Hangs the stat panel's card over the runner's head at its present size.
    void liftStatPanel();
    std::vector<Subscription> subscriptions_;
    std::optional<std::uint64_t> tutorialEndFrame_;  // the frame a press ended the tutorial in
};

}  // namespace game
