// Contact scenarios: the player runs into the first wall, items and the finish line.
#include "game/course/player_collision.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/animator.hpp"
#include "engine/box_collider.hpp"
#include "engine/fracture/fracture.hpp"
#include "engine/fracture/fracture_debris.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/particle_effect.hpp"
#include "engine/ui/text.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/item_ability.hpp"
#include "game/course/wall.hpp"
#include "game/course/wall_stats.hpp"
#include "game/run/player_effect.hpp"

namespace {

using game::InGameState;
using MoveState = game::PlayerControl::MoveState;
using test::RunFixture;

game::PlayerEffect& effects(RunFixture& f) {
    return *f.manager().player->getComponent<game::PlayerEffect>();
}

// One contact with the first wall: the first four numbers set it up, the rest say how it must end.
// A block breaks when atk is at least blockHp; otherwise the player pays the difference, so 7
// against 20 costs 13 hit points.
struct BlockCase {
    const char* name;
    int atk;
    int blockHp;
    int combo;
    int playerHp;
    // Expected
    bool broke;
    int scoreGain;
    // LeavesOne and Exhausted differ by a single hit point at the start: 14 - 13 = 1 lets the run
    // go on, 13 - 13 = 0 ends it.
    int hpAfter;
    MoveState state;
};

class BlockContact : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockContact, BreaksScoresOrCostsHitPoints) {
    const BlockCase& c = GetParam();
    RunFixture f;
    f.start();
    f.clearItems();
    ASSERT_FALSE(f.walls().empty());
    ls::GameObject* wall = f.walls().front();
    // The blocks are children 0 to 2, the centre one being child 1. Setting them here replaces the
    // strengths the stage gave them.
    for (int i = 0; i < 3; ++i) wall->child(i)->getComponent<game::WallStats>()->SetWallHp(c.blockHp);
    f.stats().power = f.stats().totalPower = c.atk;
    f.stats().SetCurrentHp(c.playerHp);
    f.score().curCombo = c.combo;
    f.score().scorePoint = 1000;
    ls::Fracture* centre = wall->child(1)->getComponent<ls::Fracture>();
    // The numbers as shown before contact, kept to compare with the flying and standing labels
    // after it.
    std::string shown[3];
    for (int i = 0; i < 3; ++i) shown[i] = wall->child(i)->getComponentInChildren<ls::Text>()->text;

    // Waits for either sign of contact. Exhausted never raises hitCount, so only the drop in hit
    // points can end its wait; a break costs no hit points, so there only the hit count can.
    ASSERT_TRUE(
        f.h.stepUntil([&] { return centre->hitCount() > 0 || f.stats().CurrentHp() != c.playerHp; }, 240));
    EXPECT_EQ(f.score().ScorePoint(), 1000 + c.scoreGain);
    // A break adds one to the streak, while a failed hit sets it back to 0: OneShort goes from 4
    // to 0.
    EXPECT_EQ(f.score().CurCombo(), c.broke ? c.combo + 1 : 0);
    EXPECT_EQ(f.stats().CurrentHp(), c.hpAfter);
    EXPECT_EQ(f.control().State(), c.state);
    // The punch zone in front of the blocks swings the fist once, whatever the outcome.
    EXPECT_EQ(f.manager().player->getComponent<ls::Animator>()->triggerCount("Punch"), 1);
    // A broken block bursts from the fist; a knock-back (also the one that ends the run) shows its own.
    EXPECT_EQ(effects(f).attackEffect->everPlayed(), c.broke);
    EXPECT_EQ(effects(f).knockBackEffect->everPlayed(), !c.broke);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(wall->child(i)->getComponent<ls::BoxCollider>()->isTrigger());

    const bool ended = c.state == MoveState::GameOver;
    EXPECT_EQ(f.manager().GameState(), ended ? InGameState::GameOver : InGameState::Start);
    ls::GameObject* whole = wall->findChild("Original Mesh2");
    ASSERT_NE(whole, nullptr);
    // The unbroken mesh is drawn only where the wall stays whole, in the case that ends the run;
    // otherwise the shards stand in for it.
    EXPECT_EQ(whole->getComponent<ls::MeshRenderer>()->enabled(), ended);
    // A broken block and a knock-back both break the hit wall apart, pieces flying. A broken wall's
    // numbers fly with the shards; a knock-back's stand where they were.
    for (int i = 0; i < 3; ++i) {
        ls::GameObject* block = wall->child(i);
        EXPECT_EQ(block->getComponent<ls::Fracture>()->broken(), !ended) << i;
        EXPECT_EQ(block->getComponent<ls::Fracture>()->debris() != nullptr, !ended) << i;
        if (!ended) {
            const auto* debris = block->getComponent<ls::Fracture>()->debris();
            ASSERT_NE(debris, nullptr) << i;
            const auto* flying = debris->label();
            // Only a break puts a number on the debris; the block's own label is then off, so the
            // number does not show twice.
            EXPECT_EQ(flying != nullptr, c.broke) << i;
            if (flying) {
                EXPECT_EQ(flying->text, shown[i]) << i;
            }
        }
        EXPECT_EQ(block->getComponentInChildren<ls::Text>()->enabled(), !c.broke) << i;
        EXPECT_EQ(block->getComponentInChildren<ls::Text>()->text, shown[i]) << i;
    }
    // A knock-back counts as a hit as well; only the blow that ends the run leaves the count at 0.
    EXPECT_EQ(centre->hitCount(), ended ? 0 : 1);
    // Seventy frames outlast the one-second removal, leaving nine walls; after a lost run all ten
    // still stand.
    f.h.step(70);
    EXPECT_EQ(f.walls().size() == 10, ended) << "the wall goes one second after a hit, stays after the last";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockContact,
    ::testing::Values(BlockCase{"ComboSeven", 40, 30, 7, 100, true, 190, 100, MoveState::Run},
                      BlockCase{"ComboThreeEqualPower", 100, 100, 3, 100, true, 307, 100, MoveState::Run},
                      BlockCase{"FirstOfAStreak", 10, 10, 0, 100, true, 10, 100, MoveState::Run},
                      BlockCase{"OneShort", 9, 10, 4, 100, false, 0, 99, MoveState::KnockBack},
                      BlockCase{"LeavesOne", 7, 20, 2, 14, false, 0, 1, MoveState::KnockBack},
                      BlockCase{"Exhausted", 7, 20, 2, 13, false, 0, 0, MoveState::GameOver}),
    [](const auto& info) { return std::string(info.param.name); });

// A knock-back's wall keeps its three numbers frame after frame while its pieces fly, until the wall
// itself is removed a second later.
TEST(PlayerCollision, AKnockBackWallKeepsItsNumbersUntilItIsRemoved) {
    RunFixture f;
    f.start();
    f.clearItems();
    ls::GameObject* wall = f.walls().front();
    for (int i = 0; i < 3; ++i) wall->child(i)->getComponent<game::WallStats>()->SetWallHp(500);
    f.stats().power = f.stats().totalPower = 10;
    // 500 against 10 costs 490 hit points, so 5000 leaves enough for a knock-back instead of the
    // end of the run.
    f.stats().SetCurrentHp(5000);
    std::string shown[3];
    for (int i = 0; i < 3; ++i) shown[i] = wall->child(i)->getComponentInChildren<ls::Text>()->text;
    ASSERT_TRUE(f.h.stepUntil([&] { return f.control().State() == MoveState::KnockBack; }, 240));
    auto alive = [&] {
        // Only the pointer's value is compared with the list, so the check does not read the wall
        // after its removal.
        const auto& placed = f.course().wallList;
        return std::find(placed.begin(), placed.end(), wall) != placed.end();
    };
    // The pieces fly all the same, with no number among them.
    for (int i = 0; i < 3; ++i) {
        const auto* debris = wall->child(i)->getComponent<ls::Fracture>()->debris();
        ASSERT_NE(debris, nullptr) << i;
        EXPECT_EQ(debris->label(), nullptr) << i;
    }
    int frames = 0;
    // alive comes first in each round so that the wall's children are read only while it is
    // listed. The limit of 120 frames ends the loop if the wall stays, and the check after it then
    // fails.
    while (alive() && frames < 120) {
        for (int i = 0; i < 3; ++i) {
            const ls::Text* number = wall->child(i)->getComponentInChildren<ls::Text>();
            ASSERT_TRUE(number->enabled() && number->gameObject().activeInHierarchy())
                << "frame " << frames << ", block " << i;
            ASSERT_EQ(number->text, shown[i]);
        }
        EXPECT_FALSE(wall->findChild("Original Mesh2")->getComponent<ls::MeshRenderer>()->enabled());
        f.h.step(1);
        ++frames;
    }
    EXPECT_FALSE(alive());
    EXPECT_GE(frames, 55) << "the numbers stood for the wall's last second";
}

TEST(PlayerCollision, APowerItemLastsForOneBlockAndDoesNotStack) {
    RunFixture f;
    f.start();
    f.clearItems();
    f.stats().power = f.stats().totalPower = 30;
    // Both items lie before the first wall at z -80, so the second is picked up while the first
    // still counts. The total must be 30 * 4 = 120, not 480.
    ls::GameObject& first = f.placeItem(0, {0, 1, -97});
    first.getComponent<game::ItemAbility>()->itemPower = 4;
    f.placeItem(0, {0, 1, -93}).getComponent<game::ItemAbility>()->itemPower = 4;
    f.h.step(60);
    EXPECT_EQ(f.h.engine.findAllWithTag("PowerItem").size(), 0u);
    EXPECT_EQ(f.stats().TotalPower(), 120);
    EXPECT_TRUE(effects(f).powerEffect->everPlayed());
    ls::GameObject* wall = f.walls().front();
    // 100 lies between the plain 30 and the raised 120, so the block breaks only if the item
    // counts, and the total falls back to 30 after it.
    for (int i = 0; i < 3; ++i) wall->child(i)->getComponent<game::WallStats>()->SetWallHp(100);
    ASSERT_TRUE(
        f.h.stepUntil([&] { return wall->child(1)->getComponent<ls::Fracture>()->hitCount() > 0; }, 240));
    EXPECT_TRUE(wall->child(1)->getComponent<ls::Fracture>()->broken());
    EXPECT_EQ(f.stats().TotalPower(), 30);
}

TEST(PlayerCollision, APowerItemCapsAtTheMaximum) {
    RunFixture f;
    f.start();
    f.clearItems();
    // 30000 * 4 would be 120000, above the cap of 99999.
    f.stats().power = f.stats().totalPower = 30000;
    f.placeItem(0, {0, 1, -97}).getComponent<game::ItemAbility>()->itemPower = 4;
    f.h.step(30);
    EXPECT_EQ(f.stats().TotalPower(), 99999);
}

TEST(PlayerCollision, AHealItemRestoresEveryHitPoint) {
    RunFixture f;
    f.start();
    f.clearItems();
    f.stats().SetCurrentHp(1);
    EXPECT_FALSE(effects(f).healEffect->everPlayed());
    f.placeItem(1, {0, 1, -97});
    f.h.step(30);
    EXPECT_EQ(f.stats().CurrentHp(), f.stats().MaxHp());
    EXPECT_EQ(f.h.engine.findAllWithTag("HpItem").size(), 0u);
    EXPECT_TRUE(effects(f).healEffect->everPlayed());
}

TEST(PlayerCollision, TheBlockAfterTheBigStateStillBreaksAt99999) {
    RunFixture f(test::onStage(1));
    f.start();
    f.clearItems();
    f.placeItem(2, {0, 1, -97});
    ASSERT_TRUE(f.stepUntilState(MoveState::Big, 60));
    // Seven seconds at speed 10 pass walls 1 to 3; every block they meet breaks.
    ASSERT_TRUE(f.stepUntilState(MoveState::Run, 60 * 8));
    const int brokenInBig = f.score().CurCombo();
    EXPECT_GE(brokenInBig, 3);
    ls::GameObject* next = nullptr;
    // walls() is sorted by z, so the first match is the nearest wall ahead. The margin of 1 skips
    // a wall so close that contact may have begun before its strength is set.
    for (ls::GameObject* w : f.walls())
        if (w->transform().position().z > f.player().position().z + 1) {
            next = w;
            break;
        }
    ASSERT_NE(next, nullptr);
    for (int i = 0; i < 3; ++i) next->child(i)->getComponent<game::WallStats>()->SetWallHp(5000);
    // The Big state is over but its power is kept for one more block; after that hit the total
    // equals the base power again.
    EXPECT_EQ(f.stats().TotalPower(), 99999);
    ASSERT_TRUE(
        f.h.stepUntil([&] { return next->child(1)->getComponent<ls::Fracture>()->hitCount() > 0; }, 240));
    EXPECT_TRUE(next->child(1)->getComponent<ls::Fracture>()->broken());
    EXPECT_EQ(f.score().CurCombo(), brokenInBig + 1);
    EXPECT_EQ(f.stats().TotalPower(), f.stats().Power());
}

}  // namespace
