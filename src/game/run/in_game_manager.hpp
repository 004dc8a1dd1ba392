#pragma once
// The state machine of one run: holds the InGameState, tells the three participants of every change
// (the UI manager through StateApplied on the stream, then the player movement and the course generator,
// in that order), sets the time scale for pause and resume, and books the clear. It runs before every
// other component of the game scene: its awake sets the first state, which the participants must accept
// before their own awake.
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "game/context/run_context.hpp"
#include "game/run/in_game_state.hpp"

namespace game {

class GameEvents;
class GameManager;
class ObjectManager;
struct RunContext;
class PlayerControl;
class Score;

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

    // Scene objects, set when the scene is built.
    ls::GameObject* camera = nullptr;
    ls::GameObject* player = nullptr;
    ls::GameObject* ui = nullptr;
    ls::GameObject* objectManager = nullptr;
    ls::GameObject* score = nullptr;

    PlayerControl* playerCtrlComponent = nullptr;
    ObjectManager* objGenerateComponent = nullptr;
    Score* scoreComponent = nullptr;  // the run's score: every component reaches it through runScore(run)
    bool playerFinishTrigger = false;

    // The session (its records, its stream, which it tells it is the run from its awake to its
    // destruction) and what stands between a run's end and its booking (the interstitial), handed over
    // when the scene is built. Without a gate the clear is booked at once.
    RunContext* context = nullptr;
    GameEvents* events = nullptr;
    ClearGate* clearGate = nullptr;

    InGameState GameState() const { return gameState; }
    void SetGameState(InGameState state);

    void awake() override;
    void onDestroy() override;

    ls::Routine GameOver();
    void GameClear2();
    void ReStart();

  private:
    void tellParticipants(InGameState state);
    InGameState gameState = InGameState::Tutorial;
};

// The run's score, or nullptr without a run (a component built alone by a test).
inline Score* runScore(const InGameManager* run) {
    return run ? run->scoreComponent : nullptr;
}
// The session's records (progress, design tables, settings), or nullptr without a run or a session.
inline GameManager* recordsOf(const InGameManager* run) {
    return run && run->context ? run->context->records : nullptr;
}

}  // namespace game
