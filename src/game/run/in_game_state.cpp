/*
 * Gives a run state its enumerator's name as text. A value that matches no case leaves the switch
 * and yields "?", so the result is never null.
 */
#include "game/run/in_game_state.hpp"

namespace game {

const char* toString(InGameState state) {
    switch (state) {
        case InGameState::Tutorial:
            return "Tutorial";
        case InGameState::Start:
            return "Start";
        case InGameState::Play:
            return "Play";
        case InGameState::Pause:
            return "Pause";
        case InGameState::Bonus:
            return "Bonus";
        case InGameState::Clear:
            return "Clear";
        case InGameState::GameOver:
            return "GameOver";
    }
    return "?";
}

}  // namespace game
