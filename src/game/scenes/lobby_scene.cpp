// The lobby and the stage select, built in code with the UI kit; positions are from the centre of
// each parent.
#include <string>
#include <utility>

#include "engine/animator.hpp"
#include "engine/audio_listener.hpp"
#include "engine/audio_source.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/lobby/level_up_look.hpp"
#include "game/lobby/lobby.hpp"
#include "game/lobby/lobby_ui.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/lobby/option_ui.hpp"
#include "game/lobby/select_manager.hpp"
#include "game/lobby/select_stage_ui.hpp"
#include "game/lobby/stage_btn_look.hpp"
#include "game/lobby/stage_btn_num.hpp"
#include "game/lobby/stage_scroll_ui.hpp"
#include "game/lobby/test_ui.hpp"
#include "game/presentation/screen_fade.hpp"
#include "game/scenes/hand_over.hpp"
#include "game/scenes/lobby_scene.hpp"
#include "game/scenes/persistent_objects.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/scenes/ui_kit.hpp"
#include "game/scenes/world_kit.hpp"
#include "game/sound/sound_bank.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

namespace {

using ls::Color;
using ls::GameObject;
using ls::Vec2;

// Menu palette: a bright sky, white cards, dark ink, and saturated buttons that read at a glance.
constexpr Color kSkyTop{0.36f, 0.62f, 0.95f};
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

constexpr float kButtonRadius = 28;
constexpr float kExplainTextSize = 32;
constexpr float kCardRadius = 36;

GameObject& card(GameObject& parent, std::string name, Vec2 position, Vec2 size) {
    GameObject& o = ui::element(parent, std::move(name), ui::kCentre, position, size);
    ui::fill(o, kCard, kCardRadius, true);
    return o;
}

// The menu canvas, on a sky gradient that takes no presses (none over a 3D set).
GameObject& screenCanvas(ls::Scene& scene, bool backdrop = true) {
    GameObject& o = ui::screenCanvas(scene);
    if (!backdrop) return o;
    GameObject& sky = ui::stretched(o, "Background");
    auto& image = ui::fill(sky, kSkyBottom, 0, false);
    image.gradientTop = kSkyTop;
    image.raycastTarget = false;
    return o;
}

void camera(ls::Scene& scene, bool facingHero = false) {
    GameObject& o = scene.createObject("Main Camera");
    o.setTag(tags::kMainCamera);
    o.transform().setLocalPosition({0, 1, -10});
    if (facingHero) {
        o.transform().setLocalPosition({0, 1.6f, -6});
        o.transform().setRotation(ls::Quat::euler(10.4f, 0, 0));
    }
    o.addComponent<ls::Camera>();
    o.addComponent<ls::AudioListener>();
}

// Behind the lobby's windows: the hero idling on its track in front of the town, seen from ahead,
// so it stands between the title card and the buttons. Looks only: nothing here takes part in a rule.
void showcase(ls::Scene& scene) {
    ls::Environment& air = scene.environment;
    world::townLight(air);
    air.fogStart = 25;
    air.fogDensity = 0.02f;

    GameObject& set = scene.createObject("Showcase");
    world::track(set, 40, 100);
    const Color tones[4] = {
        {0.80f, 0.87f, 0.95f}, {0.95f, 0.85f, 0.80f}, {0.85f, 0.93f, 0.83f}, {0.93f, 0.88f, 0.95f}};
    const char* kinds[3] = {"buildingTower", "buildingStep", "buildingHouse"};
    for (int k = 0; k < 8; ++k) {
        const float side = k % 2 ? 1.0f : -1.0f;
        world::mesh(set, "Building", kinds[k % 3], {side * (11.5f + float(k % 3)), 0, 6.0f + 9.0f * float(k)},
                    {6, 8.0f + float((k * 5) % 9), 8}, tones[k % 4]);
    }
    GameObject& hero = world::child(set, "Hero");
    hero.transform().setRotation(ls::Quat::euler(0, 160, 0));  // toward the viewer, a little turned
    auto& animator = hero.addComponent<ls::Animator>();
    animator.cycleParameter = kSpeedParameter;
    animator.setFloat(kSpeedParameter, 1.4f);  // a slow sway, not a run
    world::figure(hero);
}

ls::AudioClipPtr clip(const char* name) {
    return SoundBank::get().clip(name);
}

// ---------------------------------------------------------------------------------------------
// Lobby windows

LobbyUI& startWindow(GameObject& canvas) {
    GameObject& w = ui::stretched(canvas, "StartWindow");
    auto& ui = w.addComponent<LobbyUI>();
    ui.clip = clip("uiClick");

    // The hero stands in the gap between the title and the buttons.
    GameObject& banner = card(w, "TitleCard", {0, 440}, {640, 300});
    ui::label(banner, "Title", ui::kCentre, {0, 40}, {600, 130}, "LANE SMASH", 96, kOrange);
    ui::label(banner, "Subtitle", ui::kCentre, {0, -70}, {600, 60}, "Smash the walls. Grab the gold.", 34,
              kSoftInk);

    ls::Button& start =
        ui::button(w, "StartButton", ui::kCentre, {0, -200}, {460, 136}, "START", kOrange, kButtonRadius, 60);
    start.onClick.bind<&LobbyUI::GameStart>(ui, "LobbyUI.GameStart");
    ls::Button& option = ui::button(w, "OptionButton", ui::kCentre, {0, -360}, {460, 112}, "OPTIONS", kBlue,
                                    kButtonRadius, 48);
    option.onClick.bind<&LobbyUI::Option>(ui, "LobbyUI.Option");
    // No handler of the window leads to the explanation; this button asks the window manager directly.
    ls::Button& howTo = ui::button(w, "HowToPlayButton", ui::kCentre, {0, -496}, {460, 112}, "HOW TO PLAY",
                                   kPurple, kButtonRadius, 48);
    howTo.onClick.bind(
        [&ui] {
            if (ui.manager) ui.manager->Open(Windows::Explain);
        },
        "LobbyUImanager.Open(Explain)");

    // In front of the hero, where it cannot be missed: what became of a save that could not be used.
    GameObject& notice = card(w, "SaveNoticeCard", {0, 80}, {640, 240});
    ui.saveNoticeCard = &notice;
    ui.saveNotice = &ui::label(notice, "SaveNotice", ui::kCentre, {0, 0}, {600, 220}, "", 30, kInk);
    notice.setActive(false);
    return ui;
}

OptionUI& optionWindow(GameObject& canvas) {
    GameObject& w = ui::stretched(canvas, "OptionWindow");
    auto& ui = w.addComponent<OptionUI>();
    ui.clip = clip("uiClick");

    GameObject& panel = card(w, "OptionPanel", {0, 20}, {660, 1080});
    ui::label(panel, "Title", ui::kCentre, {0, 460}, {600, 100}, "OPTIONS", 72, kOrange);

    // Hierarchy order matters: the window takes the music slider first, the effect slider second.
    ui::label(panel, "MusicLabel", ui::kCentre, {0, 360}, {560, 60}, "Music", 40, kInk, ls::TextAlign::Left);
    GameObject& music = ui::element(panel, "MusicSlider", ui::kCentre, {0, 290}, {560, 64});
    ui::fill(music, kTrack, 32, false);
    auto& musicSlider = music.addComponent<ls::Slider>();
    musicSlider.onValueChanged.bind<&OptionUI::BGMvolumeChange>(ui, "OptionUI.BGMvolumeChange");

    ui::label(panel, "EffectLabel", ui::kCentre, {0, 200}, {560, 60}, "Effects", 40, kInk,
              ls::TextAlign::Left);
    GameObject& effect = ui::element(panel, "EffectSlider", ui::kCentre, {0, 130}, {560, 64});
    ui::fill(effect, kTrack, 32, false);
    auto& effectSlider = effect.addComponent<ls::Slider>();
    effectSlider.onValueChanged.bind<&OptionUI::EffectVolumeChange>(ui, "OptionUI.EffectVolumeChange");

    GameObject& tutorial = ui::element(panel, "TutorialToggle", ui::kCentre, {0, 10}, {560, 100});
    ui::fill(tutorial, kTrack, kButtonRadius, false);
    auto& toggle = tutorial.addComponent<ls::Toggle>();
    toggle.onValueChanged.bind<&OptionUI::TutorialCheck>(ui, "OptionUI.TutorialCheck");
    ui::label(tutorial, "Label", ui::kCentre, {-40, 0}, {440, 80}, "Tutorial", 40, kInk, ls::TextAlign::Left);

    GameObject& records = ui::element(panel, "Records", ui::kCentre, {0, -210}, {600, 260});
    ui::fill(records, Color{0.95f, 0.96f, 1.0f}, 24, false).raycastTarget = false;
    ui::label(records, "RecordsTitle", ui::kCentre, {0, 90}, {560, 56}, "BEST RECORDS", 36, kSoftInk);
    ui.recordTexts = {
        &ui::label(records, "HighScoreText", ui::kCentre, {0, 30}, {560, 56}, "", 38, kInk,
                   ls::TextAlign::Left),
        &ui::label(records, "ClearStageText", ui::kCentre, {0, -30}, {560, 56}, "", 38, kInk,
                   ls::TextAlign::Left),
        &ui::label(records, "MaxComboText", ui::kCentre, {0, -90}, {560, 56}, "", 38, kInk,
                   ls::TextAlign::Left),
    };

    ls::Button& exit = ui::button(panel, "OptionExitButton", ui::kCentre, {0, -430}, {420, 112}, "BACK",
                                  kSlate, kButtonRadius, 48);
    exit.onClick.bind<&OptionUI::Exit>(ui, "OptionUI.Exit");
    return ui;
}

TestUI& explanationWindow(GameObject& canvas) {
    GameObject& w = ui::stretched(canvas, "ExplainWindow");
    auto& ui = w.addComponent<TestUI>();

    GameObject& panel = card(w, "ExplainPanel", {0, 20}, {660, 1080});
    ui::label(panel, "Title", ui::kCentre, {0, 460}, {600, 100}, "HOW TO PLAY", 64, kOrange);
    // Short lines, so every one fits its row at the same size (a longer one would be shrunk).
    const bool keys = canvas.engine().input().hasKeys();
    const char* lines[] = {
        keys ? "Swipe or \xE2\x86\x90/\xE2\x86\x92 to change lane." : "Swipe to change lane.",
        "Run into a block to break it:",
        "its number must not beat",
        "your ATK. A stronger block",
        "costs HP and knocks you back.",
        "Red items power up your",
        "next hit, green ones heal,",
        "gold makes you big.",
        "After the finish, smash one",
        "bonus wall per combo for",
        "extra gold. Spend gold on",
        "levels before a stage.",
    };
    float y = 350;
    int n = 0;
    for (const char* line : lines) {
        ui::label(panel, "Line" + std::to_string(++n), ui::kCentre, {0, y}, {620, 56}, line, kExplainTextSize,
                  kInk);
        y -= 60;
    }
    ls::Button& exit = ui::button(panel, "ExplainExitButton", ui::kCentre, {0, -430}, {420, 112}, "BACK",
                                  kSlate, kButtonRadius, 48);
    exit.onClick.bind<&TestUI::Exit>(ui, "TestUI.Exit");
    return ui;
}

// ---------------------------------------------------------------------------------------------
// Stage select

// The stage button that the list copies once per unlocked stage.
GameObject& stageButtonTemplate(ls::Scene& scene, SelectStageUI& screen, RunContext& context) {
    GameObject& t = scene.createTemplate("StageButton");
    auto& rect = t.addComponent<ls::RectTransform>();
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {600, 110};
    rect.setAnchors({0.5f, 1}, {0.5f, 1});
    ui::fill(t, kYellow, 24, true);
    auto& num = t.addComponent<StageBtnNum>();
    num.click = clip("uiClick");
    num.selectStage = &screen;
    num.context = &context;
    auto& b = t.addComponent<ls::Button>();
    b.onClick.bind<&StageBtnNum::SetStage>(num, "StageBtnNum.SetStage");
    GameObject& text = scene.engine().createObject("Label", &t);
    text.addComponent<ls::RectTransform>().stretch();
    auto& caption = text.addComponent<ls::Text>();
    caption.text = "STAGE 001";
    caption.fontSize = 48;
    caption.color = kInk;
    // After the caption: the list writes the first label it finds below the button.
    GameObject& tick = scene.engine().createObject("ClearMark", &t);
    auto& tickRect = tick.addComponent<ls::RectTransform>();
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

StageScrollUI& stageList(ls::Scene& scene, GameObject& screen, SelectStageUI& select, RunContext& context) {
    // Folded at start: the list grows upward from just above the bottom row and shrinks back to it.
    GameObject& list = ui::element(screen, "StageList", ui::kCentre, {0, -460}, {660, 0}, {0.5f, 0});
    ui::fill(list, Color{0.97f, 0.98f, 1.0f, 1}, kCardRadius, true);  // opaque over the stat card
    auto& scroll = list.addComponent<ls::ScrollView>();
    GameObject& content = ui::element(list, "Content", ui::kCentre, {0, -20}, {0, 0}, {0.5f, 1});
    content.getComponent<ls::RectTransform>()->setAnchors({0, 1}, {1, 1});
    scroll.content = &content;

    auto& ui = list.addComponent<StageScrollUI>();
    ui.buttonPrefab = &stageButtonTemplate(scene, select, context);
    ui.toggleSound = clip("uiToggle");
    return ui;
}

}  // namespace

void buildLobbyScene(ls::Scene& scene, RunContext& context) {
    createGameManagerObject(scene, &context);
    createSoundManagerObject(scene, &context);
    createAdServiceObject(scene, &context);
    camera(scene, true);
    showcase(scene);

    GameObject& music = scene.createObject("LobbySound");
    // Silent follower: the sound manager already plays the menu music; this one only tracks the volume.
    music.addComponent<ls::AudioSource>().loop = true;
    music.addComponent<LobbySound>();

    GameObject& canvas = screenCanvas(scene, false);
    LobbyUI& start = startWindow(canvas);
    OptionUI& option = optionWindow(canvas);
    TestUI& explain = explanationWindow(canvas);
    ui::screenFade(scene).watched = {&start.gameObject(), &option.gameObject(), &explain.gameObject()};

    GameObject& lobby = scene.createObject("Lobby");
    lobby.addComponent<Lobby>();
    auto& manager = lobby.addComponent<LobbyUImanager>();
    manager.UIs = {&start, &option, &explain};
    manager.defaultUIId = Windows::Start;
    for (GenericUI* ui : manager.UIs) ui->manager = &manager;
    handOver(scene, &LobbyUI::context, &context);
    handOver(scene, &OptionUI::context, &context);
    handOver(scene, &LobbySound::context, &context);
}

void buildStageSelectScene(ls::Scene& scene, RunContext& context) {
    camera(scene);
    GameObject& canvas = screenCanvas(scene);
    GameObject& screen = ui::stretched(canvas, "SelectStageUI");
    auto& ui = screen.addComponent<SelectStageUI>();
    ui.buttonClick = clip("uiStart");

    // Children 0 to 8: everything but the values; the values follow as child 9.
    ui::label(screen, "Title", ui::kCentre, {0, 570}, {680, 100}, "STAGE SELECT", 72, Color::white())
        .outline = true;
    card(screen, "StatPanel", {0, 250}, {640, 480});
    ui::label(screen, "HpCaption", ui::kCentre, {-140, 320}, {280, 80}, "HP", 44, kSoftInk,
              ls::TextAlign::Left);
    ui::label(screen, "AtkCaption", ui::kCentre, {-140, 230}, {280, 80}, "ATK", 44, kSoftInk,
              ls::TextAlign::Left);
    ui::label(screen, "GoldCaption", ui::kCentre, {-140, 140}, {280, 80}, "Gold", 44, kSoftInk,
              ls::TextAlign::Left);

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
    ls::Button& back = ui::button(screen, "BackButton", ui::kCentre, {-258, -540}, {140, 128}, "BACK", kSlate,
                                  kButtonRadius, 44);
    back.onClick.bind<&SelectStageUI::BackButton>(ui, "SelectStageUI.BackButton");
    ls::Button& fold = ui::button(screen, "FoldToggle", ui::kCentre, {-60, -540}, {196, 128}, "STAGES", kBlue,
                                  kButtonRadius, 44);

    GameObject& values = ui::stretched(screen, "StatValues");
    ui::label(values, "LevelText", ui::kCentre, {0, 420}, {600, 90}, "", 72, kOrange);
    ui::label(values, "HpText", ui::kCentre, {140, 320}, {280, 80}, "", 56, kInk, ls::TextAlign::Right);
    ui::label(values, "PowerText", ui::kCentre, {140, 230}, {280, 80}, "", 56, kInk, ls::TextAlign::Right);
    ui::label(values, "StageNumText", ui::kCentre, {270, -568}, {110, 50}, "", 40, Color::white(),
              ls::TextAlign::Left)
        .gameObject()
        .setTag(tags::kStageNum);
    ui::label(values, "CostText", ui::kCentre, {110, -144}, {200, 50}, "", 40, Color::white(),
              ls::TextAlign::Left);
    ui::label(values, "GoldText", ui::kCentre, {140, 140}, {280, 80}, "", 56, kInk, ls::TextAlign::Right);

    // Last, so the unfolded list lies over the stat card.
    StageScrollUI& list = stageList(scene, screen, ui, context);
    fold.onClick.bind<&StageScrollUI::ToggleScrollView>(list, "StageScrollUI.ToggleScrollView");

    ui::screenFade(scene);

    GameObject& manager = scene.createObject("SelectManager");
    manager.addComponent<SelectManager>().selectUI = &screen;
    handOver(scene, &SelectStageUI::context, &context);
    handOver(scene, &StageScrollUI::context, &context);
    handOver(scene, &LevelUpLook::context, &context);
}

}  // namespace game
