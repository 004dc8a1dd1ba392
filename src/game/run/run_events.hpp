#pragma once
// What the run's rules tell the game scene's stream (game/events/game_events.hpp).
#include "game/run/in_game_state.hpp"
#include "game/run/player_control.hpp"

namespace game {

// The state machine took a new state (before anything acts on it).
struct StateChanged {
    InGameState state;
};

// The participants act on a state: at once for every state but Clear, which they take when the clear is
// booked. The display's panels listen; the player's movement and the course follow in that order.
struct StateApplied {
    InGameState state;
};

// A second after the game over: the game-over panel is due.
struct GameOverPanelDue {};

// The clear is booked: the coins paid, the next stage unlocked, the records updated (and the save asked
// for just before). The values as they stand after the booking.
struct ClearBooked {
    int coin = 0;
    int gold = 0;
    int stageLv = 0;
    int limit = 0;
    int highestScore = 0;
    int clearStage = 0;
    int maxCombo = 0;
};

// The player's movement state changed.
struct MoveStateChanged {
    PlayerControl::MoveState state;
};

// The walk to the bonus stretch begins (the finish cut-scene's cue).
struct FinishWalkBegan {};

// The player reached the bonus stretch: the finish music begins.
struct BonusStretchReached {};

// The bonus walls are done and the final walk begins: the finish aura goes.
struct FinalWalkBegan {};

// The final walk is done: the ending cut-scene's cue.
struct EndingReached {};

}  // namespace game
