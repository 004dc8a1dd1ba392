/*
 * Lets a level-1 runner meet a first wall of chosen strength, or changes the hit points directly,
 * and then reads what HitFeedback on the camera shows. A loss of hit points starts three effects
 * together: a jolt of the view, a flash at the edges and a rising damage label, each with its own
 * length. The jolt and the pull-back of the big view both go through the lens's viewOffset, which
 * must return to exactly zero.
 */
#include "game/presentation/hit_feedback.hpp"

#include <gtest/gtest.h>

#include "engine/camera.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/wall_stats.hpp"

namespace {

using game::HitFeedback;
using MoveState = game::PlayerControl::MoveState;

struct Feedback : test::RunFixture {
    Feedback() : RunFixture(options()) {
        start();
        clearItems();
    }
    // Static because the base class needs the options before this object exists.
    static test::HarnessOptions options() {
        test::HarnessOptions o;
        o.level = 1;
        return o;
    }
    HitFeedback& feedback() { return *manager().camera->getComponent<HitFeedback>(); }
    ls::Camera& lens() { return *manager().camera->getComponent<ls::Camera>(); }
    // Sets all three parts alike, so the result doesn't depend on which one the runner meets.
    void setFirstWall(int hp) {
        for (int i = 0; i < 3; ++i) walls().front()->child(i)->getComponent<game::WallStats>()->SetWallHp(hp);
    }
    // The added half rounds to the nearest frame; plain truncation could lose one when a product
    // such as 0.3f * 60 falls just below a whole number.
    float seconds(float s) {
        h.step(int(s * 60 + 0.5f));
        return s;
    }
};

TEST(HitFeedback, AKnockBackShakesFlashesRedAndRaisesTheDamageThenSettles) {
    Feedback f;
    f.setFirstWall(40);
    f.h.step(30);
    EXPECT_EQ(f.feedback().flashAlpha(), 0) << "nothing before a hit";
    EXPECT_FALSE(f.feedback().labelShown());
    const int hpBefore = f.stats().CurrentHp();
    ASSERT_TRUE(f.stepUntilState(MoveState::KnockBack));
    f.h.step(2);
    const int damage = hpBefore - f.stats().CurrentHp();
    // The runner loses what his power leaves of the wall's 40 points.
    ASSERT_EQ(damage, 40 - f.stats().TotalPower());

    EXPECT_EQ(f.feedback().lastDamage(), damage);
    ASSERT_NE(f.feedback().damageText, nullptr);
    EXPECT_TRUE(f.feedback().labelShown());
    EXPECT_EQ(f.feedback().damageText->text, "\xE2\x88\x92" + std::to_string(damage));
    EXPECT_GT(f.feedback().edgeFlash->color.a, 0.5f);
    EXPECT_GT(f.lens().viewOffset.sqrLength(), 0) << "the view jolts";
    // The jolt is in the drawn view only: the rig's placement is untouched.
    EXPECT_EQ(f.manager().camera->transform().position(), f.player().position() + ls::Vec3(0, 6, -4.5f));
    const float labelY = f.feedback().damageLabel->position().y;
    EXPECT_GT(labelY, f.player().position().y + 2) << "above the player's head";

    // Times since the hit add up from here: 2 + 18 frames make 0.33 s, then 0.63 s, 0.83 s and
    // 1.13 s after the later waits. The flash and the shake must end by 0.63 s, the label by 1.13
    // s.
    f.seconds(0.3f);
    EXPECT_GT(f.feedback().damageLabel->position().y, labelY) << "the damage rises";
    EXPECT_LT(f.feedback().edgeFlash->color.a, 0.5f) << "the flash fades";

    const ls::Color red = f.feedback().damageText->color;
    EXPECT_TRUE(red.r > 0.8f && red.g < 0.5f && red.b < 0.5f) << "the damage is red";
    EXPECT_EQ(red.a, 1) << "fully shown for the first half second";

    f.seconds(0.3f);
    EXPECT_EQ(f.feedback().edgeFlash->color.a, 0);
    EXPECT_EQ(f.lens().viewOffset, ls::Vec3{}) << "the shake is over";
    f.seconds(0.2f);
    // Fading evenly over the second half: about a third left 0.83 s after the hit.
    EXPECT_NEAR(f.feedback().damageText->color.a, 0.33f, 0.12f);
    f.seconds(0.3f);
    EXPECT_FALSE(f.feedback().labelShown());
}

TEST(HitFeedback, BrokenWallsAndHealingShowNoDamage) {
    Feedback f;
    // A single point is less than the runner's power, so the wall breaks and the combo rises
    // without a hit.
    f.setFirstWall(1);
    ASSERT_TRUE(f.h.stepUntil([&] { return f.score().curCombo > 0; }, 60 * 30));
    f.h.step(2);
    EXPECT_EQ(f.feedback().lastDamage(), 0);
    EXPECT_FALSE(f.feedback().labelShown());
    EXPECT_EQ(f.feedback().flashAlpha(), 0);

    const int max = f.stats().MaxHp();
    // No wall is involved, yet the drop counts as damage of 30. The wait of 1.2 s outlasts the
    // label, so whatever shows afterwards could only come from the healing, which must also leave
    // lastDamage at 30.
    f.stats().SetCurrentHp(max - 30);
    f.seconds(1.2f);
    f.stats().SetCurrentHp(max);  // a heal item fills the hit points again
    f.h.step(2);
    EXPECT_EQ(f.feedback().lastDamage(), 30);
    EXPECT_FALSE(f.feedback().labelShown());
    EXPECT_EQ(f.feedback().flashAlpha(), 0);
}

TEST(HitFeedback, TheBigViewPullsBackAndComesHome) {
    Feedback f;
    f.control().isBigger = true;
    f.seconds(2);
    const ls::Vec3 pulled = f.lens().viewOffset;
    EXPECT_NEAR(pulled.y, HitFeedback::kBigPullBack.y, 0.01f);
    EXPECT_NEAR(pulled.z, HitFeedback::kBigPullBack.z, 0.01f);
    f.control().isBigger = false;
    f.seconds(2);
    // Exact, while the way out has a tolerance of 0.01: the return has to settle on zero and not
    // just creep towards it.
    EXPECT_EQ(f.lens().viewOffset, ls::Vec3{});
}

}  // namespace
