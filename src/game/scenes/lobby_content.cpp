// The lobby and the stage select, built in code. Layout is in canvas units of a 720x1280 portrait
// screen, measured from the centre of each parent (y up).
#include <string>
#include <utility>

#include "engine/audio_listener.hpp"
#include "engine/audio_source.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/lobby/lobby.hpp"
#include "game/lobby/lobby_ui.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/lobby/option_ui.hpp"
#include "game/lobby/select_manager.hpp"
#include "game/lobby/select_stage_ui.hpp"
#include "game/lobby/stage_btn_num.hpp"
#include "game/lobby/stage_scroll_ui.hpp"
#include "game/lobby/test_ui.hpp"
#include "game/scenes/lobby_scene.hpp"
#include "game/scenes/persistent_objects.hpp"
#include "game/scenes/ui_kit.hpp"
#include "game/sound/sound_bank.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

namespace {

using ls::Color;
using ls::GameObject;
using ls::Vec2;

// Menu palette: a bright sky, white cards, dark ink, and saturated buttons that read at a glance.
constexpr Color kSkyTop{0.36f, 0.62f, 0.95f};
// Also the camera's background colour, so whatever the canvas leaves uncovered matches the lower
// end of the sky.
constexpr Color kSkyBottom{0.55f, 0.78f, 0.98f};
constexpr Color kCard{1, 1, 1, 0.97f};
constexpr Color kInk{0.13f, 0.16f, 0.27f};
constexpr Color kSoftInk{0.40f, 0.45f, 0.58f};
constexpr Color kOrange{1, 0.43f, 0.05f};  // the bonus stretch's colour
constexpr Color kYellow{1, 217.0f / 255, 0};
constexpr Color kBlue{0, 176.0f / 255, 240.0f / 255};
constexpr Color kPurple{112.0f / 255, 48.0f / 255, 160.0f / 255};
constexpr Color kGreen{0.16f, 0.72f, 0.36f};
constexpr Color kSlate{0.36f, 0.42f, 0.56f};
constexpr Color kTrack{0.86f, 0.89f, 0.95f};

// Measured from the centre, x runs from -360 to 360 and y from -640 to 640. A 640 wide card at x 0
// therefore leaves 40 units free on each side.
constexpr Vec2 kReference{720, 1280};
constexpr float kButtonRadius = 28;
constexpr float kCardRadius = 36;

// The new object becomes the parent's last child and has no RectTransform yet, so callers follow
// up with place. Creation order matters in this file, because it sets both the child index and
// what lies on top.
GameObject& child(GameObject& parent, std::string name) {
    return parent.engine().createObject(std::move(name), &parent);
}

// Adds a new RectTransform, so call it once per object. It leaves the anchors at their defaults;
// callers that need others set them afterwards. The pivot is the point of the rectangle that
// `position` places: with pivot y 1 it is the top edge, with 0 the bottom edge.
ls::RectTransform& place(GameObject& o, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    auto& rect = o.addComponent<ls::RectTransform>();
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

GameObject& stretched(GameObject& parent, std::string name) {
    return ui::stretched(parent, std::move(name));
}

ls::Image& fill(GameObject& o, Color color, float radius, bool shadow) {
    return ui::fill(o, color, radius, shadow);
}

// The returned object can serve as a parent, as in the lobby windows, and positions inside it then
// count from the card's centre. Moving such a card moves its contents along.
GameObject& card(GameObject& parent, std::string name, Vec2 position, Vec2 size) {
    GameObject& o = child(parent, std::move(name));
    place(o, position, size);
    fill(o, kCard, kCardRadius, true);
    return o;
}

// Fixes the anchor to the parent's centre, so `position` is an offset from there. Left and right
// alignment work inside the box given by `size`, not against the parent's edges.
ls::Text& label(GameObject& parent, std::string name, std::string text, Vec2 position, Vec2 size,
                float fontSize, Color color = kInk, ls::TextAlign align = ls::TextAlign::Center) {
    return ui::label(parent, std::move(name), {0.5f, 0.5f}, position, size, std::move(text), fontSize, color,
                     align);
}

// A rounded, shadowed button with a white caption; the caller binds its click.
ls::Button& button(GameObject& parent, std::string name, std::string caption, Vec2 position, Vec2 size,
                   Color color, float fontSize = 48) {
    GameObject& o = child(parent, std::move(name));
    place(o, position, size);
    fill(o, color, kButtonRadius, true);
    auto& b = o.addComponent<ls::Button>();
    // An empty caption creates no label at all, which leaves the button free for callers that add
    // several labels of their own, such as the level-up and start buttons.
    if (!caption.empty()) label(o, "Label", std::move(caption), {0, 0}, size, fontSize, Color::white());
    return b;
}

// The sky is created first so that the windows and screens added later lie over it. It is no
// raycast target, so it takes no touches itself.
GameObject& screenCanvas(ls::Scene& scene) {
    GameObject& o = scene.createObject("Canvas");
    o.addComponent<ls::RectTransform>().stretch();
    auto& canvas = o.addComponent<ls::Canvas>();
    canvas.renderMode = ls::Canvas::RenderMode::ScreenSpace;
    canvas.referenceResolution = kReference;
    GameObject& sky = stretched(o, "Background");
    auto& image = fill(sky, kSkyBottom, 0, false);
    // The fill colour is the lower end of the gradient and this is the upper end.
    image.gradientTop = kSkyTop;
    image.raycastTarget = false;
    return o;
}

// Each scene builder calls this once, which gives the scene one main camera and one audio
// listener.
void camera(ls::Scene& scene) {
    GameObject& o = scene.createObject("Main Camera");
    o.setTag("MainCamera");
    o.transform().setLocalPosition({0, 1, -10});
    o.addComponent<ls::Camera>().background = kSkyBottom;
    o.addComponent<ls::AudioListener>();
}

ls::AudioClipPtr clip(const char* name) {
    return SoundBank::get().clip(name);
}

// ---------------------------------------------------------------------------------------------
// Lobby windows

LobbyUI& startWindow(GameObject& canvas) {
    // Returns the component rather than the object, because buildLobbyScene still has to set its
    // manager and its next window once the other windows exist.
    GameObject& w = stretched(canvas, "StartWindow");
    auto& ui = w.addComponent<LobbyUI>();
    ui.clip = clip("uiClick");

    GameObject& banner = card(w, "TitleCard", {0, 330}, {640, 300});
    label(banner, "Title", "LANE SMASH", {0, 40}, {600, 130}, 96, kOrange);
    label(banner, "Subtitle", "Smash the walls. Grab the gold.", {0, -70}, {600, 60}, 34, kSoftInk);

    ls::Button& start = button(w, "StartButton", "START", {0, -60}, {460, 136}, kOrange, 60);
    start.onClick.bind<&LobbyUI::GameStart>(ui, "LobbyUI.GameStart");
    ls::Button& option = button(w, "OptionButton", "OPTIONS", {0, -230}, {460, 112}, kBlue);
    option.onClick.bind<&LobbyUI::Option>(ui, "LobbyUI.Option");
    // No handler of the window leads to the explanation; this button asks the window manager directly.
    ls::Button& howTo = button(w, "HowToPlayButton", "HOW TO PLAY", {0, -374}, {460, 112}, kPurple);
    // The manager is looked up at the click, not captured here: buildLobbyScene adds the
    // LobbyUImanager only after the windows are built.
    howTo.onClick.bind([] { LobbyUImanager::Instance()->Open(Windows::Explain); },
                       "LobbyUImanager.Open(Explain)");
    return ui;
}

OptionUI& optionWindow(GameObject& canvas) {
    GameObject& w = stretched(canvas, "OptionWindow");
    auto& ui = w.addComponent<OptionUI>();
    ui.clip = clip("uiClick");

    GameObject& panel = card(w, "OptionPanel", {0, 20}, {660, 1080});
    label(panel, "Title", "OPTIONS", {0, 460}, {600, 100}, 72, kOrange);

    // Hierarchy order matters: the window takes the music slider first, the effect slider second.
    label(panel, "MusicLabel", "Music", {0, 360}, {560, 60}, 40, kInk, ls::TextAlign::Left);
    GameObject& music = child(panel, "MusicSlider");
    place(music, {0, 290}, {560, 64});
    // The radius of 32 is half the height of 64, which rounds the ends of the track into half
    // circles. Change the two together.
    fill(music, kTrack, 32, false);
    auto& musicSlider = music.addComponent<ls::Slider>();
    musicSlider.onValueChanged.bind<&OptionUI::BGMvolumeChange>(ui, "OptionUI.BGMvolumeChange");

    label(panel, "EffectLabel", "Effects", {0, 200}, {560, 60}, 40, kInk, ls::TextAlign::Left);
    GameObject& effect = child(panel, "EffectSlider");
    place(effect, {0, 130}, {560, 64});
    fill(effect, kTrack, 32, false);
    auto& effectSlider = effect.addComponent<ls::Slider>();
    effectSlider.onValueChanged.bind<&OptionUI::EffectVolumeChange>(ui, "OptionUI.EffectVolumeChange");

    GameObject& tutorial = child(panel, "TutorialToggle");
    place(tutorial, {0, 10}, {560, 100});
    fill(tutorial, kTrack, kButtonRadius, false);
    auto& toggle = tutorial.addComponent<ls::Toggle>();
    toggle.onValueChanged.bind<&OptionUI::TutorialCheck>(ui, "OptionUI.TutorialCheck");
    // Shifted left and narrower than its row: the box runs from -260 to 180, which leaves 100
    // units free before the row's right edge at 280.
    label(tutorial, "Label", "Tutorial", {-40, 0}, {440, 80}, 40, kInk, ls::TextAlign::Left);

    GameObject& records = child(panel, "Records");
    // Spans y -340 to -80. That leaves 40 units below the tutorial row, which ends at -40, and 34
    // above the back button, whose top is at -374.
    place(records, {0, -210}, {600, 260});
    fill(records, Color{0.95f, 0.96f, 1.0f}, 24, false).raycastTarget = false;
    label(records, "RecordsTitle", "BEST RECORDS", {0, 90}, {560, 56}, 36, kSoftInk);
    // The window gets pointers to these labels in the order score, stage, combo. They start empty,
    // and nothing in this builder fills them, so a new row needs both a label here and code in the
    // window that writes its text.
    ui.recordTexts = {
        &label(records, "HighScoreText", "", {0, 30}, {560, 56}, 38, kInk, ls::TextAlign::Left),
        &label(records, "ClearStageText", "", {0, -30}, {560, 56}, 38, kInk, ls::TextAlign::Left),
        &label(records, "MaxComboText", "", {0, -90}, {560, 56}, 38, kInk, ls::TextAlign::Left),
    };

    ls::Button& exit = button(panel, "OptionExitButton", "BACK", {0, -430}, {420, 112}, kSlate);
    exit.onClick.bind<&OptionUI::Exit>(ui, "OptionUI.Exit");
    return ui;
}

// Holds fixed text and a back button; apart from the exit handler, nothing here changes once it is
// built.
TestUI& explanationWindow(GameObject& canvas) {
    GameObject& w = stretched(canvas, "ExplainWindow");
    auto& ui = w.addComponent<TestUI>();

    GameObject& panel = card(w, "ExplainPanel", {0, 20}, {660, 1080});
    label(panel, "Title", "HOW TO PLAY", {0, 460}, {600, 100}, 64, kOrange);
    const char* lines[] = {
        "Swipe left or right to change lane.",
        "Run into a block to break it:",
        "its number must not beat your ATK.",
        "A stronger block costs HP and",
        "knocks you back.",
        "Red items power up your next hit,",
        "green ones heal, gold makes you big.",
        "After the finish, smash one bonus",
        "wall per combo for extra gold.",
        "Spend gold on levels before a stage.",
    };
    // Rows are 64 apart, so the ten lines run from y 340 down to 340 - 9 * 64 = -236. The back
    // button's top is at -374: an eleventh line at -300 would still fit, while a twelfth at -364
    // would run into the button.
    float y = 340;
    int n = 0;
    for (const char* line : lines) {
        label(panel, "Line" + std::to_string(++n), line, {0, y}, {600, 56}, 32, kInk);
        y -= 64;
    }
    ls::Button& exit = button(panel, "ExplainExitButton", "BACK", {0, -430}, {420, 112}, kSlate);
    exit.onClick.bind<&TestUI::Exit>(ui, "TestUI.Exit");
    return ui;
}

// ---------------------------------------------------------------------------------------------
// Stage select

// The stage button that the list copies once per unlocked stage.
GameObject& stageButtonTemplate(ls::Scene& scene) {
    // Made as a template, not as a scene object to be shown itself. The click handler and the
    // number component sit on the same object as the button.
    GameObject& t = scene.createTemplate("StageButton");
    place(t, {0, 0}, {600, 110}, {0.5f, 1});
    auto& rect = *t.getComponent<ls::RectTransform>();
    // Anchors and pivot are all at the top centre, so a copy's y is the distance of its top edge
    // from the top of the content. At y -120 the button starts 120 units down, however tall the
    // content becomes.
    rect.setAnchors({0.5f, 1}, {0.5f, 1});
    fill(t, kYellow, 24, true);
    auto& num = t.addComponent<StageBtnNum>();
    num.click = clip("uiClick");
    auto& b = t.addComponent<ls::Button>();
    b.onClick.bind<&StageBtnNum::SetStage>(num, "StageBtnNum.SetStage");
    GameObject& text = scene.engine().createObject("Label", &t);
    text.addComponent<ls::RectTransform>().stretch();
    auto& caption = text.addComponent<ls::Text>();
    caption.text = "STAGE 001";
    caption.fontSize = 48;
    caption.color = kInk;
    return t;
}

StageScrollUI& stageList(ls::Scene& scene, GameObject& screen) {
    // Folded at start: the list grows upward from just above the bottom row and shrinks back to it.
    GameObject& list = child(screen, "StageList");
    // With the pivot on the bottom edge and a height of 0, only the height has to change to fold
    // or unfold. The bottom edge stays at -460, 16 units above the buttons, whose tops are at
    // -476; a height of 500 would put the top edge at 40.
    place(list, {0, -460}, {660, 0}, {0.5f, 0});
    fill(list, Color{0.97f, 0.98f, 1.0f, 0.98f}, kCardRadius, true);
    auto& scroll = list.addComponent<ls::ScrollView>();
    GameObject& content = child(list, "Content");
    auto& contentRect = place(content, {0, -20}, {0, 0}, {0.5f, 1});
    // The anchors span the list's top edge from left to right, so the size of 0 means the full
    // list width, not an invisible strip. The top pivot and y -20 leave a margin of 20 under the
    // list's top. The height also starts at 0 and has to grow with the rows.
    contentRect.setAnchors({0, 1}, {1, 1});
    scroll.content = &content;

    auto& ui = list.addComponent<StageScrollUI>();
    ui.buttonPrefab = &stageButtonTemplate(scene);
    ui.toggleSound = clip("uiToggle");
    return ui;
}

}  // namespace

// The windows are built before their manager, which needs pointers to them, and the links between
// them are set last. A window added here must also go into the manager's list, or it gets no
// manager pointer.
void buildLobbyScene(ls::Scene& scene) {
    createGameManagerObject(scene);
    createSoundManagerObject(scene);
    createAdServiceObject(scene);
    camera(scene);

    GameObject& music = scene.createObject("LobbySound");
    // Silent follower: the sound manager already plays the menu music; this one only tracks the volume.
    music.addComponent<ls::AudioSource>().loop = true;
    music.addComponent<LobbySound>();

    GameObject& canvas = screenCanvas(scene);
    LobbyUI& start = startWindow(canvas);
    OptionUI& option = optionWindow(canvas);
    TestUI& explain = explanationWindow(canvas);

    GameObject& lobby = scene.createObject("Lobby");
    lobby.addComponent<Lobby>();
    auto& manager = lobby.addComponent<LobbyUImanager>();
    manager.UIs = {&start, &option, &explain};
    manager.defaultUIId = Windows::Start;
    // Gives each listed window its way back to the manager, so this has to come after the list is
    // filled.
    for (GenericUI* ui : manager.UIs) ui->manager = &manager;
    // Start leads on to the options, and both other windows lead back to start. The explanation is
    // opened through the manager by its own button, so start needs no link to it.
    start.nextWindow = Windows::Option;
    option.previousWindow = Windows::Start;
    explain.previousWindow = Windows::Start;
}

// Creates none of the persistent objects, unlike the lobby builder, so it counts on them being
// there already. The order in which the children of the screen are created is part of the layout
// and must be kept.
void buildStageSelectScene(ls::Scene& scene) {
    camera(scene);
    GameObject& canvas = screenCanvas(scene);
    GameObject& screen = stretched(canvas, "SelectStageUI");
    auto& ui = screen.addComponent<SelectStageUI>();
    ui.buttonClick = clip("uiStart");

    // Children 0 to 8: everything but the values; the values follow as child 9.
    label(screen, "Title", "STAGE SELECT", {0, 570}, {680, 100}, 72, Color::white()).outline = true;
    // The card is only a backdrop: captions and values are its siblings, placed in screen
    // coordinates. It spans y 10 to 490, so moving it means moving the rows at 420, 320, 230 and
    // 140 as well.
    card(screen, "StatPanel", {0, 250}, {640, 480});
    label(screen, "HpCaption", "HP", {-140, 320}, {280, 80}, 44, kSoftInk, ls::TextAlign::Left);
    label(screen, "AtkCaption", "ATK", {-140, 230}, {280, 80}, 44, kSoftInk, ls::TextAlign::Left);
    label(screen, "GoldCaption", "Gold", {-140, 140}, {280, 80}, 44, kSoftInk, ls::TextAlign::Left);

    ls::Button& levelUp = button(screen, "LevelUpButton", "", {0, -110}, {560, 140}, kGreen);
    levelUp.onClick.bind<&SelectStageUI::ExpUpButton>(ui, "SelectStageUI.ExpUpButton");
    label(levelUp.gameObject(), "Label", "LEVEL UP", {0, 24}, {520, 64}, 52, Color::white());
    // The amount itself is CostText among the values, in screen coordinates. This caption sits at
    // -110 - 34 = -144 on the screen, the same height as that text, so moving the button means
    // moving CostText too.
    label(levelUp.gameObject(), "CostCaption", "Cost", {-120, -34}, {200, 50}, 34, Color::white(),
          ls::TextAlign::Right);

    // Bottom row: back, the stage list's fold toggle, start (which shows the stage it plays).
    ls::Button& start = button(screen, "StageStartButton", "", {205, -540}, {250, 128}, kOrange);
    start.onClick.bind<&SelectStageUI::StartStage>(ui, "SelectStageUI.StartStage");
    label(start.gameObject(), "Label", "START", {0, 26}, {230, 60}, 48, Color::white());
    // Pairs with StageNumText in the same way: the button's -540 plus -28 gives -568, the y of the
    // number. The caption ends at x 205 and the number's box begins at 215.
    label(start.gameObject(), "StageCaption", "STAGE", {-55, -28}, {110, 44}, 30, Color::white(),
          ls::TextAlign::Right);
    // The row runs from x -330 to 330, as wide as the stage list above it: back ends at -160, the
    // fold toggle covers -155 to 45, and start begins at 80.
    ls::Button& back = button(screen, "BackButton", "BACK", {-245, -540}, {170, 128}, kSlate, 44);
    back.onClick.bind<&SelectStageUI::BackButton>(ui, "SelectStageUI.BackButton");
    ls::Button& fold = button(screen, "FoldToggle", "STAGES", {-55, -540}, {200, 128}, kBlue, 44);

    // Title, card, three captions and four buttons take indices 0 to 8, which makes this child 9.
    // A new direct child of the screen created above this line would shift it, so add such
    // elements further down.
    GameObject& values = stretched(screen, "StatValues");
    label(values, "LevelText", "", {0, 420}, {600, 90}, 72, kOrange);
    label(values, "HpText", "", {140, 320}, {280, 80}, 56, kInk, ls::TextAlign::Right);
    label(values, "PowerText", "", {140, 230}, {280, 80}, 56, kInk, ls::TextAlign::Right);
    label(values, "StageNumText", "", {270, -568}, {110, 50}, 40, Color::white(), ls::TextAlign::Left)
        .gameObject()
        .setTag("StageNum");
    label(values, "CostText", "", {110, -144}, {200, 50}, 40, Color::white(), ls::TextAlign::Left);
    label(values, "GoldText", "", {140, 140}, {280, 80}, 56, kInk, ls::TextAlign::Right);

    // Last, so the unfolded list lies over the stat card.
    StageScrollUI& list = stageList(scene, screen);
    // Bound here and not where the button is made, because the list it toggles is created last
    // while the button has to keep its place among the first nine children.
    fold.onClick.bind<&StageScrollUI::ToggleScrollView>(list, "StageScrollUI.ToggleScrollView");

    GameObject& manager = scene.createObject("SelectManager");
    // The manager receives the whole screen object, not the SelectStageUI component on it.
    manager.addComponent<SelectManager>().selectUI = &screen;
}

}  // namespace game
