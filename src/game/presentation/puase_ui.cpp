/*
 * Looks the run's score up once, when the component starts.
 */
#include "game/presentation/puase_ui.hpp"

#include "game/course/score.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

void PuaseUI::start() {
    scoreObj = runScore(run);
}

}  // namespace game
