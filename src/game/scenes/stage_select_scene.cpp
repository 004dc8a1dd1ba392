// The stage select, built in code with the UI and menu kits; positions are from the centre of each
// parent.
#include <string>
#include <utility>

#include "engine/engine.hpp"
#include "engine/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/level_up_look.hpp"
#include "game/lobby/select_stage_ui.hpp"
#include "game/lobby/stage_btn_look.hpp"
#include "game/lobby/stage_btn_num.hpp"
#include "game/lobby/stage_scroll_ui.hpp"
#include "game/presentation/screen_fade.hpp"
#include "game/scenes/hand_over.hpp"
#include "game/scenes/menu_kit.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/scenes/stage_select_scene.hpp"
#include "game/scenes/ui_kit.hpp"

namespace game {

namespace {

using ls::Color;
using ls::GameObject;
using ls::Vec2;
using namespace menu;  // the palette and the shared pieces

// The stage button that the list copies once per unlocked stage.
GameObject& stageButtonTemplate(ls::Scene& scene, SelectStageUI& screen, RunContext& context) {
    GameObject& t = scene.createTemplate("StageButton");
    auto& rect = t.addComponent<ls::RectTransform>();
    // Pivot and anchors are both at the top centre, so a button's position is measured from the
    // upper edge of the list's content to its own upper edge.
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {600, 110};
    rect.setAnchors({0.5f, 1}, {0.5f, 1});
    ui::fill(t, kYellow, 24, true);
    auto& num = t.addComponent<StageBtnNum>();
    num.click = clip("uiClick");
    num.selectStage = &screen;
    // Set directly, because handOver walks the scene's live objects and does not reach a template.
    // The same goes for the look's context below.
    num.context = &context;
    auto& b = t.addComponent<ls::Button>();
    b.onClick.bind<&StageBtnNum::SetStage>(num, "StageBtnNum.SetStage");
    // Made through the engine with the template as parent, so the label is part of the template
    // and not an object of the scene's own.
    GameObject& text = scene.engine().createObject("Label", &t);
    text.addComponent<ls::RectTransform>().stretch();
    auto& caption = text.addComponent<ls::Text>();
    caption.text = "STAGE 001";
    caption.fontSize = 48;
    caption.color = kInk;
    // After the caption: the list writes the first label it finds below the button.
    GameObject& tick = scene.engine().createObject("ClearMark", &t);
    auto& tickRect = tick.addComponent<ls::RectTransform>();
    // Anchored to the middle of the right edge: 80 wide and centred 56 inside it, the tick covers
    // x 504 to 584 of the 600 wide button.
    tickRect.setAnchors({1, 0.5f}, {1, 0.5f});
    tickRect.sizeDelta = {80, 80};
    tickRect.anchoredPosition = {-56, 0};
    auto& mark = tick.addComponent<ls::Text>();
    mark.text = "\xE2\x9C\x94";  // U+2714, a heavy tick
    mark.fontSize = 52;
    mark.color = {0.1f, 0.45f, 0.2f, 1};
    auto& look = t.addComponent<StageBtnLook>();
    look.mark = &mark;
    look.context = &context;
    return t;
}

// Builds the fold-out list: a scroll view whose content holds the buttons, and the StageScrollUI
// that copies the template. The bottom pivot keeps the lower edge at y -460 while the height
// changes, 16 above the bottom row, whose buttons reach up to -476.
StageScrollUI& stageList(ls::Scene& scene, GameObject& screen, SelectStageUI& select, RunContext& context) {
    // Folded at start: the list grows upward from just above the bottom row and shrinks back to it.
    GameObject& list = ui::element(screen, "StageList", ui::kCentre, {0, -460}, {660, 0}, {0.5f, 0});
    ui::fill(list, Color{0.97f, 0.98f, 1.0f, 1}, kCardRadius, true);  // opaque over the stat card
    auto& scroll = list.addComponent<ls::ScrollView>();
    GameObject& content = ui::element(list, "Content", ui::kCentre, {0, -20}, {0, 0}, {0.5f, 1});
    // Stretches the content across the list's upper edge, so its width delta of 0 means the full
    // 660. With its pivot at the top it hangs 20 below that edge and grows downward.
    content.getComponent<ls::RectTransform>()->setAnchors({0, 1}, {1, 1});
    scroll.content = &content;

    auto& ui = list.addComponent<StageScrollUI>();
    ui.buttonPrefab = &stageButtonTemplate(scene, select, context);
    ui.toggleSound = clip("uiToggle");
    return ui;
}

}  // namespace

// Builds the screen from back to front, since later siblings are drawn over earlier ones: sky,
// card, captions and buttons, the values, then the stage list. Wiring that needs two parts waits
// until both exist, and the context is handed over at the end.
void buildStageSelectScene(ls::Scene& scene, RunContext& context) {
    camera(scene);
    GameObject& canvas = screenCanvas(scene);
    GameObject& screen = ui::stretched(canvas, "SelectStageUI");
    auto& ui = screen.addComponent<SelectStageUI>();
    ui.buttonClick = clip("uiStart");

    // The captions and buttons first, then the values on their own layer.
    ui::label(screen, "Title", ui::kCentre, {0, 570}, {680, 100}, "STAGE SELECT", 72, Color::white())
        .outline = true;
    // The card is a bare background: captions and values are not its children, so their positions
    // count from the centre of the screen. Captions fill x -280 to 0 and values 0 to 280, and each
    // pair shares a y (320, 230, 140).
    card(screen, "StatPanel", {0, 250}, {640, 480});
    ui::label(screen, "HpCaption", ui::kCentre, {-140, 320}, {280, 80}, "HP", 44, kSoftInk,
              ls::TextAlign::Left);
    ui::label(screen, "AtkCaption", ui::kCentre, {-140, 230}, {280, 80}, "ATK", 44, kSoftInk,
              ls::TextAlign::Left);
    ui::label(screen, "GoldCaption", ui::kCentre, {-140, 140}, {280, 80}, "Gold", 44, kSoftInk,
              ls::TextAlign::Left);

    // The button's own caption is empty because two labels are laid on it, the title above its
    // centre and the cost caption below.
    ls::Button& levelUp = ui::button(screen, "LevelUpButton", ui::kCentre, {0, -110}, {560, 140}, "", kGreen,
                                     kButtonRadius, 48);
    // The look first: it sees the gold before the level-up spends it.
    auto& levelUpLook = levelUp.gameObject().addComponent<LevelUpLook>();
    levelUp.onClick.bind<&LevelUpLook::Pressed>(levelUpLook, "LevelUpLook.Pressed");
    levelUp.onClick.bind<&SelectStageUI::ExpUpButton>(ui, "SelectStageUI.ExpUpButton");
    ui::label(levelUp.gameObject(), "Label", ui::kCentre, {0, 24}, {520, 64}, "LEVEL UP", 52, Color::white());
    ui::label(levelUp.gameObject(), "CostCaption", ui::kCentre, {-120, -34}, {200, 50}, "Cost", 34,
              Color::white(), ls::TextAlign::Right);

    // Bottom row: back, the stage list's fold toggle, start (which shows the stage it plays).
    ls::Button& start = ui::button(screen, "StageStartButton", ui::kCentre, {203, -540}, {250, 128}, "",
                                   kOrange, kButtonRadius, 48);
    start.onClick.bind<&SelectStageUI::StartStage>(ui, "SelectStageUI.StartStage");
    ui::label(start.gameObject(), "Label", ui::kCentre, {0, 26}, {230, 60}, "START", 48, Color::white());
    ui::label(start.gameObject(), "StageCaption", ui::kCentre, {-55, -28}, {110, 44}, "STAGE", 30,
              Color::white(), ls::TextAlign::Right);
    // The bottom row leaves no overlap: BACK covers x -328 to -188, STAGES -158 to 38 and START 78
    // to 328. A wider button needs its neighbours moved.
    ls::Button& back = ui::button(screen, "BackButton", ui::kCentre, {-258, -540}, {140, 128}, "BACK", kSlate,
                                  kButtonRadius, 44);
    back.onClick.bind<&SelectStageUI::BackButton>(ui, "SelectStageUI.BackButton");
    ls::Button& fold = ui::button(screen, "FoldToggle", ui::kCentre, {-60, -540}, {196, 128}, "STAGES", kBlue,
                                  kButtonRadius, 44);

    GameObject& values = ui::stretched(screen, "StatValues");
    ls::Text& level = ui::label(values, "LevelText", ui::kCentre, {0, 420}, {600, 90}, "", 72, kOrange);
    ls::Text& hp =
        ui::label(values, "HpText", ui::kCentre, {140, 320}, {280, 80}, "", 56, kInk, ls::TextAlign::Right);
    ls::Text& power = ui::label(values, "PowerText", ui::kCentre, {140, 230}, {280, 80}, "", 56, kInk,
                                ls::TextAlign::Right);
    // Lines up with the STAGE caption, which is placed from the start button's centre: -540 - 28 =
    // -568, with its right edge at 203 - 55 + 55 = 203. This text begins at 215. Moving the button
    // means moving this text too.
    ls::Text& stage = ui::label(values, "StageNumText", ui::kCentre, {270, -568}, {110, 50}, "", 40,
                                Color::white(), ls::TextAlign::Left);
    // Tied to the level-up button in the same way: -110 - 34 = -144 is the height of its Cost
    // caption, which ends at x -20 while this text begins at 10.
    ls::Text& cost = ui::label(values, "CostText", ui::kCentre, {110, -144}, {200, 50}, "", 40,
                               Color::white(), ls::TextAlign::Left);
    ls::Text& gold =
        ui::label(values, "GoldText", ui::kCentre, {140, 140}, {280, 80}, "", 56, kInk, ls::TextAlign::Right);
    ui.levelText = &level;
    ui.hpText = &hp;
    ui.powerText = &power;
    ui.stageText = &stage;
    ui.costText = &cost;
    ui.goldText = &gold;
    // The stage number is left out: it belongs to the start button, not to what a level-up shows.
    levelUpLook.stats = {&level, &hp, &power, &cost, &gold};
    levelUpLook.levelUpSound = clip("levelUp");

    // Last, so the unfolded list lies over the stat card.
    StageScrollUI& list = stageList(scene, screen, ui, context);
    // The toggle was made with the bottom row, before the list existed, so its handler can be
    // bound only here.
    fold.onClick.bind<&StageScrollUI::ToggleScrollView>(list, "StageScrollUI.ToggleScrollView");

    // No watched windows are given, unlike in the lobby, as this scene has a single screen.
    ui::screenFade(scene, &context.preferences);

    // After the list is built, so that its StageScrollUI is found as well.
    handOver(scene, &SelectStageUI::context, &context);
    handOver(scene, &StageScrollUI::context, &context);
    handOver(scene, &LevelUpLook::context, &context);
}

}  // namespace game
