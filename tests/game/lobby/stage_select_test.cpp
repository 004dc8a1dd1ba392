/*
 * Drives the stage select screen by pressing its buttons and stepping frames, then reads the
 * labels, the stage list and the player's data that result. Every test first calls enter, which
 * sets the stage progress and opens the screen. The list starts folded, so a test that needs its
 * stage buttons presses FoldToggle and steps 130 frames, a little over the two seconds an unfold
 * takes at 60 frames a second. StageStartButton then loads GameScene with the chosen stage, or
 * with the current one when there is no valid choice. A press runs frames of its own, which the
 * fold timings have to count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.hpp"  // before scroll_view.hpp, which needs the complete type
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "game/lobby/level_up_look.hpp"
#include "game/lobby/select_stage_ui.hpp"
#include "game/lobby/stage_btn_look.hpp"
#include "game/lobby/stage_btn_num.hpp"
#include "game/lobby/stage_scroll_ui.hpp"
#include "lobby_fixture.hpp"

namespace {

using game::SelectStageUI;

class StageSelect : public test::LobbyFixture {
  protected:
    // Unlocks stages up to `limit`, makes `current` the current stage and opens the stage select.
    void enter(int limit = 2, int current = 1) {
        // The progress has to be in place before StartButton is pressed, because the screen fills
        // its labels and builds its list from it in the step at the end.
        stages().SetLimitStageLv(limit);
        stages().SetStageLvValue(current);
        stages().SetStageLv(current);
        press("StartButton");
        // A failed ASSERT_EQ leaves only this helper, so the test body that called it still runs
        // on.
        ASSERT_EQ(sceneName(), "StageSelectScene");
        step();  // starts: labels found, list built
    }
    SelectStageUI& screen() { return component<SelectStageUI>("SelectStageUI"); }
    // Takes a pointer to member, so a test can name a label such as &SelectStageUI::goldText and
    // read it from whichever screen is open at the time of the call.
    std::string label(ls::Text* SelectStageUI::*field) { return (screen().*field)->text; }
    game::StageScrollUI& list() { return component<game::StageScrollUI>("StageList"); }
    ls::RectTransform& listRect() { return component<ls::RectTransform>("StageList"); }
    // Calls Choose directly instead of clicking in the list, so a test can also pass stages that
    // have no button, such as 0 or 13 of 12.
    void playChoice(int stage) {
        screen().Choose(stage);
        press("StageStartButton");
    }
};

TEST_F(StageSelect, ScreenShowsTheStatsAndTheStageInTheirLabels) {
    enter(2, 2);
    const struct {
        ls::Text* SelectStageUI::*field;
        const char* object;
        std::string text;
    } rows[] = {
        {&SelectStageUI::levelText, "LevelText", "  LV. 1"},
        {&SelectStageUI::hpText, "HpText", std::to_string(player().MaxHp())},
        {&SelectStageUI::powerText, "PowerText", std::to_string(player().Power())},
        {&SelectStageUI::stageText, "StageNumText", "2"},
        {&SelectStageUI::costText, "CostText", std::to_string(player().LvUpCost())},
        {&SelectStageUI::goldText, "GoldText", "500"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.object);
        // Compares addresses, not texts: the screen's field has to point at the very Text on the
        // named object. Two labels that happen to show the same string would otherwise hide a
        // mix-up.
        ASSERT_EQ(screen().*r.field, &component<ls::Text>(r.object));
        EXPECT_EQ(label(r.field), r.text);
    }
}

TEST_F(StageSelect, ListHoldsOneButtonPerUnlockedStageStackedWithTheGap) {
    // Two lengths show that the list follows the limit. Each round ends with BackButton, since
    // enter needs the lobby's StartButton for the next one.
    for (int limit : {2, 12}) {
        SCOPED_TRACE(limit);
        enter(limit);
        auto& ui = list();
        ls::GameObject& content = *ui.scrollRect->content;
        ASSERT_EQ(content.childCount(), limit);
        ASSERT_EQ(ui.buttonPrefabs.size(), std::size_t(limit));
        // Running sum of the heights and gaps above the current button. The first button sits at 0
        // and each later one lower, hence the negated y below.
        float offset = 0;
        for (int i = 0; i < limit; ++i) {
            ls::GameObject& b = *content.child(i);
            char name[32];
            std::snprintf(name, sizeof name, "StageButton%03d", i + 1);
            EXPECT_EQ(b.name(), name);
            // "StageButton" has 11 characters, so name + 11 is the zero-padded number: the first
            // button, "StageButton001", has to read "STAGE 001".
            EXPECT_EQ(b.getComponentInChildren<ls::Text>()->text, std::string("STAGE ") + (name + 11));
            EXPECT_EQ(b.getComponent<game::StageBtnNum>()->stageNum, i + 1);
            auto* rect = b.getComponent<ls::RectTransform>();
            EXPECT_EQ(ui.buttonPrefabs[i], rect);
            EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0);
            EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -offset);
            offset += rect->size().y + ui.space;
        }
        // Three digits are a minimum width, not a limit: a fourth digit is kept.
        EXPECT_EQ(game::StageScrollUI::StageLabel(1000), "STAGE 1000");
        press("BackButton");
        ASSERT_EQ(sceneName(), "LobbyScene");
        step();
    }
}

TEST_F(StageSelect, ButtonsClickWithTheirOwnSounds) {
    enter(12);
    struct Case {
        const char* button;
        const char* sfx;
        ls::AudioClipPtr clip;
    };
    // The order of the rows matters: FoldToggle comes before StageButton001, which can be pressed
    // only once the list is open.
    const Case cases[] = {
        {"LevelUpButton", "ExpUp", screen().buttonClick},
        {"FoldToggle", "toggleBtn", list().toggleSound},
        {"StageButton001", "Click", component<game::StageBtnNum>("StageButton001").click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this, a missing clip on both sides would compare equal below and pass.
        ASSERT_NE(c.clip, nullptr);
        press(c.button);
        ASSERT_NE(effect(c.sfx), nullptr);
        EXPECT_EQ(effect(c.sfx)->clip, c.clip);
        if (std::string(c.button) == "FoldToggle") step(130);  // open, so the stage buttons are on screen
    }
}

TEST_F(StageSelect, StartWithoutChoosingPlaysTheCurrentStage) {
    enter(12, 7);
    press("StageStartButton");
    EXPECT_EQ(sceneName(), "GameScene");
    // Stage 7 is neither the first nor the last of the 12 unlocked, so falling back to either end
    // of the range would show here.
    EXPECT_EQ(stages().StageLv(), 7);
}

TEST_F(StageSelect, StageButtonThenStartPlaysThatStage) {
    enter(12, 7);
    press("FoldToggle");
    step(130);
    press("StageButton003");
    EXPECT_EQ(label(&SelectStageUI::stageText), "3");
    press("StageStartButton");
    EXPECT_EQ(sceneName(), "GameScene");
    EXPECT_EQ(stages().StageLv(), 3);
    // Taken before the reload below. Had the start changed only the stage number and kept stage
    // 7's data, the two counts would differ wherever the stages' wall counts do.
    const int walls = stages().WallCount();
    stages().SetStageLv(3);  // the stage's row, read afresh
    EXPECT_EQ(stages().WallCount(), walls);
}

TEST_F(StageSelect, ListScrollsToStagesBelowTheViewport) {
    enter(12);
    press("FoldToggle");
    step(130);
    ls::GameObject& last = object("StageButton012");
    EXPECT_TRUE(engine().ui().reachable(object("StageButton001")));
    // Stage 12 exists in the list but lies outside the viewport, so a press could not reach it
    // before the drag.
    EXPECT_FALSE(engine().ui().reachable(last));

    // A finger drags the list up by 500 px.
    const ls::Vec2 from = engine().ui().screenCenter(object("StageList"));
    engine().input().touchDown(0, from);
    step();
    // Ten moves of 50 px, each with a frame of its own, so the list sees a continuous drag and not
    // one jump of 500 px.
    for (int k = 1; k <= 10; ++k) {
        engine().input().touchMove(0, from + ls::Vec2{0, 50.0f * k});
        step();
    }
    engine().input().touchUp(0, from + ls::Vec2{0, 500});
    step();
    EXPECT_GT(list().scrollRect->scrollOffset(), 0);
    // The finger went down inside the list and came up again there or beyond, yet the stage set by
    // enter has to stay chosen.
    EXPECT_EQ(label(&SelectStageUI::stageText), "1") << "a drag is no click";
    ASSERT_TRUE(engine().ui().reachable(last));
    press("StageButton012");
    EXPECT_EQ(label(&SelectStageUI::stageText), "12");
}

TEST_F(StageSelect, TheStartPlaysTheChosenStageNotTheLabelsText) {
    // The label only shows the choice: text written into it changes nothing.
    enter(12, 4);
    press("FoldToggle");
    step(130);
    press("StageButton003");
    EXPECT_EQ(label(&SelectStageUI::stageText), "3");
    screen().stageText->text = "11";
    press("StageStartButton");
    EXPECT_EQ(sceneName(), "GameScene");
    EXPECT_EQ(stages().StageLv(), 3);
    // Scene 0 is the way back to StartButton, which the next enter presses. The rounds below end
    // the same way.
    engine().loadScene(0);
    step();

    // A choice outside the unlocked stages keeps the current stage, and says so once.
    for (int stage : {0, -1, 13, 99999}) {
        SCOPED_TRACE(stage);
        enter(12, 4);
        // Cleared after enter, so the count below covers only what the choice and the start write.
        engine().log().clear();
        playChoice(stage);
        EXPECT_EQ(sceneName(), "GameScene");
        EXPECT_EQ(stages().StageLv(), 4);
        EXPECT_EQ(
            std::count_if(engine().log().lines().begin(), engine().log().lines().end(),
                          [](const std::string& l) { return l.find("StartStage") != std::string::npos; }),
            1);
        engine().loadScene(0);
        step();
    }
    // The first and the last unlocked stage are played; without a choice, the current one.
    for (const auto& [stage, played] : {std::pair{12, 12}, std::pair{1, 1}, std::pair{0, 4}}) {
        SCOPED_TRACE(stage);
        enter(12, 4);
        // Here 0 marks the round without a choice and is not handed to Choose, unlike the 0 in the
        // loop above.
        if (stage > 0)
            playChoice(stage);
        else
            press("StageStartButton");
        EXPECT_EQ(stages().StageLv(), played);
        engine().loadScene(0);
        step();
    }
}

TEST_F(StageSelect, LevelUpNeedsTheWholeCost) {
    enter();
    const int cost = player().LvUpCost();
    // One coin short is the closest case that must refuse: level and gold both stay as they were.
    player().SetGold(cost - 1);
    press("LevelUpButton");
    step();
    EXPECT_EQ(player().CurLevel(), 1);
    EXPECT_EQ(player().Gold(), cost - 1);
    EXPECT_EQ(label(&SelectStageUI::levelText), "  LV. 1");

    // The exact cost is enough and leaves 0, so the comparison with the cost has to include
    // equality.
    player().SetGold(cost);
    press("LevelUpButton");
    EXPECT_EQ(player().CurLevel(), 2);
    EXPECT_EQ(player().Gold(), 0);
    // The purchase shows in the player's data right after the press; the labels are read only
    // after one more frame.
    step();
    EXPECT_EQ(label(&SelectStageUI::levelText), "  LV. 2");
    EXPECT_EQ(label(&SelectStageUI::hpText), std::to_string(player().MaxHp()));
    EXPECT_EQ(label(&SelectStageUI::powerText), std::to_string(player().Power()));
    EXPECT_EQ(label(&SelectStageUI::costText), std::to_string(player().LvUpCost()));
    EXPECT_EQ(label(&SelectStageUI::goldText), "0");
}

// Each step of a fold moves a share t = timer / 2 s of what is left.
std::vector<float> foldModel(float from, float to, int steps, float dt) {
    // With dt = 1/60 and a fold from 0 to 960, the first step moves 1/120 of 960, which gives 8;
    // the second moves 1/60 of the remaining 952, which gives about 23.9. Once the timer reaches 2
    // s the share is held at 1 and the height equals the target.
    std::vector<float> out;
    float h = from, timer = 0;
    for (int i = 0; i < steps; ++i) {
        timer += dt;
        h += (to - h) * std::clamp(timer / 2.0f, 0.0f, 1.0f);
        out.push_back(h);
    }
    return out;
}

TEST_F(StageSelect, ListUnfoldsOverTwoSecondsAndAToggleReversesFromTheSizeReached) {
    enter(12);
    const float dt = 1.0f / 60;
    ASSERT_FLOAT_EQ(listRect().size().y, 0);
    const float width = listRect().size().x;
    // The unfolded size is known while the list itself still has height 0; it is the target of
    // every unfold.
    EXPECT_EQ(list().curScrollPos, ls::Vec2(width, 960));

    press("FoldToggle");  // unfold
    // The flag reads false once the list is told to unfold and true once it is told to fold, so it
    // must not be read as "the list is open".
    EXPECT_FALSE(list().scrollViewOn);
    const auto unfold = foldModel(0, 960, 40, dt);
    // The press itself already ran the first step of the unfold, so the loop starts at index 1.
    EXPECT_NEAR(listRect().size().y, unfold[0], 1e-3);
    for (int i = 1; i < 40; ++i) {
        step();
        ASSERT_NEAR(listRect().size().y, unfold[i], 1e-2) << "step " << i;
    }

    // Fold, from where the unfold stands when the finger lifts.
    const ls::Vec2 finger = fingerDown("FoldToggle");
    const float reached = listRect().size().y;
    // The press and the loop made 40 steps, and the frame in which the finger goes down adds the
    // 41st, at index 40. The unfold goes on until the finger lifts.
    ASSERT_NEAR(reached, foldModel(0, 960, 41, dt)[40], 1e-2);
    ASSERT_LT(reached, 960);
    fingerUp(finger);
    EXPECT_TRUE(list().scrollViewOn);
    // The model starts with its timer at 0 again, so the fold begins as slowly as the unfold did.
    // 120 steps make up the 2 s, and the 121st puts the timer past them despite rounding.
    const auto fold = foldModel(reached, 0, 121, dt);
    EXPECT_NEAR(listRect().size().y, fold[0], 1e-2);
    for (int i = 1; i < 121; ++i) {
        step();
        ASSERT_NEAR(listRect().size().y, fold[i], 1e-2) << "step " << i;
        EXPECT_FLOAT_EQ(listRect().size().x, width);
    }
    EXPECT_FLOAT_EQ(listRect().size().y, 0);
    step(5);
    EXPECT_FLOAT_EQ(listRect().size().y, 0);
    EXPECT_FALSE(list().coRoutine.running());

    // A full unfold lands exactly on the unfolded size.
    press("FoldToggle");
    // With the step taken by the press this is over the 120 needed, so the size can be compared
    // exactly.
    step(125);
    EXPECT_EQ(listRect().size(), ls::Vec2(width, 960));
}

TEST_F(StageSelect, LevelUpLooksDisabledWithoutGoldAndShakesWhenPressedThen) {
    enter();
    auto& look = component<game::LevelUpLook>("LevelUpButton");
    auto& face = component<ls::Image>("LevelUpButton");
    auto& rect = component<ls::RectTransform>("LevelUpButton");
    // Noted before any shake: the button has to return to exactly this position, with no drift
    // left over.
    const ls::Vec2 rest = rect.anchoredPosition;
    const int cost = player().LvUpCost();
    player().SetGold(cost);
    step();
    const ls::Color normal = face.color;  // affordable: the button's own colour
    ASSERT_NE(normal, look.greyed);

    player().SetGold(cost - 1);
    step();
    EXPECT_EQ(face.color, look.greyed);
    press("LevelUpButton");
    EXPECT_EQ(player().CurLevel(), 1) << "the press still reaches the level-up, which refuses";
    EXPECT_TRUE(look.shaking());
    // Three frames in, the shake is under way; the 30 after it, half a second, have to see it end.
    step(3);
    EXPECT_NE(rect.anchoredPosition, rest);
    step(30);
    EXPECT_FALSE(look.shaking());
    EXPECT_EQ(rect.anchoredPosition, rest);

    player().SetGold(cost);
    step();
    EXPECT_EQ(face.color, normal);
    press("LevelUpButton");
    EXPECT_EQ(player().CurLevel(), 2);
    EXPECT_FALSE(look.shaking()) << "a level-up that happens does not shake";
    step();
    EXPECT_EQ(face.color, look.greyed) << "the gold is spent";

    // The last level: greyed whatever the gold.
    player().SetCurLevel(player().MaxLevel());
    player().Init();
    // More than any cost needs, yet still within a 32-bit int, whose largest value is
    // 2,147,483,647.
    player().SetGold(2000000000);
    step();
    EXPECT_EQ(face.color, look.greyed);
}

TEST_F(StageSelect, ALevelBoughtChimesAndPopsTheNumbersItChangedARefusedOneDoesNeither) {
    enter();
    auto& look = component<game::LevelUpLook>("LevelUpButton");
    ASSERT_NE(look.levelUpSound, nullptr);
    auto& hp = component<ls::Text>("HpText");
    auto& level = component<ls::Text>("LevelText");
    // The resting looks, noted before any press. They are compared exactly after the pop, so the
    // pop has to put back the stored values.
    const float hpSize = hp.fontSize, levelSize = level.fontSize;
    const ls::Color hpColour = hp.color;
    const int cost = player().LvUpCost();

    // Presses the button and checks that nothing answers. It needs a quiet start: a LevelUp sound
    // left from an earlier purchase would fail it, which is why the chime is waited out before the
    // second use.
    auto refused = [&](const char* why) {
        press("LevelUpButton");
        step(5);
        EXPECT_EQ(effect("LevelUp"), nullptr) << why;
        EXPECT_FALSE(look.popping()) << why;
        EXPECT_EQ(hp.fontSize, hpSize) << why;
        EXPECT_EQ(level.fontSize, levelSize) << why;
    };
    player().SetGold(cost - 1);
    refused("short of gold");

    player().SetGold(cost);
    press("LevelUpButton");
    ASSERT_EQ(player().CurLevel(), 2);
    ASSERT_NE(effect("LevelUp"), nullptr);
    EXPECT_EQ(effect("LevelUp")->clip, look.levelUpSound);
    EXPECT_TRUE(look.popping());
    EXPECT_TRUE(look.popped()[0] && look.popped()[4]) << "the level and the gold changed";
    step(6);  // near the pop's height
    EXPECT_GT(level.fontSize, levelSize * 1.2f);
    EXPECT_GT(hp.fontSize, hpSize * 1.2f);
    EXPECT_NE(hp.color, hpColour);
    step(40);  // over: every label as it was
    EXPECT_FALSE(look.popping());
    EXPECT_EQ(level.fontSize, levelSize);
    EXPECT_EQ(hp.fontSize, hpSize);
    EXPECT_EQ(hp.color, hpColour);

    step(120);  // the chime is over
    ASSERT_EQ(effect("LevelUp"), nullptr);
    player().SetCurLevel(player().MaxLevel());
    player().Init();
    player().SetGold(2000000000);
    refused("at the last level");
}

TEST_F(StageSelect, ClearedStagesAreTickedInTheList) {
    enter(3, 1);  // stages 1 and 2 cleared, 3 unlocked
    for (int stage = 1; stage <= 3; ++stage) {
        const std::string name = "StageButton00" + std::to_string(stage);
        auto& look = component<game::StageBtnLook>(name);
        // Cleared means below the highest unlocked stage, whatever the current one is: with limit
        // 3 and current 1, stage 2 is ticked although it lies above the current stage.
        EXPECT_EQ(look.cleared(), stage < 3) << stage;
        ASSERT_NE(look.mark, nullptr);
        EXPECT_EQ(look.mark->enabled(), stage < 3) << stage;
        const ls::Color face = object(name).getComponent<ls::Image>()->color;
        // Comparing two truth values checks both directions: stages 1 and 2 must have the cleared
        // colour and stage 3 must not.
        EXPECT_EQ(face == look.clearedColor, stage < 3) << stage;
        EXPECT_EQ(face.a, 1) << stage;
        if (stage < 3) {
            EXPECT_TRUE(face.g > face.r && face.g > face.b) << "a cleared stage shows green";
        }
        EXPECT_EQ(object(name).getComponentInChildren<ls::Text>()->text,
                  game::StageScrollUI::StageLabel(stage));
    }
}

}  // namespace
