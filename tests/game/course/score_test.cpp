// A run's points and coins: the points of one broken block as a table over even and odd d
// (2 x hit points - power, halved and rounded down), and the coin payout at the clear.
#include "game/course/score.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/course/course_fixture.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"

namespace {

TEST(Score, ABlocksPointsAreItsHitPointsPlusTheComboBonusOnHalfOfDRoundedDown) {
    struct Case {
        int hp, atk, combo, gain;
    };
    // gain = hp + trunc(1.15 x combo x (max(d, 1) / 2 + 10)), d = 2 hp - atk.
    const Case cases[] = {
        {10, 10, 0, 10},       // no combo: exactly the hit points
        {30, 40, 7, 190},      // d 20: 190.99999999999997 truncates to 190
        {30, 39, 1, 53},       // d 21 (odd): term 20, not 21
        {30, 39, 2, 76},       // 30 + 46.0
        {100, 100, 3, 307},    // d 100: term 60
        {100, 99, 3, 307},     // d 101 (odd): term 60 still
        {10, 19, 4, 10 + 46},  // d 1 (odd): term 10
        {10, 99999, 5, 67},    // d below 1 counts as 1: term 10, 57.5 truncates
        {7, 13, 10, 7 + 115},  // d 1
    };
    test::RunFixture f;
    for (const Case& c : cases) {
        game::Score& score = f.score();
        score.scorePoint = 1000;
        score.curCombo = c.combo;
        score.ScoreUp(c.hp, c.atk);
        EXPECT_EQ(score.ScorePoint() - 1000, c.gain) << c.hp << " hp, " << c.atk << " atk, combo " << c.combo;
    }
}

TEST(Score, TheClearPaysClearGoldTimesTheBestComboSaturatingAtTheMaximum) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int gold, maxCombo;
        int coin, goldAfter;
    };
    test::RunFixture f;
    const int clearGold = f.h.records().mapStageInfo->ClearGold();
    ASSERT_GT(clearGold, 5);  // stage 1's; the last case needs it above 5
    // The best combo whose payout is 2^32 + r: a 32-bit product would wrap to the small r.
    const int wrapsToSmall = int(((std::int64_t(1) << 32) + clearGold - 1) / clearGold);
    const Case cases[] = {
        {500, 1, clearGold, 500 + clearGold},  {500, 37, 37 * clearGold, 500 + 37 * clearGold},
        {0, kMax / clearGold + 1, kMax, kMax},  // would wrap to a negative payout
        {0, wrapsToSmall, kMax, kMax},         {kMax - 5, 1, clearGold, kMax},
    };
    for (const Case& c : cases) {
        auto& player = *f.h.records().playerStatInfo;
        player.SetGold(c.gold);
        f.score().maxCombo = c.maxCombo;
        f.score().SetCoin();
        EXPECT_EQ(f.score().Coin(), c.coin) << c.maxCombo;
        EXPECT_EQ(player.Gold(), c.goldAfter) << c.maxCombo;
    }
}

}  // namespace
