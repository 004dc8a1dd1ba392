// Walls as the course generator leaves them at the start of a run.
#include "game/course/wall.hpp"

#include <gtest/gtest.h>

#include "engine/mesh_renderer.hpp"
#include "engine/ui/text.hpp"
#include "game/course/collision_points.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/wall_stats.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"

namespace {

using test::RunFixture;

TEST(Wall, OneWeakBlockWhiteWithABlackNumberTheOthersBlackWithWhite) {
    int weakSeen[3] = {0, 0, 0};
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        RunFixture f(test::onStage(1 + int(seed) * 10, seed));  // stages 11 to 61
        f.start();
        f.h.step(1);
        const game::MapStageData& data = *game::GameManager::Instance()->mapStageInfo;
        for (ls::GameObject* w : f.walls()) {
            auto* wall = w->getComponent<game::Wall>();
            const int weak = int(wall->weak);
            ++weakSeen[weak];
            const char* meshes[3] = {"Original Mesh3", "Original Mesh2", "Original Mesh"};
            for (int i = 0; i < 3; ++i) {
                ls::GameObject* block = w->child(i);
                EXPECT_EQ(block->tag(), "WallPoint");
                EXPECT_EQ(wall->blockPoint[std::size_t(i)], block->getComponent<game::CollisionPoints>());
                const int hp = block->getComponent<game::WallStats>()->WallHp();
                EXPECT_EQ(hp, i == weak ? data.WeakHp() : data.NormalHp());
                auto* label = block->getComponentInChildren<ls::Text>();
                EXPECT_EQ(label->text, std::to_string(hp));
                auto* mesh = w->findChild(meshes[i])->getComponent<ls::MeshRenderer>();
                EXPECT_EQ(wall->mesh[std::size_t(i)], mesh);
                EXPECT_EQ(mesh->material(0).color, i == weak ? ls::Color::white() : ls::Color::black());
                EXPECT_EQ(label->color, i == weak ? ls::Color::black() : ls::Color::white());
            }
        }
    }
    for (int n : weakSeen) EXPECT_GT(n, 8) << "each block is the weak one about a third of the time";
}

TEST(Wall, DestroyMeshHidesTheBlocksAndTheirNumbers) {
    RunFixture f;
    f.start();
    ls::GameObject* w = f.walls().front();
    w->getComponent<game::Wall>()->DestroyMesh();
    for (const char* name : {"Original Mesh3", "Original Mesh2", "Original Mesh"})
        EXPECT_FALSE(w->findChild(name)->getComponent<ls::MeshRenderer>()->enabled());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->child(i)->getComponentInChildren<ls::Text>()->enabled());
    // The template is untouched.
    EXPECT_TRUE(
        f.course().wallPrefab->findChild("Original Mesh2")->getComponent<ls::MeshRenderer>()->enabled());
}

}  // namespace
