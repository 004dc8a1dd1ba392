// The design tables that ship with the game: they parse, pass the start-up checks and keep the limits that
// make every stage playable.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/progress/csv_reader.hpp"
#include "game/progress/design_table.hpp"

namespace game {
namespace {

DesignTable load(const std::string& name) {
    std::ifstream in(std::string(LANESMASH_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    return CSVReader::Parse(text.str());
}

class ShippedTables : public ::testing::Test {
  protected:
    DesignTable stages = load("StageLvDesign.csv");
    DesignTable players = load("PlayerLvDesign.csv");

    std::int32_t stage(int row, const char* column) const {
        return readInt(stages, row, column, "StageLvDesign");
    }
    std::int32_t player(int row, const char* column) const {
        return readInt(players, row, column, "PlayerLvDesign");
    }
};

TEST_F(ShippedTables, PassTheStartUpChecks) {
    EXPECT_EQ(stages.size(), 300u);
    EXPECT_EQ(players.size(), 300u);
    EXPECT_NO_THROW(validateStageTable(stages, "StageLvDesign"));
    EXPECT_NO_THROW(validatePlayerTable(players, "PlayerLvDesign"));
}

TEST_F(ShippedTables, KeepTheLimitsOfPlay) {
    constexpr int kBigItemPower = 99999;
    // A power item quadruples the attack, and that must stay within the big item's power.
    EXPECT_LE(4 * player(300, "PlayerATK"), kBigItemPower);
    for (int row = 1; row <= 300; ++row) {
        EXPECT_LE(stage(row, "NormalWallHP"), kBigItemPower) << row;
        EXPECT_LE(stage(row, "WeakWallHP"), kBigItemPower) << row;
        // A clear pays at most 25 walls' worth: far inside the 32-bit gold.
        EXPECT_LE(stage(row, "ClearBasicGold"), 10000000) << row;
        EXPECT_LE(player(row, "PlayerHP"), 1000000) << row;
        EXPECT_LE(player(row, "CostGoldLvUp"), 1000000000) << row;
    }
}

TEST_F(ShippedTables, FirstStagesAreClearableAtLevelOne) {
    const std::int32_t power = player(1, "PlayerATK");
    // The tutorial stages: the starting gold buys no level, so they are played at level 1 or 2.
    EXPECT_GT(player(1, "CostGoldLvUp"), 500);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_LE(stage(row, "WeakWallHP"), power) << row;
        EXPECT_GT(stage(row, "NormalWallHP"), power) << row;
        EXPECT_LE(stage(row, "NormalWallHP"), 4 * power) << row;
    }
}

}  // namespace
}  // namespace game
