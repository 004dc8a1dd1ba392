// The course as a player meets it, over many seeds: item counts from the stage table's own columns,
// items in every lane and along the whole course, one big item; and smashed bonus walls that stay
// in sight for 2.5 s of game time.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fracture/fracture.hpp"
#include "game/course/course_fixture.hpp"

namespace {

using test::RunFixture;

// Row `stage` of the shipped stage table, by column name, read here rather than through the game.
std::map<std::string, int> stageRow(int stage) {
    std::ifstream in(std::string(LANESMASH_SOURCE_DATA_DIR) + "/StageLvDesign.csv");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    for (std::stringstream header(line); std::getline(header, line, ',');) names.push_back(line);
    for (int row = 1; std::getline(in, line); ++row) {
        if (row != stage) continue;
        std::map<std::string, int> cells;
        std::stringstream values(line);
        for (const std::string& name : names) {
            std::string cell;
            std::getline(values, cell, ',');
            cells[name] = std::stoi(cell);
        }
        return cells;
    }
    ADD_FAILURE() << "no row " << stage;
    return {};
}

TEST(CourseRules, ItemsFollowTheTableAndSpreadOverEveryLaneAndTheWholeCourse) {
    for (int stage : {91, 300}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const auto row = stageRow(stage);
        std::set<int> powerCounts, healCounts;
        std::set<float> lanes[3];
        std::set<std::size_t> wallsUsed;
        std::size_t wallCount = 0;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            RunFixture f(test::onStage(stage, seed));
            f.start();
            std::vector<float> wallZ;
            for (ls::GameObject* w : f.walls()) wallZ.push_back(w->transform().position().z);
            wallCount = wallZ.size();
            const char* tags[3] = {"PowerItem", "HpItem", "BigItem"};
            int counts[3] = {};
            for (int kind = 0; kind < 3; ++kind)
                for (ls::GameObject* item : f.h.engine.findAllWithTag(tags[kind])) {
                    ++counts[kind];
                    const ls::Vec3 p = item->transform().position();
                    lanes[kind].insert(p.x);
                    for (std::size_t i = 0; i < wallZ.size(); ++i)
                        if (wallZ[i] == p.z + 13) wallsUsed.insert(i);
                }
            EXPECT_GE(counts[0], row.at("MinATKPAC"));
            EXPECT_LE(counts[0], row.at("MaxATKPAC"));
            EXPECT_GE(counts[1], row.at("MinHealPAC"));
            EXPECT_LE(counts[1], row.at("MaxHealPAC"));
            EXPECT_EQ(counts[2], 1) << "seed " << seed;
            powerCounts.insert(counts[0]);
            healCounts.insert(counts[1]);
        }
        // Both bounds of each count are drawn.
        EXPECT_EQ(powerCounts, (std::set<int>{row.at("MinATKPAC"), row.at("MaxATKPAC")}));
        EXPECT_EQ(healCounts, (std::set<int>{row.at("MinHealPAC"), row.at("MaxHealPAC")}));
        for (int kind = 0; kind < 2; ++kind) EXPECT_EQ(lanes[kind], (std::set<float>{-3, 0, 3})) << kind;
        // Never in front of the first wall; over the seeds, in front of the last ones too.
        ASSERT_FALSE(wallsUsed.empty());
        EXPECT_EQ(*wallsUsed.begin(), 1u);
        EXPECT_EQ(*wallsUsed.rbegin(), wallCount - 1);
        EXPECT_GE(wallsUsed.size(), wallCount - 3);
    }
}

TEST(CourseRules, ASmashedBonusWallStaysInSightForTwoAndAHalfSecondsOfGameTime) {
    test::HarnessOptions options = test::onStage(1, 5);
    options.level = 300;
    RunFixture f(options);
    f.start();
    ASSERT_TRUE(f.h.stepUntil([&] { return !f.h.engine.findAllWithTag("BonusWall").empty(); }, 60 * 90));
    ls::GameObject* first = nullptr;
    for (ls::GameObject* w : f.h.engine.findAllWithTag("BonusWall"))
        if (!first || w->transform().position().z < first->transform().position().z) first = w;
    const std::uint64_t id = first->id();
    auto standing = [&] {
        for (ls::GameObject* w : f.h.engine.findAllWithTag("BonusWall"))
            if (w->id() == id) return true;
        return false;
    };
    ASSERT_TRUE(f.h.stepUntil([&] { return first->getComponent<ls::Fracture>()->hitCount() > 0; }, 60 * 30));
    const double hitAt = f.h.engine.time().time();
    ASSERT_TRUE(f.h.stepUntil([&] { return !standing(); }, 60 * 10));
    EXPECT_NEAR(f.h.engine.time().time() - hitAt, 2.5, 1.5 / 60);
}

}  // namespace
