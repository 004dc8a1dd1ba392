// The course generator's layout: scenery per wall count, walls, items and the bonus stretch.
#include "game/course/object_manager.hpp"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/mesh_renderer.hpp"
#include "engine/particle_effect.hpp"
#include "engine/ui/text.hpp"
#include "game/course/bonus_stage.hpp"
#include "game/course/bonus_wall.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/item_ability.hpp"
#include "game/course/player_collision.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"

namespace {

using test::onStage;
using test::RunFixture;

struct LayoutCase {
    int stage;
    int walls;
    std::size_t backgrounds;
    // Expected z scale of the floor. The test takes the floor to start at z -120 and to run 10
    // units per unit of scale, so 40 ends at -120 + 400 = 280.
    float floorScaleZ;
    float finishZ;
};

class CourseLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CourseLayout, FinishBehindTheLastWallAndBonusBehindTheFinish) {
    const LayoutCase& c = GetParam();
    RunFixture f(onStage(c.stage));
    game::ObjectManager& om = f.course();
    EXPECT_EQ(om.wallCount, c.walls);
    EXPECT_FLOAT_EQ(om.startPosZ, -100);
    ASSERT_EQ(om.placedBackground().size(), c.backgrounds);
    // Scenery pieces stand 55 apart from z -80: four of them at -80, -25, 30 and 85.
    for (std::size_t i = 0; i < c.backgrounds; ++i)
        EXPECT_FLOAT_EQ(om.placedBackground()[i]->transform().position().z, -80 + 55.0f * float(i));
    EXPECT_FLOAT_EQ(om.placedFloor()->transform().localScale().z, c.floorScaleZ);
    const float finishZ = om.placedEndTrigger()->transform().position().z;
    EXPECT_FLOAT_EQ(finishZ, c.finishZ);
    EXPECT_FLOAT_EQ(om.virCam->transform().position().z, c.finishZ + 10);
    ASSERT_NE(om.tutoObject, nullptr);
    EXPECT_TRUE(om.tutoObject->activeSelf());

    f.start();
    EXPECT_FALSE(om.tutoObject->activeSelf()) << "the start spot's marker goes at Start";
    EXPECT_FALSE(f.h.engine.find("TutoWall"));
    auto walls = f.walls();
    ASSERT_EQ(walls.size(), std::size_t(c.walls));
    // Wall k stands 20 * (k + 1) past the start at -100, so ten walls run from -80 to 100 and the
    // finish at 140 lies 40 behind the last.
    for (int k = 0; k < c.walls; ++k)
        EXPECT_FLOAT_EQ(walls[std::size_t(k)]->transform().position().z, -100 + 20.0f * float(k + 1));
    // Margins of 1 before the finish and 0.5 behind the wall keep the two from overlapping. Stage
    // 31 is the tightest case: 215 against 200.5.
    EXPECT_GT(finishZ - 1, walls.back()->transform().position().z + 0.5f);

    f.manager().SetGameState(game::InGameState::Bonus);
    const ls::Transform* bonus = om.placedBonusStart();
    ASSERT_TRUE(bonus);
    EXPECT_EQ(bonus->gameObject().name(), "BonusStart");
    EXPECT_EQ(bonus->parent(), &om.placedBonusStage()->transform())
        << "the placed copy's, not the template's";
    EXPECT_GT(bonus->position().z, finishZ + 1);
    auto bonusWalls = om.placedBonusStage()->getComponentsInChildren<game::BonusWall>();
    ASSERT_GE(bonusWalls.size(), std::size_t(c.walls));
    ASSERT_EQ(om.placedBonusWalls().size(), bonusWalls.size());
    for (std::size_t k = 0; k < bonusWalls.size(); ++k)
        EXPECT_EQ(om.placedBonusWalls()[k], &bonusWalls[k]->gameObject());
    EXPECT_GT(bonusWalls.front()->transform().position().z, bonus->position().z);
    // The floor reaches past the last bonus wall and the final walk after it.
    const float floorEnd = -120 + 10 * c.floorScaleZ;
    // For scale 40 the floor ends at 280, so the last bonus wall must stand before 270.
    EXPECT_GT(floorEnd, bonusWalls.back()->transform().position().z + 10);
}

// The test names come from the wall count, for example Walls15 for stage 31. GoogleTest needs
// these names to differ within a suite, so a new case with a wall count already listed would need
// another naming.
INSTANTIATE_TEST_SUITE_P(Stages, CourseLayout,
                         ::testing::Values(LayoutCase{1, 10, 4, 40, 140}, LayoutCase{31, 15, 6, 55, 216},
                                           LayoutCase{91, 20, 8, 75, 341}, LayoutCase{181, 25, 10, 95, 456}),
                         [](const auto& info) { return "Walls" + std::to_string(info.param.walls); });

TEST(ObjectManager, BonusWallsCountUpAndCycleTheirColours) {
    RunFixture f(onStage(31));
    f.start();
    f.score().curCombo = 6;
    f.h.step(1);  // the best combo follows at the per-frame step
    f.manager().SetGameState(game::InGameState::Bonus);
    EXPECT_EQ(f.score().BonusCount(), 6);
    ls::GameObject* stage = f.course().placedBonusStage();
    EXPECT_EQ(stage->getComponent<game::BonusStage>()->base->material(0).color,
              (ls::Color{1, 0.43f, 0.05f, 1}));
    const ls::Color cycle[4] = {
        {1, 0.19607843f, 0, 1}, {1, 0.92156863f, 0.015686275f, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    auto walls = stage->getComponentsInChildren<game::BonusWall>();
    // Points and labels count from 1 while the colours repeat every four walls: the fifth wall, n
    // = 4, has 5 points, shows X5 and takes the first colour again.
    for (std::size_t n = 0; n < walls.size(); ++n) {
        EXPECT_EQ(walls[n]->Point(), int(n + 1));
        EXPECT_EQ(walls[n]->text->text, "X" + std::to_string(n + 1));
        EXPECT_EQ(walls[n]->panel->material(0).color, cycle[n % 4]);
        EXPECT_EQ(walls[n]->panel->gameObject().parent(), &walls[n]->gameObject()) << "its own panel";
    }
    // The template keeps its own colours.
    EXPECT_EQ(f.course().bonusStage[1]->getComponent<game::BonusStage>()->base->material(0).color,
              ls::Color::white());
}

// Items over many seeds: never before the first wall, one per spot, counts within the table's bounds,
// exactly one big item; power items carry 4 and a playing aura, heal items face back with theirs.
TEST(ObjectManager, ItemPlacementKeepsItsRulesOverManySeeds) {
    for (int stage : {1, 31, 91, 181}) {
        RunFixture f(onStage(stage));
        f.start();
        game::ObjectManager& om = f.course();
        const game::MapStageData& data = *f.h.records().mapStageInfo;
        // Holds the z of each wall but the first, since the loop starts at index 1. An item placed
        // before the first wall therefore finds no match below.
        std::set<float> wallZ;
        for (std::size_t i = 1; i < om.wallList.size(); ++i)
            wallZ.insert(om.wallList[i]->transform().position().z);
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            f.clearItems();
            // Seeded after clearItems, which steps a frame, so nothing drawn in that frame can
            // shift the placement that follows.
            f.h.engine.random().setSeed(seed);
            om.ItemGenerate(om.ATKItemCount, om.HealItemCount);
            std::set<std::tuple<float, float, float>> spots;
            int counts[3] = {0, 0, 0};
            const char* tags[3] = {"PowerItem", "HpItem", "BigItem"};
            for (int kind = 0; kind < 3; ++kind)
                for (ls::GameObject* item : f.h.engine.findAllWithTag(tags[kind])) {
                    ++counts[kind];
                    const ls::Vec3 p = item->transform().position();
                    // insert reports false when the same x, y and z is already there, whichever
                    // kind of item took the spot first.
                    EXPECT_TRUE(spots.insert({p.x, p.y, p.z}).second)
                        << "two items on one spot, seed " << seed;
                    EXPECT_TRUE(p.x == -3 || p.x == 0 || p.x == 3);
                    EXPECT_FLOAT_EQ(p.y, 1);
                    // Items lie 13 before their wall, so one at z -73 belongs to the wall at -60.
                    // The lookup in the set is an exact float match.
                    EXPECT_TRUE(wallZ.count(p.z + 13)) << "item at z " << p.z << ", seed " << seed;
                    if (kind == 0) {
                        EXPECT_EQ(item->getComponent<game::ItemAbility>()->ItemPower(), 4);
                        ASSERT_EQ(item->childCount(), 2);
                        EXPECT_TRUE(item->child(1)->getComponent<ls::ParticleEffect>()->isPlaying());
                    } else if (kind == 1) {
                        EXPECT_TRUE(item->getComponent<game::ItemAbility>()->IsHeal());
                        EXPECT_EQ(item->getComponent<game::ItemAbility>()->ItemPower(), 0);
                        EXPECT_NEAR(item->transform().eulerAngles().y, 180, 0.01f);
                        EXPECT_TRUE(item->child(1)->getComponent<ls::ParticleEffect>()->isPlaying());
                    }
                }
            EXPECT_GE(counts[0], data.atkPackCount[0]);
            EXPECT_LE(counts[0], data.atkPackCount[1]);
            EXPECT_GE(counts[1], data.healPackCount[0]);
            EXPECT_LE(counts[1], data.healPackCount[1]);
            EXPECT_EQ(counts[2], 1) << "stage " << stage << " seed " << seed;
        }
    }
}

TEST(ObjectManager, ItemCountsBeyondTheSpotsAreClampedInsteadOfLoopingForever) {
    RunFixture f;
    f.start();
    f.clearItems();
    // Equal bounds leave no choice in the counts: 20 power, 15 heal and one big item. The 27 spots
    // are three lanes before nine of the ten walls, so 9 items have no place, and as the 20 power
    // items all stay, the other kinds share 7 spots.
    f.course().ItemGenerate({20, 20}, {15, 15});  // 36 items for 27 spots
    std::size_t total = 0;
    for (const char* tag : {"PowerItem", "HpItem", "BigItem"}) total += f.h.engine.findAllWithTag(tag).size();
    EXPECT_EQ(total, 27u);
    EXPECT_EQ(f.h.engine.findAllWithTag("PowerItem").size(), 20u);
    EXPECT_TRUE(f.h.engine.log().contains("do not fit 27 spots"));
}

TEST(ObjectManager, AHitWallWaitsOutAPauseBeforeItGoes) {
    RunFixture f;
    f.start();
    ls::GameObject* wall = f.walls().front();
    // The id is kept because the wall is destroyed later in the test; alive then compares it with
    // the ids of walls still found and does not touch the old pointer.
    const std::uint64_t id = wall->id();
    auto alive = [&] {
        for (ls::GameObject* w : f.walls())
            if (w->id() == id) return true;
        return false;
    };
    // Starts the removal routine directly, with no contact involved, on a component of the player,
    // which outlives the wall.
    f.manager().player->getComponent<game::PlayerCollision>()->startRoutine(f.course().wallDestroy(wall));
    f.h.step(30);
    f.manager().SetGameState(game::InGameState::Pause);
    // Two seconds of paused frames must not count. Around them, 30 + 29 = 59 running frames leave
    // the wall up, and three more pass the one-second mark.
    f.h.step(120);
    EXPECT_TRUE(alive());
    f.manager().SetGameState(game::InGameState::Play);
    f.h.step(29);
    EXPECT_TRUE(alive());
    f.h.step(3);
    EXPECT_FALSE(alive());
    // The generator's own list must lose the wall too: nine of ten remain.
    EXPECT_EQ(f.course().wallList.size(), 9u);
}

}  // namespace
