#include "game/presentation/puase_ui.hpp"

#include "game/course/score.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

void PuaseUI::start() {
    InGameManager* m = InGameManager::instance;
    scoreObj = m && m->score ? m->score->getComponent<Score>() : nullptr;
}

}  // namespace game
