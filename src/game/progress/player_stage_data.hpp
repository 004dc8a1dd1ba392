#pragma once

#include <cstdint>

namespace game {

// The record kept in the save file; the field order is the order of the members in the file.
struct PlayerStageData {
    std::int32_t level = 0;
    std::int32_t gold = 0;
    std::int32_t stageLevel = 0;
    std::int32_t stageLimitLevel = 0;
    std::int32_t clearStage = 0;
    std::int32_t highestScore = 0;
    std::int32_t maxCombo = 0;
    bool isTutorial = false;

    bool operator==(const PlayerStageData&) const = default;
};

}  // namespace game
