// The comfort options through the real game scene: a knock-back under reduced motion moves no camera,
// under reduced flashing flashes no edge and shows a steady frame; the finish cuts between its shots
// on the same clock; the windows' veil dips gently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ads/ad_network.hpp"
#include "engine/camera.hpp"
#include "engine/cinema/cinema_brain.hpp"
#include "engine/collider.hpp"
#include "engine/fracture/fracture.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/course/course_fixture.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/wall_stats.hpp"
#include "game/lobby/level_up_look.hpp"
#include "game/lobby/lobby_fixture.hpp"
#include "game/presentation/camera_move.hpp"
#include "game/presentation/hit_feedback.hpp"
#include "game/presentation/screen_fade.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/scenes/scene_contract.hpp"

namespace {

using game::HitFeedback;
using game::InGameState;
using MoveState = game::PlayerControl::MoveState;

// What a knock-back showed over the 1.4 s after it, frame by frame.
struct HitSeen {
    float maxOffset = 0, maxFlash = 0, maxFrame = 0, labelRise = 0;
    float frameLow = 1;  // the frame's lowest opacity from 0.3 s to 1 s after the hit
};

HitSeen knockBack(bool reducedMotion, bool reducedFlashing) {
    test::HarnessOptions o;
    o.level = 1;
    test::RunFixture f(o);
    f.h.context.preferences.reducedMotion = reducedMotion;
    f.h.context.preferences.reducedFlashing = reducedFlashing;
    f.start();
    f.clearItems();
    for (int i = 0; i < 3; ++i) f.walls().front()->child(i)->getComponent<game::WallStats>()->SetWallHp(40);
    auto& feedback = *f.manager().camera->getComponent<HitFeedback>();
    auto& lens = *f.manager().camera->getComponent<ls::Camera>();
    EXPECT_TRUE(f.stepUntilState(MoveState::KnockBack));
    HitSeen seen;
    f.h.step(2);
    const float labelStart = feedback.damageLabel->position().y - f.player().position().y;
    for (int frame = 0; frame < 84; ++frame) {
        f.h.step();
        seen.maxOffset = std::max(seen.maxOffset, lens.viewOffset.length());
        seen.maxFlash = std::max(seen.maxFlash, feedback.edgeFlash->color.a);
        seen.maxFrame = std::max(seen.maxFrame, feedback.hurtFrame->color.a);
        if (frame > 16 && frame < 56) seen.frameLow = std::min(seen.frameLow, feedback.hurtFrame->color.a);
        if (feedback.labelShown())
            seen.labelRise = std::max(
                seen.labelRise, feedback.damageLabel->position().y - f.player().position().y - labelStart);
    }
    EXPECT_EQ(feedback.hurtFrame->color.a, 0) << "the frame goes once the damage has";
    return seen;
}

TEST(Comfort, AKnockBackUnderEachOptionShowsItsOwnCues) {
    struct Case {
        bool motion, flashing;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "reduced motion " << c.motion << ", reduced flashing " << c.flashing);
        const HitSeen seen = knockBack(c.motion, c.flashing);
        if (c.motion) {
            EXPECT_EQ(seen.maxOffset, 0) << "the view never moves";
            EXPECT_LT(seen.labelRise, 0.01f) << "the damage fades where it shows";
        } else {
            EXPECT_GT(seen.maxOffset, 0.1f) << "the view jolts";
            EXPECT_GT(seen.labelRise, 1.0f) << "the damage rises";
        }
        if (c.flashing) {
            EXPECT_EQ(seen.maxFlash, 0) << "the edges never flash";
            EXPECT_NEAR(seen.frameLow, HitFeedback::kFrameAlpha, 1e-4f) << "the frame holds steady";
        } else {
            EXPECT_GT(seen.maxFlash, 0.5f) << "the edges flash red";
            EXPECT_EQ(seen.maxFrame, 0) << "no frame over the flash";
        }
    }
}

// A stage-1 run at a level that breaks every wall, started with the start button, to its clear.
struct ClearTime {
    int frames = 0;
    bool blended = false;  // the camera eased between two shots at some frame of the finish
};

ClearTime runToClear(bool reducedMotion) {
    ls::ads::AdNetwork::reset(ls::ads::AdSettings{.fill = ls::ads::AdSettings::Fill::None});
    test::HarnessOptions o;
    o.level = 20;
    o.seed = 3;
    test::GameHarness h(o);
    h.context.preferences.reducedMotion = reducedMotion;
    h.step();
    h.tap(h.engine.ui().screenCenter(*h.ui().ingameUI->child(0)));
    auto& brain = *h.manager().camera->getComponent<ls::CinemaBrain>();
    ClearTime t;
    while (h.manager().GameState() != InGameState::Clear && t.frames < 60 * 180) {
        h.step();
        ++t.frames;
        t.blended = t.blended || (brain.enabled() && brain.blending());
    }
    return t;
}

// A bonus wall a knock-back nudges but does not break shakes, unless the player asked for less motion.
TEST(Comfort, UnderReducedMotionAnUnbrokenBonusWallStaysStill) {
    for (const bool reduced : {false, true}) {
        test::HarnessOptions o;
        o.preferences.reducedMotion = reduced;
        test::RunFixture f(o);
        int walls = 0;
        for (ls::GameObject* stage :
             f.manager().objectManager->getComponent<game::ObjectManager>()->bonusStage)
            for (ls::Fracture* fracture : stage->getComponentsInChildren<ls::Fracture>(true)) {
                EXPECT_EQ(fracture->shakeAmplitude > 0, !reduced) << fracture->gameObject().name();
                ++walls;
            }
        EXPECT_GT(walls, 0);
    }
}

TEST(Comfort, UnderReducedMotionTheFinishCutsBetweenItsShotsOnTheSameClock) {
    const ClearTime usual = runToClear(false);
    const ClearTime reduced = runToClear(true);
    EXPECT_TRUE(usual.blended);
    EXPECT_FALSE(reduced.blended);
    EXPECT_EQ(reduced.frames, usual.frames) << "the clear comes at the same frame";
    EXPECT_GT(usual.frames, 600) << "a whole run";
}

// A runner that stops short of a bonus wall (its best combo spent before the stretch's end) has that
// wall at the ending camera, which stands a little ahead of it: the wall is not drawn while the camera
// is in it, and stays a wall.
TEST(FinishClearance, TheWallTheEndingCameraStandsInIsNotDrawn) {
    ls::ads::AdNetwork::reset(ls::ads::AdSettings{.fill = ls::ads::AdSettings::Fill::None});
    test::HarnessOptions o;
    o.level = 20;
    o.seed = 3;
    test::GameHarness h(o);
    h.step();
    h.tap(h.engine.ui().screenCenter(*h.ui().ingameUI->child(0)));
    ASSERT_TRUE(h.stepUntil([&] { return h.manager().GameState() == InGameState::Bonus; }, 60 * 120));
    h.step();
    h.score().SetBonusCount(4);  // as after a best combo of 4
    auto& clearance = *h.manager().camera->getComponent<game::FinishClearance>();
    ASSERT_TRUE(h.stepUntil([&] { return h.manager().GameState() == InGameState::Clear; }, 60 * 30));
    h.step(30);

    const ls::Vec3 camera = h.manager().camera->transform().position();
    ls::GameObject* fifth = nullptr;
    for (ls::GameObject* wall : h.engine.findAllWithTag(game::tags::kBonusWall))
        if (wall->name() == "BonusWall5") fifth = wall;
    ASSERT_NE(fifth, nullptr) << "the fifth wall still stands";
    EXPECT_LT(std::abs(camera.z - fifth->transform().position().z), 1.0f) << "the camera stands in it";
    EXPECT_EQ(clearance.hiddenWalls(), 1);
    for (auto* r : fifth->getComponentsInChildren<ls::MeshRenderer>()) EXPECT_FALSE(r->enabled());
    for (auto* t : fifth->getComponentsInChildren<ls::Text>()) EXPECT_FALSE(t->enabled());
    auto* collider = fifth->getComponent<ls::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->enabled()) << "looks only";
    for (ls::GameObject* wall : h.engine.findAllWithTag(game::tags::kBonusWall))
        if (wall != fifth) {
            EXPECT_TRUE(wall->getComponentsInChildren<ls::MeshRenderer>().front()->enabled());
        }
}

class ComfortVeil : public test::LobbyFixture {};

TEST_F(ComfortVeil, AWindowsDipIsShallowUnderEitherOption) {
    auto& fade = component<game::ScreenFade>("FadeCanvas");
    step(30);
    ASSERT_EQ(fade.opacity(), 0);
    context().preferences.reducedFlashing = true;
    press("OptionButton");
    step();
    EXPECT_GT(fade.opacity(), 0);
    EXPECT_LE(fade.opacity(), game::ScreenFade::kGentleDip);
    step(30);
    EXPECT_EQ(fade.opacity(), 0);
}

TEST_F(ComfortVeil, UnderReducedMotionALevelUpNeitherShakesNorSwells) {
    context().preferences.reducedMotion = true;
    press("StartButton");
    ASSERT_EQ(sceneName(), "StageSelectScene");
    step();
    gm().playerStatInfo->SetGold(0);
    step();
    auto& look = component<game::LevelUpLook>("LevelUpButton");
    press("LevelUpButton");
    EXPECT_EQ(gm().playerStatInfo->CurLevel(), 1);
    EXPECT_FALSE(look.shaking());

    // A level bought flashes its numbers without swelling them.
    auto& level = component<ls::Text>("LevelText");
    const float size = level.fontSize;
    const ls::Color colour = level.color;
    gm().playerStatInfo->SetGold(gm().playerStatInfo->LvUpCost());
    press("LevelUpButton");
    ASSERT_EQ(gm().playerStatInfo->CurLevel(), 2);
    step(6);
    EXPECT_TRUE(look.popping());
    EXPECT_EQ(level.fontSize, size);
    EXPECT_NE(level.color, colour);
}

}  // namespace
