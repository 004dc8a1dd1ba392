// The lobby, built in code with the UI and menu kits; positions are from the centre of each parent.
#include <string>
#include <utility>

#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/context/run_context.hpp"
#include "game/lobby/lobby_ui.hpp"
#include "game/lobby/lobby_ui_manager.hpp"
#include "game/lobby/option_ui.hpp"
#include "game/lobby/test_ui.hpp"
#include "game/presentation/screen_fade.hpp"
#include "game/scenes/hand_over.hpp"
#include "game/scenes/lobby_scene.hpp"
#include "game/scenes/menu_kit.hpp"
#include "game/scenes/persistent_objects.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/scenes/ui_kit.hpp"
#include "game/scenes/world_kit.hpp"
#include "game/sound/sound_manager.hpp"

namespace game {

namespace {

using ls::Color;
using ls::GameObject;
using ls::Vec2;
using namespace menu;  // the palette and the shared pieces

// Behind the lobby's windows: the hero idling on its track in front of the town, seen from ahead,
// so it stands between the title card and the buttons. Looks only: nothing here takes part in a rule.
void showcase(ls::Scene& scene) {
    ls::Environment& air = scene.environment;
    world::townLight(air);
    // The fog values follow townLight, so they have the last word over whatever light and air it
    // sets.
    air.fogStart = 25;
    air.fogDensity = 0.02f;

    GameObject& set = scene.createObject("Showcase");
    world::track(set, 40, 100);
    const Color tones[4] = {
        {0.80f, 0.87f, 0.95f}, {0.95f, 0.85f, 0.80f}, {0.85f, 0.93f, 0.83f}, {0.93f, 0.88f, 0.95f}};
    const char* kinds[3] = {"buildingTower", "buildingStep", "buildingHouse"};
    // Eight buildings line the track, even ones on the left and odd ones on the right, 9 units
    // apart in depth. For k = 4: side -1 and 4 % 3 = 1 give x = -12.5, the depth is 6 + 36 = 42,
    // and the height is 8 + 20 % 9 = 10. The factor 5 scatters the heights between 8 and 16
    // without repeating one in the row.
    for (int k = 0; k < 8; ++k) {
        const float side = k % 2 ? 1.0f : -1.0f;
        world::mesh(set, "Building", kinds[k % 3], {side * (11.5f + float(k % 3)), 0, 6.0f + 9.0f * float(k)},
                    {6, 8.0f + float((k * 5) % 9), 8}, tones[k % 4]);
    }
    GameObject& hero = world::child(set, "Hero");
    hero.transform().setRotation(ls::Quat::euler(0, 160, 0));  // toward the viewer, a little turned
    auto& animator = hero.addComponent<ls::Animator>();
    // cycleParameter names the float that paces the cycle, so setFloat has to use the same name
    // for the 1.4 to take effect.
    animator.cycleParameter = kSpeedParameter;
    animator.setFloat(kSpeedParameter, 1.4f);  // a slow sway, not a run
    world::figure(hero);
}

// ---------------------------------------------------------------------------------------------
// Lobby windows

LobbyUI& startWindow(GameObject& canvas) {
    // The LobbyUI sits on the window object and the cards and buttons hang below it, so switching
    // that one object switches the whole window. The returned component is what buildLobbyScene
    // gives to the window manager and the screen fade.
    GameObject& w = ui::stretched(canvas, "StartWindow");
    // The local `ui` does not get in the way of the `ui::` calls below: a name before `::` is
    // looked up among namespaces and types, not variables.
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
    // The manager is assigned at the end of buildLobbyScene, after this window is built, so the
    // handler captures the component and reads its manager at the press. With no manager the press
    // does nothing.
    howTo.onClick.bind(
        [&ui] {
            if (ui.manager) ui.manager->Open(Windows::Explain);
        },
        "LobbyUImanager.Open(Explain)");

    // In front of the hero, where it cannot be missed: what became of a save that could not be used.
    GameObject& notice = card(w, "SaveNoticeCard", {0, 80}, {640, 240});
    // The card covers y -40 to 200, which fits between the title card's lower edge at 290 and the
    // start button's upper edge at -132. LobbyUI gets both the card and its text, because the text
    // starts empty and the card starts hidden.
    ui.saveNoticeCard = &notice;
    ui.saveNotice = &ui::label(notice, "SaveNotice", ui::kCentre, {0, 0}, {600, 220}, "", 30, kInk);
    notice.setActive(false);
    return ui;
}

// A switch row of the option window: its caption on the left, the switch drawn at its right end.
ls::Toggle& switchRow(GameObject& panel, std::string name, float y, std::string caption) {
    // The label is 440 wide around x -50, so it ends at 170 while the row ends at 290; the 120
    // units left over are the room for the switch. The caller binds the handler and stores the
    // returned toggle.
    GameObject& row = ui::element(panel, std::move(name), ui::kCentre, {0, y}, {580, 84});
    ui::fill(row, kTrack, kButtonRadius, false);
    ui::label(row, "Label", ui::kCentre, {-50, 0}, {440, 70}, std::move(caption), 34, kInk,
              ls::TextAlign::Left);
    return row.addComponent<ls::Toggle>();
}

// Each control is wired twice: its change event is bound to a handler of OptionUI, and its pointer
// is stored in a field so that OptionUI can reach the control. No starting value is set here.
OptionUI& optionWindow(GameObject& canvas) {
    GameObject& w = ui::stretched(canvas, "OptionWindow");
    auto& ui = w.addComponent<OptionUI>();
    ui.clip = clip("uiClick");

    GameObject& panel = card(w, "OptionPanel", {0, 10}, {660, 1200});
    ui::label(panel, "Title", ui::kCentre, {0, 530}, {600, 90}, "OPTIONS", 64, kOrange);

    ui::label(panel, "MusicLabel", ui::kCentre, {0, 445}, {580, 50}, "Music", 36, kInk, ls::TextAlign::Left);
    GameObject& music = ui::element(panel, "MusicSlider", ui::kCentre, {0, 390}, {580, 56});
    ui::fill(music, kTrack, 28, false);
    ui.musicSlider = &music.addComponent<ls::Slider>();
    ui.musicSlider->onValueChanged.bind<&OptionUI::BGMvolumeChange>(ui, "OptionUI.BGMvolumeChange");

    ui::label(panel, "EffectLabel", ui::kCentre, {0, 325}, {580, 50}, "Effects", 36, kInk,
              ls::TextAlign::Left);
    GameObject& effect = ui::element(panel, "EffectSlider", ui::kCentre, {0, 270}, {580, 56});
    ui::fill(effect, kTrack, 28, false);
    ui.effectSlider = &effect.addComponent<ls::Slider>();
    ui.effectSlider->onValueChanged.bind<&OptionUI::EffectVolumeChange>(ui, "OptionUI.EffectVolumeChange");

    ui.tutorialToggle = &switchRow(panel, "TutorialToggle", 180, "Tutorial");
    ui.tutorialToggle->onValueChanged.bind<&OptionUI::TutorialCheck>(ui, "OptionUI.TutorialCheck");
    // Ties a switch's object name and caption to the OptionUI field that keeps it, so the loop
    // below can build the four preference rows alike. The four share one handler, PreferenceCheck,
    // so it has to serve whichever of them changed.
    struct Switch {
        const char* name;
        const char* caption;
        ls::Toggle* OptionUI::*field;
    } switches[] = {
        {"MuteInBackgroundToggle", "Mute in background", &OptionUI::muteInBackgroundToggle},
        {"PauseOnFocusLossToggle", "Pause on focus loss", &OptionUI::pauseOnFocusLossToggle},
        {"ReducedMotionToggle", "Reduced motion", &OptionUI::reducedMotionToggle},
        {"ReducedFlashingToggle", "Reduced flashing", &OptionUI::reducedFlashingToggle},
    };
    // The rows sit at 84, -12, -108 and -204, continuing the 96 step from the tutorial row at 180.
    // The last one ends at -246 and the records box begins at -265, so a fifth row at -300 would
    // run into it.
    float y = 84;
    for (const Switch& s : switches) {
        ls::Toggle& t = switchRow(panel, s.name, y, s.caption);
        t.onValueChanged.bind<&OptionUI::PreferenceCheck>(ui, "OptionUI.PreferenceCheck");
        // Member access binds tighter than `.*`, so this reads as ui.*(s.field): the field chosen
        // by the table row, on this window's component.
        ui.*s.field = &t;
        y -= 96;
    }

    GameObject& records = ui::element(panel, "Records", ui::kCentre, {0, -360}, {600, 190});
    // The records are for reading, so their background takes no presses.
    ui::fill(records, Color{0.95f, 0.96f, 1.0f}, 24, false).raycastTarget = false;
    ui::label(records, "RecordsTitle", ui::kCentre, {0, 66}, {560, 44}, "BEST RECORDS", 30, kSoftInk);
    // The texts are told apart by position: high score, cleared stage, best combo. Code that fills
    // recordTexts by index depends on this order.
    ui.recordTexts = {
        &ui::label(records, "HighScoreText", ui::kCentre, {0, 20}, {560, 44}, "", 32, kInk,
                   ls::TextAlign::Left),
        &ui::label(records, "ClearStageText", ui::kCentre, {0, -24}, {560, 44}, "", 32, kInk,
                   ls::TextAlign::Left),
        &ui::label(records, "MaxComboText", ui::kCentre, {0, -68}, {560, 44}, "", 32, kInk,
                   ls::TextAlign::Left),
    };

    ls::Button& exit = ui::button(panel, "OptionExitButton", ui::kCentre, {0, -528}, {420, 100}, "BACK",
                                  kSlate, kButtonRadius, 46);
    exit.onClick.bind<&OptionUI::Exit>(ui, "OptionUI.Exit");
    return ui;
}

// Fixed text with a way back. Nothing is stored in TestUI's fields here; the component is the
// target of the exit button and the window's entry in the manager's list.
TestUI& explanationWindow(GameObject& canvas) {
    GameObject& w = ui::stretched(canvas, "ExplainWindow");
    auto& ui = w.addComponent<TestUI>();

    GameObject& panel = card(w, "ExplainPanel", {0, 20}, {660, 1080});
    ui::label(panel, "Title", ui::kCentre, {0, 460}, {600, 100}, "HOW TO PLAY", 64, kOrange);
    // Short lines, so every one fits its row at the same size (a longer one would be shrunk).
    const bool keys = canvas.engine().input().hasKeys();
    // The first line is chosen once, when the window is built, so keys that appear later do not
    // change it. The escaped bytes are the UTF-8 left and right arrows, U+2190 and U+2192.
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
    // Twelve lines, 60 apart, run from 350 down to -310. The last row ends at -338 and the back
    // button begins at -374, so a thirteenth line at -370 would overlap the button.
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

}  // namespace

void buildLobbyScene(ls::Scene& scene, RunContext& context) {
    // The returned references are ignored on purpose: on a later visit to the lobby these are
    // second copies, which destroy themselves when they awaken.
    createGameManagerObject(scene, &context);
    createSoundManagerObject(scene, &context);
    createAdServiceObject(scene, &context);
    camera(scene, true);
    showcase(scene);

    GameObject& music = scene.createObject("LobbySound");
    // Silent follower: the sound manager already plays the menu music; this one only tracks the volume.
    music.addComponent<ls::AudioSource>().loop = true;
    music.addComponent<LobbySound>();

    // No sky backdrop here, as it would cover the showcase that the camera looks at.
    GameObject& canvas = screenCanvas(scene, false);
    LobbyUI& start = startWindow(canvas);
    OptionUI& option = optionWindow(canvas);
    TestUI& explain = explanationWindow(canvas);
    // The fade watches the window objects themselves, the same three that the manager below opens
    // and closes.
    ui::screenFade(scene, &context.preferences).watched = {&start.gameObject(), &option.gameObject(),
                                                           &explain.gameObject()};

    GameObject& lobby = scene.createObject("Lobby");
    auto& manager = lobby.addComponent<LobbyUImanager>();
    manager.UIs = {&start, &option, &explain};
    manager.defaultUIId = Windows::Start;
    // The back pointer that a window uses to ask for another one; the HOW TO PLAY handler depends
    // on it.
    for (GenericUI* ui : manager.UIs) ui->manager = &manager;
    // handOver reaches the components that exist at the time of the call, inactive ones included,
    // so these calls stay behind the building of the windows and the music object. A part added
    // later would miss its context.
    handOver(scene, &LobbyUI::context, &context);
    handOver(scene, &OptionUI::context, &context);
    handOver(scene, &LobbySound::context, &context);
}

}  // namespace game
