// Walls as the course generator leaves them at the start of a run.
#include "game/course/wall.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/mesh_renderer.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/course/collision_points.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/wall_stats.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"

namespace {

using test::RunFixture;

// The index of the weak block decides the rest: its hit points, and the block and number colours,
// which are swapped against those of its two neighbours.
TEST(Wall, OneWeakBlockWhiteWithABlackNumberTheOthersBlackWithWhite) {
    // Indexed by the weak block's position, 0 to 2, and kept outside the loop so that it adds up
    // over all six runs.
    int weakSeen[3] = {0, 0, 0};
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        RunFixture f(test::onStage(1 + int(seed) * 10, seed));  // stages 11 to 61
        f.start();
        f.h.step(1);
        const game::MapStageData& data = *f.h.records().mapStageInfo;
        for (ls::GameObject* w : f.walls()) {
            auto* wall = w->getComponent<game::Wall>();
            const int weak = int(wall->weak);
            ++weakSeen[weak];
            // The mesh names run against the child order: child 0 goes with Original Mesh3 and
            // child 2 with Original Mesh. Putting this array in name order would swap the
            // renderers of the two outer blocks.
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
    // Passing takes at least 9 in every slot, so the six runs must place 27 walls or more between
    // them.
    for (int n : weakSeen) EXPECT_GT(n, 8) << "each block is the weak one about a third of the time";
}

TEST(Wall, DestroyMeshHidesTheBlocksButNotTheirNumbers) {
    RunFixture f;
    f.start();
    ls::GameObject* w = f.walls().front();
    // Hiding has to leave the renderers attached, only disabled, since the loop below still
    // fetches and dereferences each one.
    w->getComponent<game::Wall>()->DestroyMesh();
    for (const char* name : {"Original Mesh3", "Original Mesh2", "Original Mesh"})
        EXPECT_FALSE(w->findChild(name)->getComponent<ls::MeshRenderer>()->enabled());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w->child(i)->getComponentInChildren<ls::Text>()->enabled());
    // The template is untouched.
    EXPECT_TRUE(
        f.course().wallPrefab->findChild("Original Mesh2")->getComponent<ls::MeshRenderer>()->enabled());
}

// What the run camera has to show: ground under all three lanes from the start to the finish line,
// and on every block a number the size of the block's face, not a sliver.
TEST(Wall, TheGroundRunsUnderTheLanesAndTheNumbersHaveTheirSize) {
    RunFixture f;
    f.start();
    ls::GameObject* finish = f.course().placedEndTrigger();
    ASSERT_NE(finish, nullptr);
    std::vector<ls::GameObject*> ground;
    f.h.engine.forEachActive([&](ls::GameObject& o) {
        if (o.name() == "Ground" && o.getComponent<ls::MeshRenderer>()) ground.push_back(&o);
    });
    ASSERT_FALSE(ground.empty());
    // Samples the course one unit apart in z at each lane's x. The assertion inside ends the test
    // at the first gap instead of reporting every sample after it.
    for (float z = f.player().position().z; z <= finish->transform().position().z; z += 1)
        for (float x : {-3.0f, 0.0f, 3.0f}) {
            const bool under = std::any_of(ground.begin(), ground.end(), [&](ls::GameObject* g) {
                // The scale is taken as the piece's full size around its position: a piece at x 0
                // with scale 10 spans -5 to 5 and so covers x 3. Edges count as inside, so pieces
                // that just touch leave no gap.
                const ls::Vec3 c = g->transform().position(), size = g->transform().lossyScale();
                return std::fabs(x - c.x) <= size.x / 2 && std::fabs(z - c.z) <= size.z / 2;
            });
            ASSERT_TRUE(under) << "no ground at x " << x << ", z " << z;
        }

    for (int i = 0; i < 3; ++i) {
        // This is the text's own object; the rectangle measured below belongs to its parent.
        ls::GameObject& canvas =
            f.walls().front()->child(i)->getComponentInChildren<ls::Text>()->gameObject();
        ls::GameObject* labelRoot = canvas.parent();
        ASSERT_NE(labelRoot, nullptr);
        const ls::Vec2 rect = labelRoot->getComponent<ls::RectTransform>()->size();
        const ls::Vec3 scale = labelRoot->transform().lossyScale();
        // Rectangle size times world scale gives world units: 100 wide at scale 0.02 is 2, which
        // passes. The absolute value lets a mirrored, negative scale count by its size.
        EXPECT_GT(std::fabs(rect.x * scale.x), 1.5f) << i;
        EXPECT_GT(std::fabs(rect.y * scale.y), 1.5f) << i;
    }
}

}  // namespace
