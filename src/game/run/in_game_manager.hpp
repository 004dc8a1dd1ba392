#pragma once
// The state machine of one run: holds the InGameState, tells the three participants of every change
// (UI manager, player movement, course generator, in that order), sets the time scale for pause and
// resume, and books the clear. It runs before every other component of the game scene: its awake sets
// the first state, which the participants must accept before their own awake.
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "game/run/in_game_state.hpp"

namespace game {

class GameEvents;
class ObjectManager;
class PlayerControl;
class Score;
class Touch;

// Holds a clear back (an interstitial) and books it with InGameManager::GameClear2 when done.
class ClearGate {
  public:
    virtual void StartInterstitial() = 0;

  protected:
    ~ClearGate() = default;
};

class InGameManager : public ls::Behaviour<InGameManager> {
  public:
    static constexpr int kExecutionOrder = -1000;
    static InGameManager* instance;

    // Scene objects, set when the scene is built.
    ls::GameObject* camera = nullptr;
    ls::GameObject* player = nullptr;
    ls::GameObject* ui = nullptr;
    ls::GameObject* objectManager = nullptr;
    ls::GameObject* score = nullptr;

    PlayerControl* playerCtrlComponent = nullptr;
    ObjectManager* objGenerateComponent = nullptr;
    Score* scoreComponent = nullptr;  // the run's score: every component reaches it through runScore()
    Touch* touchFuc = nullptr;
    bool playerFinishTrigger = false;

    // The scene's event stream and what stands between a run's end and its booking (the interstitial),
    // handed over when the scene is built. Without a gate the clear is booked at once.
    GameEvents* events = nullptr;
    ClearGate* clearGate = nullptr;

    // The current run's score, or nullptr outside a run.
    static Score* runScore() { return instance ? instance->scoreComponent : nullptr; }

    InGameState GameState() const { return gameState; }
    void SetGameState(InGameState state);

    void awake() override;
    void onDestroy() override;

    ls::Routine GameOver();
    void GameClear2();
    void ReStart();
    void GamePause();
    void Resume();

  private:
    void tellParticipants(InGameState state);
    InGameState gameState = InGameState::Tutorial;
};

}  // namespace game
