/*
 * Copies level, hit points and power from the progress records at start(), so changes during a run
 * stay out of the records.
 */
#include "game/run/charactor_stats.hpp"

#include <algorithm>

#include "game/progress/game_manager.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/run/in_game_manager.hpp"

namespace game {

void CharactorStats::SetTotalPower(int multiplier) {
    // The product wraps like the design's 32-bit arithmetic before the cap applies.
    const auto product = std::int32_t(std::uint32_t(std::int64_t(multiplier) * std::int64_t(power)));
    // With power 40000, a multiplier of 2 gives 80000, while 3 gives 120000 and is cut to 99999.
    totalPower = std::min<int>(product, kMaxPower);
}

void CharactorStats::start() {
    Init();
}

void CharactorStats::Init() {
    GameManager* gm = recordsOf(run);
    // Without records the fields keep their current values.
    if (!gm || !gm->playerStatInfo) return;
    const PlayerStatData& record = *gm->playerStatInfo;
    curLevel = record.CurLevel();
    maxHp = currentHp = record.MaxHp();
    power = totalPower = record.Power();
}

}  // namespace game
