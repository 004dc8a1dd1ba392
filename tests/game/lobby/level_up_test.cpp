// Buying levels in the stage select as the player does it: each level-up brings the hit points,
// attack power and next cost of the player table's next row; neither a level-up nor the tutorial
// switch writes the save (only a stage clear does).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/progress/save_system.hpp"
#include "lobby_fixture.hpp"

namespace {

struct PlayerRow {
    int atk, hp, cost;
};

// Row `level` of the shipped player table, read here rather than through the game.
PlayerRow playerRow(int level) {
    std::ifstream in(std::string(LANESMASH_SOURCE_DATA_DIR) + "/PlayerLvDesign.csv");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "Level,PlayerATK,PlayerHP,CostGoldLvUp");
    for (int row = 1; std::getline(in, line); ++row) {
        if (row != level) continue;
        std::vector<int> cells;
        std::stringstream values(line);
        for (std::string cell; std::getline(values, cell, ',');) cells.push_back(std::stoi(cell));
        return {cells.at(1), cells.at(2), cells.at(3)};
    }
    ADD_FAILURE() << "no row " << level;
    return {};
}

class LevelUp : public test::LobbyFixture {};

TEST_F(LevelUp, EachLevelBringsItsTableRowAndNothingIsSavedUntilAClear) {
    press("OptionButton");
    press("TutorialToggle");
    ASSERT_FALSE(gm().tutorialOn);
    press("OptionExitButton");
    press("StartButton");
    ASSERT_EQ(sceneName(), "StageSelectScene");
    step();
    player().SetGold(100000);
    for (int level = 2; level <= 4; ++level) {
        const int gold = player().Gold();
        const int cost = player().LvUpCost();
        press("LevelUpButton");
        const PlayerRow row = playerRow(level);
        EXPECT_EQ(player().CurLevel(), level);
        EXPECT_EQ(player().Power(), row.atk) << level;
        EXPECT_EQ(player().MaxHp(), row.hp) << level;
        EXPECT_EQ(player().LvUpCost(), row.cost) << level;
        EXPECT_EQ(player().Gold(), gold - cost);
        EXPECT_EQ(cost, playerRow(level - 1).cost);
    }
    EXPECT_FALSE(game::SaveSystem::LoadData().has_value()) << "a level-up or the tutorial switch saved";
}

}  // namespace
