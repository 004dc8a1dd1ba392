#include "game/course/score.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/engine.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

void Score::start() {
    scorePoint = 0;
    if (GameManager* gm = recordsOf(run)) stageData = gm->mapStageInfo;
}

void Score::update() {
    if (curCombo >= maxCombo) maxCombo = curCombo;
}

void Score::ScoreUp(int wallHp, int playerAtk) {
    int d = 2 * wallHp - playerAtk;
    if (d < 1) d = 1;
    const int term = d / 2 + 10;
    // Three separate roundings, as the points were always counted (30 hp, 40 atk, combo 7 gives
    // 190.99999999999997, so 190).
    volatile double c = double(curCombo) * 1.15;
    volatile double p = c * double(term);
    const double s = double(wallHp) + p;
    scorePoint += int(s);
}

void Score::SetCoin() {
    if (!stageData) return;
    // Saturates at the 32-bit maximum, like the gold it is paid into, instead of wrapping negative.
    const std::int64_t earned = std::int64_t(stageData->ClearGold()) * std::int64_t(maxCombo);
    coin = int(std::clamp<std::int64_t>(earned, 0, std::numeric_limits<int>::max()));
    engine().log().write(std::to_string(coin));
    GameManager* gm = recordsOf(run);
    if (!gm || !gm->playerStatInfo) return;
    gm->playerStatInfo->AddGold(coin);
    engine().log().write(std::to_string(gm->playerStatInfo->Gold()));
}

}  // namespace game
