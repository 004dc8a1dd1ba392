/*
 * Plays real game scenes through GameHarness and checks which panels show, which state the run is
 * in and whether time runs. The tests drive the scene with taps, presses, held keys or direct
 * calls on the UI manager, then step frames so that the scene can react before anything is read.
 * Progress data such as level, gold or the stage limit is written straight into the harness's
 * records where a test needs it. A scene change replaces the panels, so tests that leave the scene
 * ask the harness for the manager or HUD again afterwards.
 */
#include "game/presentation/in_game_ui_manager.hpp"
#include "engine/ui/text.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/player_control.hpp"
#include "game/scenes/scene_contract.hpp"

#include <gtest/gtest.h>

#include "engine/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/controls/control_keys.hpp"
#include "support/game_harness.hpp"

namespace {

using game::InGameState;
using test::GameHarness;

// Finds the button by position, not by name: it has to stay the first child of the in-game panel,
// or the tests that go through here would press another object.
ls::GameObject& startButton(GameHarness& s) {
    return *s.ui().ingameUI->child(0);
}

TEST(InGameUImanager, TutorialOffShowsTheStartButtonOnTheFirstFrame) {
    GameHarness s({.tutorial = false});
    s.step();
    EXPECT_FALSE(s.ui().tutorialUI->activeSelf());
    EXPECT_TRUE(startButton(s).activeSelf());
    EXPECT_FALSE(s.ui().IsTutorial());
    // Skipping the tutorial does not skip the state: the run waits in Tutorial until the start
    // button is pressed.
    EXPECT_EQ(s.manager().GameState(), InGameState::Tutorial);
}

TEST(InGameUImanager, TutorialOnTakesThreeTapsThroughTheSteps) {
    GameHarness s({.tutorial = true});
    s.step(5);
    auto& ui = s.ui();
    ASSERT_EQ(ui.tutoStep.size(), 3u);
    // Reads the active flags afresh on each call, one per step, so comparing the whole list also
    // catches two steps showing at once.
    auto shown = [&] {
        std::vector<bool> v;
        for (auto* step : ui.tutoStep) v.push_back(step->activeSelf());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(startButton(s).activeSelf());

    // The steps lie over the whole screen: a tap where the pause button shows is a tutorial tap.
    s.tap(s.engine.ui().screenCenter(*s.engine.find("PauseButton")));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // Had the tap reached the pause button below the steps, the state would be Pause by now.
    EXPECT_EQ(s.manager().GameState(), InGameState::Tutorial);
    s.tapScreen();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(ui.tutorialUI->activeSelf());
    s.tapScreen();
    EXPECT_FALSE(ui.tutorialUI->activeSelf());
    EXPECT_TRUE(startButton(s).activeSelf());
    EXPECT_FALSE(ui.IsTutorial());
    s.tapScreen();  // further taps are not the tutorial's
    // The counter goes up by one for each finished step, from 0 to 3, and has to stay at the
    // number of steps once the tutorial is over.
    EXPECT_EQ(ui.tutoStepNum, 3);

    s.press(startButton(s));
    EXPECT_EQ(s.manager().GameState(), InGameState::Start);
    EXPECT_FALSE(startButton(s).activeSelf());
    EXPECT_TRUE(ui.ingameUI->activeSelf());
}

TEST(InGameUImanager, EnterSpaceAndTheControllersAMoveTheStepsOnOnePressEach) {
    using ls::Key;
    for (Key key : {Key::Enter, Key::Space, Key::PadA}) {
        SCOPED_TRACE(int(key));
        GameHarness s({.tutorial = true});
        // Keys read after the panels too (whatever the order the scene's updates run in), so the press
        // that ends the tutorial could reach the start button it shows in the same frame.
        s.engine.createObject("LateKeys").addComponent<game::ControlKeys>();
        s.step(5);
        auto& ui = s.ui();
        for (int step = 1; step <= 3; ++step) {
            // No key release is sent between the rounds, so each call has to count as a new press,
            // while the frames stepped after it must add none.
            s.engine.input().keyDown(key);
            // Twenty frames of 1/73 s hold the key for about 0.27 s, at a frame length other than
            // the usual 1/60 s.
            s.step(20, 1.0 / 73);  // held: one press, whatever the frames
            EXPECT_EQ(ui.tutoStepNum, step);
        }
        EXPECT_FALSE(ui.tutorialUI->activeSelf());
        EXPECT_TRUE(startButton(s).activeSelf());
        EXPECT_EQ(s.manager().GameState(), InGameState::Tutorial);  // the last step's press is spent
        // The fourth press is the first one meant for the start button, which the third press
        // brought up.
        s.engine.input().keyDown(key);
        s.step(2);
        EXPECT_EQ(s.manager().GameState(), InGameState::Start);
    }
}

TEST(InGameUImanager, PauseHidesTheComboAndStopsTimeResumeRestoresTheRun) {
    GameHarness s;
    s.step();
    s.press(startButton(s));
    s.step(10);
    auto& hud = s.hud();
    // Switched on by hand, so the test needs no broken walls to have something for the pause to
    // hide.
    hud.comboText->setEnabled(true);  // a combo on show
    hud.comboCountText->setEnabled(true);

    s.press(*s.child(s.ui().ingameUI, "PauseButton"));
    EXPECT_EQ(s.manager().GameState(), InGameState::Pause);
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 0);
    EXPECT_FALSE(hud.comboText->enabled());
    EXPECT_FALSE(hud.comboCountText->enabled());
    EXPECT_FALSE(s.ui().ingameUI->activeSelf());
    EXPECT_TRUE(s.ui().pauseUI->activeSelf());
    // Taken after the pause has begun: thirty frames at time scale 0 must leave the runner exactly
    // here, and the same value later proves that the run goes on after resuming.
    const float z = s.player().transform().position().z;
    s.step(30);
    EXPECT_FLOAT_EQ(s.player().transform().position().z, z);

    // This press happens with the time scale at 0, so the pause panel's buttons must not depend on
    // game time.
    s.press(*s.child(s.ui().pauseUI, "ResumeButton"));
    EXPECT_EQ(s.manager().GameState(), InGameState::Play);
    EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1);
    EXPECT_TRUE(s.ui().ingameUI->activeSelf());
    EXPECT_FALSE(s.ui().pauseUI->activeSelf());
    EXPECT_FALSE(hud.comboText->enabled());  // until the next combo hit
    // Resuming has to bring back the running move state as well as the time scale, or the runner
    // would stand still in a scene that is otherwise playing.
    EXPECT_EQ(s.player().getComponent<game::PlayerControl>()->State(), game::PlayerControl::MoveState::Run);
    s.step(10);
    EXPECT_GT(s.player().transform().position().z, z);
}

TEST(InGameUImanager, LeavingFromThePausePanelRunsTheNextSceneAtFullSpeed) {
    struct Case {
        const char* button;
        int scene;
    };
    // These are the three ways out of the pause panel. The time scale outlives the scene, so a
    // button that forgot to restore it would leave the next scene frozen.
    for (const Case c :
         {Case{"RestartButton", game::kGameScene}, Case{"StageSelectButton", game::kStageSelectScene},
          Case{"LobbyButton", game::kLobbyScene}}) {
        SCOPED_TRACE(c.button);
        GameHarness s;
        s.step();
        s.press(startButton(s));
        s.press(*s.child(s.ui().ingameUI, "PauseButton"));
        // Makes sure time really stands still before leaving; without this the check for 1 further
        // down could pass with nothing restored.
        ASSERT_FLOAT_EQ(s.engine.time().timeScale(), 0);
        s.press(*s.child(s.ui().pauseUI, c.button));
        s.step();
        EXPECT_EQ(s.engine.activeScene()->buildIndex(), c.scene);
        EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1);
        if (c.scene == game::kGameScene) {
            // A restart loads the same scene index again, so the index alone proves little: the
            // fresh state and the lowered finish flag show that the run began anew.
            EXPECT_EQ(s.manager().GameState(), InGameState::Tutorial);
            EXPECT_FALSE(s.manager().playerFinishTrigger);
        }
    }
}

TEST(InGameUImanager, NextStageRaisesTheStageOnlyBelowTheUnlockedLimit) {
    struct Case {
        int stage, limit, expected;
    };
    // Stage 1 with limit 2 moves up to 2. Stage 2 with limit 2 and stage 300 with limit 300 are
    // already at their limit, so the same stage is played again.
    for (const Case c : {Case{1, 2, 2}, Case{2, 2, 2}, Case{300, 300, 300}}) {
        SCOPED_TRACE(c.stage);
        GameHarness s({.stage = c.stage});
        game::MapStageData& record = *s.records().mapStageInfo;
        record.SetLimitStageLv(c.limit);
        const int wallsBefore = record.WallCount();
        s.engine.time().setTimeScale(0);  // a clear booked while paused must not freeze the next stage
        // Calls the handler directly, so the clear panel need not be on show and no finished run
        // is needed.
        s.ui().NextStageButton();
        s.step(2);
        EXPECT_EQ(record.StageLv(), c.expected);
        EXPECT_EQ(s.engine.activeScene()->buildIndex(), game::kGameScene);
        EXPECT_FLOAT_EQ(s.engine.time().timeScale(), 1);
        // When the stage does not rise, its wall count must not change either: replaying a stage
        // at the limit keeps the course as long as it was.
        if (c.expected == c.stage) {
            EXPECT_EQ(record.WallCount(), wallsBefore);
        }
        EXPECT_EQ(s.hud().stageText->text, "STAGE: " + std::to_string(c.expected));
    }
}

TEST(InGameUImanager, StatLabelsFollowThePlayerUntilTheBonusAndGameOverStays) {
    GameHarness s;
    s.step();
    auto& stats = *s.player().getComponent<game::CharactorStats>();
    // Written straight into the stats; the labels pick the numbers up on the next frame, hence the
    // step before they are read.
    stats.currentHp = 37;
    stats.totalPower = 12;
    s.step();
    auto& ui = s.ui();
    EXPECT_EQ(ui.playerTxtUI[0]->text, "HP: 37");
    EXPECT_EQ(ui.playerTxtUI[1]->text, "ATK: 12");

    // Called on the UI manager itself rather than through the game manager's state setter, so only
    // the panels' reaction is under test.
    ui.ChangeState(InGameState::Bonus);
    EXPECT_FALSE(ui.playerTxtUI[0]->enabled());
    EXPECT_FALSE(ui.playerTxtUI[1]->enabled());
    // The labels are hidden through their own enabled flag. Their parent stays active, because
    // deactivating it would take down whatever else sits under it.
    EXPECT_TRUE(ui.playerTxtUI[0]->gameObject().parent()->activeInHierarchy());
    EXPECT_FALSE(ui.statUI->getComponent<ls::Image>()->enabled()) << "no empty card around the bar";

    ui.ChangeState(InGameState::GameOver);
    EXPECT_TRUE(ui.gameoverUI->activeSelf());
    EXPECT_FALSE(ui.ingameUI->activeSelf());
    // Showing the game-over panel when it is already up must change nothing: it neither toggles
    // off nor brings up another panel.
    ui.GameOverUI();
    EXPECT_TRUE(ui.gameoverUI->activeSelf());
    EXPECT_FALSE(ui.pauseUI->activeSelf());
    EXPECT_FALSE(ui.gameClearUI->activeSelf());
}

// The game-over advice says "level up" exactly when the gold buys a level: the hint is checked
// against what the level-up button would do with the same record.
TEST(InGameUImanager, TheGameOverHintMatchesWhatThePlayerCanDo) {
    struct Case {
        const char* what;
        // A gold of -1 or -2 is a marker, not an amount. It is turned into a sum further down,
        // once the level is set and its cost can be asked for.
        int level, gold, stage;
        const char* hint;
    } cases[] = {
        {"gold for a level", 1, 10000, 1, "Level up and try again!"},
        {"gold exactly the cost", 1, -1, 3, "Level up and try again!"},
        {"one gold short, an earlier stage to clear", 1, -2, 3, "Clear an easier stage for gold!"},
        {"no gold on the first stage", 1, 0, 1, "Aim for the white blocks!"},
        {"no gold on a later stage", 40, 0, 12, "Clear an easier stage for gold!"},
        {"the highest level, the gold for another", 300, -1, 5, "Aim for the white blocks!"},
        {"the highest level on the first stage, rich", 300, 2000000000, 1, "Aim for the white blocks!"},
        {"one below the highest, the gold for it", 299, -1, 5, "Level up and try again!"},
    };
    for (const Case& c : cases) {
        GameHarness s;
        s.step();
        game::PlayerStatData& player = *s.records().playerStatInfo;
        // The level and Init come before the gold, because the markers are worked out from the
        // cost this record then reports.
        player.SetCurLevel(c.level);
        player.Init();
        // -1: exactly the level's cost; -2: one short of it.
        player.SetGold(c.gold == -1 ? player.LvUpCost() : c.gold == -2 ? player.LvUpCost() - 1 : c.gold);
        // The stage is passed in, so the stage the harness booted with plays no part in the hint.
        EXPECT_EQ(game::chooseGameOverHint(player, c.stage), c.hint) << c.what;
        const int before = player.CurLevel();
        player.LevelUp();
        // The level must rise exactly when the hint says so. At level 299 with the exact cost,
        // LevelUp reaches 300 and the hint is to level up; at 300 the same kind of gold buys
        // nothing, so the hint must differ. The string_view makes this compare the text, where two
        // plain char pointers would compare addresses.
        EXPECT_EQ(player.CurLevel() > before, std::string_view(c.hint) == "Level up and try again!")
            << c.what;
    }
}

// The game-over card tells the score with the best one booked, how far the run got and the advice.
TEST(InGameUImanager, TheGameOverCardShowsTheBestScoreAndHowFarTheRunGot) {
    // Level 1 without gold on stage 3 leads to the advice to clear an easier stage: no level can
    // be bought, and there are earlier stages to go back to.
    GameHarness s({.stage = 3, .level = 1, .gold = 0});
    s.step();
    s.records().highstScoreInfo = 4321;
    s.manager().SetGameState(InGameState::Start);
    auto& stats = *s.player().getComponent<game::CharactorStats>();
    stats.power = stats.totalPower = 99999;  // through the first wall
    // At 60 frames a second this allows ten seconds; a run that never gets there fails here
    // instead of looping on.
    ASSERT_TRUE(s.stepUntil([&] { return s.hud().progress.wallsPassed == 1; }, 600));
    stats.power = stats.totalPower = 1;
    stats.SetCurrentHp(1);  // the second wall ends the run
    ASSERT_TRUE(s.stepUntil([&] { return s.manager().GameState() == InGameState::GameOver; }, 600));
    auto& ui = s.ui();
    const int percent = s.hud().progress.percent();
    // Loose bounds on purpose: the run ends at the second wall, early on the course, and the exact
    // share depends on the layout. The card's text is then compared with the percentage read from
    // the HUD.
    EXPECT_GT(percent, 5);
    EXPECT_LT(percent, 30);
    EXPECT_EQ(ui.gameOverScore->text,
              "SCORE " + std::to_string(s.score().ScorePoint()) + "   BEST CLEAR 4321");
    EXPECT_EQ(ui.gameOverProgress->text, "1 of " + std::to_string(s.hud().progress.wallCount) + " walls, " +
                                             std::to_string(percent) + "% of the way");
    EXPECT_EQ(ui.gameOverHint->text, "Clear an easier stage for gold!");
    s.records().playerStatInfo->SetGold(1000000);
    // Seventy frames are about 1.17 s, just past the second after which the card is shown again.
    s.step(70);  // the card is shown again a second later, and reads the gold anew
    EXPECT_EQ(ui.gameOverHint->text, "Level up and try again!");
}

TEST(InGameUImanager, EveryButtonIsBoundToItsHandler) {
    GameHarness s;
    auto names = [&](ls::GameObject* panel, std::string_view button) {
        ls::GameObject* o = s.child(panel, button);
        // A button that cannot be found gives an empty list, so a renamed object shows up as a
        // failed comparison rather than a crash. Whole lists are compared, so a handler bound
        // twice fails too.
        return o ? o->getComponent<ls::Button>()->onClick.handlerNames() : std::vector<std::string>{};
    };
    auto& ui = s.ui();
    using V = std::vector<std::string>;
    EXPECT_EQ(names(ui.ingameUI, "StartButton"), V{"InGameUImanager.StartButton"});
    EXPECT_EQ(names(ui.ingameUI, "PauseButton"), V{"InGameUImanager.PauseButton"});
    EXPECT_EQ(names(ui.pauseUI, "ResumeButton"), V{"InGameUImanager.ResumeButton"});
    // The object is spelled RestartButton and the handler ReStartButton; both strings have to
    // match exactly, so renaming one side alone breaks the lookup or the comparison.
    EXPECT_EQ(names(ui.pauseUI, "RestartButton"), V{"InGameUImanager.ReStartButton"});
    EXPECT_EQ(names(ui.gameoverUI, "RestartButton"), V{"InGameUImanager.ReStartButton"});
    EXPECT_EQ(names(ui.gameClearUI, "NextStageButton"), V{"InGameUImanager.NextStageButton"});
    for (auto* panel : {ui.pauseUI, ui.gameoverUI, ui.gameClearUI}) {
        EXPECT_EQ(names(panel, "StageSelectButton"), V{"InGameUImanager.SelectStageButton"});
        EXPECT_EQ(names(panel, "LobbyButton"), V{"InGameUImanager.LobbyButton"});
    }
    EXPECT_GE(ui.tutorialUI->childCount(), 4);
    EXPECT_TRUE(ui.startClearBtn && ui.etcButton && ui.clearSound);
}

}  // namespace
