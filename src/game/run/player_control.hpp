#pragma once
// The player's movement: a state machine of MoveState stepped once per physics step.
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "game/run/in_game_state.hpp"

namespace ls {
class Animator;
class Rigidbody;
}  // namespace ls

namespace game {

class InGameManager;

class CharactorStats;
class GameEvents;
class Score;
class Touch;

class PlayerControl : public ls::Behaviour<PlayerControl>, public IStateChangeable {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    // Its start (which puts the player at z = -100) runs before the course generator's, which
    // measures the walls from the player's z.
    static constexpr int kExecutionOrder = -10;

    enum class MoveState {
        Idle = 0,
        Run = 1,
        SideRun = 2,
        KnockBack = 3,
        ClearMove = 4,
        End = 5,
        GameOver = 6,
        Big = 7
    };
    enum class MoveDirection { front = 0, right = 1, left = 2 };

    ls::Rigidbody* playerRigid = nullptr;
    ls::Animator* playerAni = nullptr;
    Touch* touchFuc = nullptr;  // the swipe reader, set by the builder
    Score* getScore = nullptr;
    CharactorStats* playerStat = nullptr;
    GameEvents* events = nullptr;  // the scene's stream, handed over when the scene is built
    float moveToX = 3;
    float moveSpeed = 0;
    float timer = 0;
    ls::Vec3 curPos{0, 0, 0};
    float RunSpeed = 10;
    bool isBonusRun = false;
    bool isBigger = false;
    MoveDirection moveDirect = MoveDirection::front;

    MoveState State() const { return state; }
    void SetState(MoveState value);
    MoveState BeforeState() const { return beforeState; }
    bool IsBonusRun() const { return isBonusRun; }

    void ChangeState(InGameState state) override;
    void start() override;
    void fixedUpdate() override;

    ls::Routine CoBigger(float duration);
    ls::Routine CoSmall(float duration);

  private:
    void moveForward(float speed);
    void moveBackward(float speed);
    void runStep();
    void sideRunStep();
    void knockBackStep();
    void clearMoveStep();
    void endStep();
    void gameOverStep();
    void bigStep();
    void endBig();  // Big to Run: shrink, base power back; beforeState unchanged
    void startScale(ls::Routine routine);
    void setDirect(MoveState newState);  // a direct change: beforeState = old, state = new
    void notify();

    MoveState state = MoveState::Idle;
    MoveState beforeState = MoveState::Idle;
    ls::RoutineHandle scaleRoutine_;
    bool finalWalkTold_ = false;  // FinalWalkBegan goes out once
};

const char* toString(PlayerControl::MoveState state);

}  // namespace game
