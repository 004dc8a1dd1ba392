// The finish as a player sees it, through the real game scene: the clear window's arrival, the
// finish aura, the finish camera's view of the player and the stage on the HUD.
#include <gtest/gtest.h>

#include "engine/ads/ad_network.hpp"
#include "engine/cinema/cutscene_player.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/presentation/camera_move.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/run/in_game_manager.hpp"
#include "support/game_harness.hpp"

namespace {

using game::InGameState;

ls::GameObject* findChild(ls::GameObject* panel, std::string_view name) {
    for (int i = 0; panel && i < panel->childCount(); ++i) {
        ls::GameObject* c = panel->child(i);
        if (c->name() == name) return c;
        if (ls::GameObject* deeper = findChild(c, name)) return deeper;
    }
    return nullptr;
}

test::HarnessOptions runAtLevel20() {
    test::HarnessOptions options;
    options.level = 20;
    options.seed = 3;
    return options;
}

// A stage-1 run at a level that breaks every wall, started with the start button; no ads.
struct FinishRun {
    test::GameHarness h;
    explicit FinishRun(const test::HarnessOptions& options = runAtLevel20()) : h(options) {
        ls::ads::AdNetwork::reset(ls::ads::AdSettings{.fill = ls::ads::AdSettings::Fill::None});
        h.step();
        press(*ui().ingameUI->child(0));
    }
    game::InGameManager& manager() { return *game::InGameManager::instance; }
    game::InGameUImanager& ui() { return *manager().ui->getComponent<game::InGameUImanager>(); }
    game::CameraMove& rig() { return *manager().camera->getComponent<game::CameraMove>(); }
    bool endingPlaying() { return rig().timeLine2->getComponent<ls::CutscenePlayer>()->isPlaying(); }
    void press(const ls::GameObject& button) { h.tap(h.engine.ui().screenCenter(button)); }
};

TEST(Finish, APausePressedInTheEndingsLastFrameGivesWayToTheClearWindow) {
    // The frame of the ending in which it ends and sets Clear, from an undisturbed run.
    int lastFrame = 0;
    {
        FinishRun r;
        ASSERT_TRUE(r.h.stepUntil([&] { return r.endingPlaying(); }, 60 * 180));
        while (r.manager().GameState() != InGameState::Clear && lastFrame < 600) {
            r.h.step();
            ++lastFrame;
        }
    }
    FinishRun r;
    ASSERT_TRUE(r.h.stepUntil([&] { return r.endingPlaying(); }, 60 * 180));
    r.h.step(lastFrame - 2);
    // The finger goes down one frame before the last one and lifts in it: the button fires there.
    r.press(*findChild(r.ui().ingameUI, "PauseButton"));
    ASSERT_EQ(r.manager().GameState(), InGameState::Clear);
    EXPECT_TRUE(r.ui().gameClearUI->activeSelf());
    EXPECT_FALSE(r.ui().pauseUI->activeSelf());
    EXPECT_FLOAT_EQ(r.h.engine.time().timeScale(), 1);
}

}  // namespace
