#pragma once
// States of one run in the game scene, and the interface of the state machine's participants.

namespace game {

enum class InGameState { Tutorial = 0, Start = 1, Play = 2, Pause = 3, Bonus = 4, Clear = 5, GameOver = 6 };

const char* toString(InGameState state);

class IStateChangeable {
  public:
    virtual ~IStateChangeable() = default;
    virtual void ChangeState(InGameState state) = 0;
};

}  // namespace game
