// A new player's first minute, pressed like a finger: from launch to the running hero takes the
// lobby's START, the stage select's START and the run's START, with nothing in between when the
// tutorial is off; with it on, its three steps come before the run's START, one tap each. A keyboard
// player goes the same way with Enter, Space and a controller's A, one press for one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/gesture.hpp"
#include "engine/persistent_data.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/context/run_context.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/progress/save_system.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/scenes/game_session.hpp"
#include "support/temp_dir.hpp"

namespace {

class FirstRun {
    test::TempDir dir_;  // first in, last out: the engine goes before its data folder

  public:
    // No save file (the tutorial is on, as at a first launch), or one with the tutorial switched off.
    explicit FirstRun(bool tutorialOff) : dir_("lanesmash-first-run") {
        ls::PersistentData::setDirectoryOverride(dir_.path());
        if (tutorialOff) {
            game::PlayerStageData record{.level = 1, .gold = 500, .stageLevel = 1, .stageLimitLevel = 2};
            record.isTutorial = false;
            EXPECT_TRUE(game::SaveSystem::Write(record));
        }
        engine.log().setEchoToStderr(false);
        engine.input().setDpi(160);
        engine.input().setScreenSize({720, 1280});
        game::bootIntoLobby(engine, context, 3);
    }
    ~FirstRun() {
        game::SaveSystem::WaitForWrites();
        ls::PersistentData::setDirectoryOverride(std::nullopt);
    }

    // What the player did, one word a press ("START", "tap"), until the hero ran or `maxPresses`. With
    // `keys`, every press is a key from the list in turn (a word "key") instead of a finger.
    std::vector<std::string> playUntilRunning(int maxPresses = 10, std::vector<ls::Key> keys = {}) {
        std::vector<std::string> presses;
        while (int(presses.size()) < maxPresses) {
            // A player looks for a moment (a scene may still be loading), then presses what is there.
            ls::GameObject* start = nullptr;
            bool tutorial = false;
            for (int f = 0; f < 120 && !start && !tutorial; ++f) {
                engine.runFrame(1.0 / 60);
                if (running()) return presses;
                start = startOnScreen();
                tutorial = tutorialShowing();
            }
            if (tutorial) tutorialStepsSeen.push_back(currentTutorialStep());
            if (!keys.empty() && (start || tutorial)) {
                press(keys[presses.size() % keys.size()]);
                presses.push_back(start ? "START key" : "key");
            } else if (start) {
                tap(engine.ui().screenCenter(*start));
                presses.push_back("START");
            } else if (tutorial) {
                tap({360, 500});  // anywhere on the picture
                presses.push_back("tap");
            } else {
                presses.push_back("nothing to press");
                return presses;
            }
        }
        return presses;
    }

    bool running() const {
        auto* m = context.run;
        if (!m || !m->player || m->GameState() != game::InGameState::Start) return false;
        auto* control = m->player->getComponent<game::PlayerControl>();
        return control && control->State() == game::PlayerControl::MoveState::Run;
    }

    game::RunContext context;  // outlives the engine

    ls::Engine engine;
    std::vector<int> tutorialStepsSeen;

  private:
    // A button captioned START that a finger on its centre would reach (no panel over it).
    ls::GameObject* startOnScreen() {
        ls::GameObject* found = nullptr;
        engine.forEachActive([&](ls::GameObject& o) {
            auto* button = o.getComponent<ls::Button>();
            if (found || !button || !button->interactable) return;
            bool captioned = false;
            engine.forEachActive([&](ls::GameObject& t) {
                if (auto* text = t.getComponent<ls::Text>();
                    text && text->text == "START" && t.parent() == &o)
                    captioned = true;
            });
            if (!captioned) return;
            for (ls::GameObject* hit = engine.ui().hitTest(engine.ui().screenCenter(o)); hit;
                 hit = hit->parent())
                if (hit == &o) found = &o;
        });
        return found;
    }

    game::InGameUImanager* ui() const {
        auto* m = context.run;
        return m && m->ui ? m->ui->getComponent<game::InGameUImanager>() : nullptr;
    }
    bool tutorialShowing() const { return ui() && ui()->tutorialUI && ui()->tutorialUI->activeInHierarchy(); }
    int currentTutorialStep() const {
        for (std::size_t i = 0; i < ui()->tutoStep.size(); ++i)
            if (ui()->tutoStep[i]->activeInHierarchy()) return int(i);
        return -1;
    }

    // A key goes down part way through a frame and is held a while (a held key sends no repeats).
    void press(ls::Key key) {
        for (int f = 0; f < 7; ++f) engine.runFrame(1.0 / 61);
        engine.input().keyDown(key);
        for (int f = 0; f < 9; ++f) engine.runFrame(1.0 / 61);
    }

    void tap(ls::Vec2 at) {
        ls::Gesture finger(0, at, at, 0.07, 0.004);
        while (!finger.done()) {
            finger.advance(engine.input(), 1.0 / 60);
            engine.runFrame(1.0 / 60);
        }
    }
};

TEST(FirstRun, WithTheTutorialOffThreeStartsReachTheRunningHero) {
    FirstRun run(true);
    EXPECT_EQ(run.playUntilRunning(), (std::vector<std::string>{"START", "START", "START"}));
    EXPECT_TRUE(run.running());
    EXPECT_TRUE(run.tutorialStepsSeen.empty());
}

TEST(FirstRun, AtTheFirstLaunchTheTutorialsThreeStepsComeBeforeTheRunsStart) {
    FirstRun run(false);
    EXPECT_EQ(run.playUntilRunning(),
              (std::vector<std::string>{"START", "START", "tap", "tap", "tap", "START"}));
    EXPECT_TRUE(run.running());
    EXPECT_EQ(run.tutorialStepsSeen, (std::vector<int>{0, 1, 2}));
}

TEST(FirstRun, TheKeysTakeTheTutorialsStepsOneAPressAndTheLastRevealsStartWithoutPressingIt) {
    using ls::Key;
    FirstRun run(false);
    EXPECT_EQ(
        run.playUntilRunning(10, {Key::Enter, Key::Space, Key::PadA, Key::Enter, Key::Space, Key::Enter}),
        (std::vector<std::string>{"START key", "START key", "key", "key", "key", "START key"}));
    EXPECT_TRUE(run.running());
    EXPECT_EQ(run.tutorialStepsSeen, (std::vector<int>{0, 1, 2}));
}

}  // namespace
