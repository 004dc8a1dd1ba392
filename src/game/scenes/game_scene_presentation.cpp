// The game scene's presentation half: the main camera with its rig and blend controller, the two
// finish cut-scenes, and the screen canvas with every in-game panel and its bindings.
#include <functional>
#include <string>

#include "engine/audio_listener.hpp"
#include "engine/camera.hpp"
#include "engine/cinema/cinema_brain.hpp"
#include "engine/cinema/cutscene_player.hpp"
#include "engine/cinema/virtual_camera.hpp"
#include "engine/engine.hpp"
#include "engine/particle_effect.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/presentation/camera_move.hpp"
#include "game/presentation/clear_celebration.hpp"
#include "game/presentation/clear_ui.hpp"
#include "game/presentation/hit_feedback.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/presentation/puase_ui.hpp"
#include "game/presentation/screen_fade.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/scenes/game_scene_presentation.hpp"
#include "game/scenes/scene_contract.hpp"
#include "game/scenes/ui_kit.hpp"
#include "game/scenes/world_kit.hpp"
#include "game/sound/sound_bank.hpp"

namespace game {

namespace {

using ls::Color;
using ls::GameObject;
using ls::Vec2;

// Palette: bright, clean panels over the 3D track.
constexpr Color kCard{1, 1, 1, 0.97f};
constexpr Color kCardTop{0.93f, 0.96f, 1, 0.97f};
constexpr Color kInk{0.13f, 0.15f, 0.22f, 1};
constexpr Color kSubInk{0.36f, 0.4f, 0.5f, 1};
constexpr Color kDim{0.03f, 0.05f, 0.12f, 0.55f};
constexpr Color kGreen{0.18f, 0.74f, 0.38f, 1};
constexpr Color kOrange{1, 0.55f, 0.12f, 1};
constexpr Color kBlue{0.22f, 0.52f, 0.96f, 1};
constexpr Color kGrey{0.46f, 0.5f, 0.6f, 1};
constexpr Color kRed{0.92f, 0.24f, 0.24f, 1};
constexpr Color kGold{1, 0.78f, 0.1f, 1};
constexpr Color kComboYellow{1, 217.0f / 255.0f, 0, 0};  // starts transparent; the flash fades it in
constexpr float kButtonHeight = 112;                     // canvas units: a thumb's width and then some

// A dimmed full-screen backdrop (it takes every press) with a rounded card in the middle.
GameObject& modal(GameObject& panel, Vec2 cardSize, Color dim = kDim) {
    ui::fill(panel, dim, 0, false);
    GameObject& card = ui::element(panel, "Card", ui::kCentre, {0, 0}, cardSize);
    auto& im = ui::fill(card, kCard, 40, true);
    im.gradientTop = kCardTop;
    im.raycastTarget = true;
    return card;
}

// A button whose click calls `Handler` on the UI manager.
template <auto Handler>
GameObject& button(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                   std::string caption, Color color, InGameUImanager& target, std::string handlerName,
                   float fontSize = 44) {
    ls::Button& b = ui::button(parent, std::move(name), anchor, position, size, std::move(caption), color,
                               size.y * 0.32f, fontSize);
    b.onClick.bind<Handler>(target, std::move(handlerName));
    return b.gameObject();
}

ls::VirtualCamera* virtualCameraOn(GameObject* o, int priority) {
    if (!o) return nullptr;
    auto* cam = o->getComponent<ls::VirtualCamera>();
    if (!cam) cam = &o->addComponent<ls::VirtualCamera>();
    cam->priority = priority;
    return cam;
}

// A phone held upright sees the track as wide as a square screen would: the three lanes span the
// width at the player instead of running off both sides.
constexpr float kFitWidthAspect = 1.0f;

// The main camera: the rig, the blend controller (switched off by the rig until a cut-scene) and the
// scene's ears.
GameObject& buildCamera(ls::Scene& scene) {
    GameObject& cam = scene.createObject("Main Camera");
    cam.setTag(tags::kMainCamera);
    cam.transform().setPosition({0, 6, -104.5f});
    cam.transform().setRotation(ls::Quat::euler(30, 0, 0));
    auto& lens = cam.addComponent<ls::Camera>();
    lens.fieldOfView = 60;
    lens.fitWidthAspect = kFitWidthAspect;
    cam.addComponent<CameraMove>();
    cam.addComponent<ls::CinemaBrain>().defaultBlend = 0.8f;
    cam.addComponent<FinishClearance>();
    cam.addComponent<ls::AudioListener>();
    return cam;
}

// The two finish cut-scenes. The first (3 s) circles from the close front view out to the wide one the
// finish run continues from; the ending (2.5 s) pulls back to the finish camera, then settles on the
// close front view, which is also the highest-priority camera, so the shot holds under the clear panel.
void buildCutscenes(ls::Scene& scene, GameObject& camera, const FinishCameras& cameras) {
    auto& rig = *camera.getComponent<CameraMove>();
    auto& brain = *camera.getComponent<ls::CinemaBrain>();

    ls::VirtualCamera* vcam[3] = {nullptr, nullptr, nullptr};
    rig.virtualCam.clear();
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* follower = cameras.followers[i];
        vcam[i] = virtualCameraOn(follower, i == 0 ? 12 : 10);
        rig.virtualCam.push_back(follower ? &follower->transform() : nullptr);
    }
    ls::VirtualCamera* finishCam = virtualCameraOn(cameras.finish, 11);

    GameObject& first = scene.createObject("TimeLine");
    auto& firstPlayer = first.addComponent<ls::CutscenePlayer>();
    firstPlayer.playOnAwake = false;
    firstPlayer.brain = &brain;
    firstPlayer.shots = {{vcam[0], 1.0f, 0.6f}, {vcam[1], 1.0f, 0.8f}, {vcam[2], 1.0f, 0.8f}};
    firstPlayer.onFinished.bind<&CameraMove::CineStop>(rig, "CameraMove.CineStop");

    GameObject& ending = scene.createObject("TimeLine2");
    auto& endingPlayer = ending.addComponent<ls::CutscenePlayer>();
    endingPlayer.playOnAwake = false;
    endingPlayer.brain = &brain;
    endingPlayer.shots = {{finishCam ? finishCam : vcam[2], 1.2f, 0.8f}, {vcam[0], 1.3f, 1.0f}};
    endingPlayer.onFinished.bind<&CameraMove::CineStop2>(rig, "CameraMove.CineStop2");

    rig.timeLine = &first;
    rig.timeLine2 = &ending;
}

ls::Image& shape(GameObject& o, Color color, float cornerRadius) {
    ls::Image& im = ui::fill(o, color, cornerRadius, false);
    im.raycastTarget = false;  // a swipe may start anywhere
    return im;
}

// The way to the finish line, one line along the top edge over the score and the pause button: the
// walls ahead stand between the horizon and the runner, and the horizon is below that line at every
// aspect. The walls passed lead it as words and a number, the finish is a chequered cap and the runner a
// ringed dot that moves on as the fill does, so none of it rests on colour.
void buildProgressBar(GameObject& panel, IngameUI& hud) {
    hud.progressText = &ui::label(panel, "ProgressText", {0, 1}, {121, -16}, {194, 30}, "WALLS 0/0", 28,
                                  Color::white(), ls::TextAlign::Left, true);
    GameObject& bar = ui::element(panel, "ProgressBar", {0, 1}, {442, -14}, {420, 12});
    shape(bar, {0.08f, 0.1f, 0.2f, 0.55f}, 6);
    GameObject& fill = ui::element(bar, "Fill", {0, 0.5f}, {0, 0}, {0, 0}, {0, 0.5f});
    auto& fillRect = *fill.getComponent<ls::RectTransform>();
    fillRect.setAnchors({0, 0}, {0, 1});
    shape(fill, kGold, 6);
    hud.progressFill = &fillRect;
    GameObject& finish = ui::element(bar, "Finish", {1, 0.5f}, {16, 0}, {24, 24});
    shape(finish, Color::white(), 4);
    shape(ui::element(finish, "Square", ui::kCentre, {-6, 6}, {12, 12}), kInk, 0);
    shape(ui::element(finish, "Square", ui::kCentre, {6, -6}, {12, 12}), kInk, 0);
    GameObject& marker = ui::element(bar, "Marker", {0, 0.5f}, {0, 0}, {24, 24});
    shape(marker, kInk, 12);
    shape(ui::element(marker, "Dot", ui::kCentre, {0, 0}, {16, 16}), Color::white(), 8);
    hud.progressMarker = marker.getComponent<ls::RectTransform>();
}

GameObject& buildDisplayPanel(GameObject& canvas, InGameUImanager& mgr) {
    GameObject& panel = ui::stretched(canvas, "IngameUI");
    auto& hud = panel.addComponent<IngameUI>();

    // Child 0: the start button, shown when the tutorial ends: over the empty track between the hero's
    // stat labels and the first wall, so neither the hero nor the wall's numbers are hidden.
    GameObject& start =
        button<&InGameUImanager::StartButton>(panel, "StartButton", {0.5f, 0.56f}, {0, 0}, {440, 140},
                                              "START", kGreen, mgr, "InGameUImanager.StartButton", 64);
    start.setActive(false);
    mgr.startButton = &start;

    // Child 1: the score pill, top left: the middle of the top edge is where the track vanishes and
    // the walls ahead first show.
    GameObject& scoreBox = ui::element(panel, "ScoreBox", {0, 1}, {150, -82}, {236, 96});
    ui::fill(scoreBox, {1, 1, 1, 0.9f}, 48, true);
    hud.scoreText = &ui::label(scoreBox, "ScoreText", {0.5f, 0.5f}, {0, 0}, {236, 96}, "0", 56, kInk);

    // Under the score pill, clear of it even at "STAGE: 300".
    hud.stageText = &ui::label(panel, "StageText", {0, 1}, {134, -170}, {208, 60}, "STAGE: 1", 32,
                               Color::white(), ls::TextAlign::Left, true);

    button<&InGameUImanager::PauseButton>(panel, "PauseButton", {1, 1}, {-86, -90}, {112, 112}, "II", kOrange,
                                          mgr, "InGameUImanager.PauseButton", 52);

    // One line under the runner's feet: the walls ahead come down the middle of the screen towards
    // the runner, and nothing there is below it.
    hud.comboText = &ui::label(panel, "ComboText", {0.5f, 0.055f}, {-136, 0}, {240, 80}, "COMBO", 48,
                               kComboYellow, ls::TextAlign::Right, true);
    hud.comboCountText = &ui::label(panel, "ComboCountText", {0.5f, 0.055f}, {136, 0}, {240, 110}, "X0", 84,
                                    kComboYellow, ls::TextAlign::Left, true);
    buildProgressBar(panel, hud);
    return panel;
}

GameObject& buildPausePanel(GameObject& canvas, InGameUImanager& mgr) {
    GameObject& panel = ui::stretched(canvas, "PauseUI");
    auto& pause = panel.addComponent<PuaseUI>();
    GameObject& card = modal(panel, {560, 820});
    pause.score = &ui::label(card, "Title", {0.5f, 1}, {0, -90}, {500, 90}, "PAUSED", 72, kInk);
    pause.MaxCombo = &ui::label(card, "Hint", {0.5f, 1}, {0, -160}, {500, 50}, "Take a breath!", 34, kSubInk);
    const Vec2 size{440, kButtonHeight};
    button<&InGameUImanager::ResumeButton>(card, "ResumeButton", {0.5f, 1}, {0, -275}, size, "RESUME", kGreen,
                                           mgr, "InGameUImanager.ResumeButton");
    button<&InGameUImanager::ReStartButton>(card, "RestartButton", {0.5f, 1}, {0, -410}, size, "RESTART",
                                            kOrange, mgr, "InGameUImanager.ReStartButton");
    button<&InGameUImanager::SelectStageButton>(card, "StageSelectButton", {0.5f, 1}, {0, -545}, size,
                                                "STAGE SELECT", kBlue, mgr,
                                                "InGameUImanager.SelectStageButton");
    button<&InGameUImanager::LobbyButton>(card, "LobbyButton", {0.5f, 1}, {0, -680}, size, "LOBBY", kGrey,
                                          mgr, "InGameUImanager.LobbyButton");
    return panel;
}

GameObject& buildGameOverPanel(GameObject& canvas, InGameUImanager& mgr) {
    GameObject& panel = ui::stretched(canvas, "GameOverUI");
    GameObject& card = modal(panel, {560, 770}, {0.2f, 0.02f, 0.04f, 0.6f});
    ui::label(card, "Title", {0.5f, 1}, {0, -90}, {520, 100}, "GAME OVER", 76, kRed);
    mgr.gameOverScore =
        &ui::label(card, "Score", {0.5f, 1}, {0, -168}, {520, 50}, "SCORE 0   BEST CLEAR 0", 34, kInk);
    mgr.gameOverProgress = &ui::label(card, "Progress", {0.5f, 1}, {0, -222}, {520, 46},
                                      "0 of 0 walls, 0% of the way", 30, kSubInk);
    mgr.gameOverHint =
        &ui::label(card, "Hint", {0.5f, 1}, {0, -282}, {520, 50}, "Aim for the white blocks!", 34, kBlue);
    const Vec2 size{440, kButtonHeight};
    button<&InGameUImanager::ReStartButton>(card, "RestartButton", {0.5f, 1}, {0, -400}, size, "RETRY",
                                            kOrange, mgr, "InGameUImanager.ReStartButton");
    button<&InGameUImanager::SelectStageButton>(card, "StageSelectButton", {0.5f, 1}, {0, -535}, size,
                                                "STAGE SELECT", kBlue, mgr,
                                                "InGameUImanager.SelectStageButton");
    button<&InGameUImanager::LobbyButton>(card, "LobbyButton", {0.5f, 1}, {0, -670}, size, "LOBBY", kGrey,
                                          mgr, "InGameUImanager.LobbyButton");
    return panel;
}

// The card sits low, so the runner shows above it (the celebration lowers the view to match), and
// 40 units clear of the bottom edge: the canvas is never shorter than its 1280 units.
GameObject& buildClearPanel(GameObject& canvas, InGameUImanager& mgr) {
    GameObject& panel = ui::stretched(canvas, "ClearUI");
    auto& clear = panel.addComponent<ClearUI>();
    GameObject& card = modal(panel, {600, 790}, {0.03f, 0.05f, 0.12f, 0.25f});
    card.getComponent<ls::RectTransform>()->anchoredPosition = {0, -205};
    ui::label(card, "Title", {0.5f, 1}, {0, -70}, {560, 90}, "STAGE CLEAR!", 68, kGold, ls::TextAlign::Center,
              true);
    clear.rankText = &ui::label(card, "RankText", {0.5f, 1}, {0, -160}, {560, 100}, "Not Bad", 80, kInk,
                                ls::TextAlign::Center, true);
    clear.score = &ui::label(card, "ScoreText", {0.5f, 1}, {0, -240}, {540, 56}, "Score: 0", 42, kInk);
    clear.maxComboText =
        &ui::label(card, "MaxComboText", {0.5f, 1}, {0, -297}, {540, 56}, "Best Combo: x1", 42, kInk);
    GameObject& coinRow = ui::element(card, "CoinRow", {0.5f, 1}, {0, -375}, {420, 84});
    ui::fill(coinRow, {1, 0.96f, 0.82f, 1}, 42, false);
    GameObject& coin = ui::element(coinRow, "CoinIcon", {0, 0.5f}, {52, 0}, {60, 60});
    ui::fill(coin, kGold, 30, true);
    ui::label(coin, "Mark", {0.5f, 0.5f}, {0, 0}, {60, 60}, "G", 36, {0.6f, 0.4f, 0, 1});
    clear.coinText =
        &ui::label(coinRow, "CoinText", {0.5f, 0.5f}, {30, 0}, {300, 84}, "0", 52, {0.55f, 0.36f, 0, 1});
    auto& celebration = panel.addComponent<ClearCelebration>();
    celebration.coinText = clear.coinText;
    celebration.counter =
        &ui::label(coinRow, "CoinCounter", {0.5f, 0.5f}, {30, 0}, {300, 84}, "0", 52, {0.55f, 0.36f, 0, 1});
    celebration.counter->setEnabled(false);
    clear.saveNotice = &ui::label(card, "SaveNotice", {0.5f, 1}, {0, -436}, {560, 36}, "", 28, kOrange);
    const Vec2 size{460, 96};  // the three buttons leave the card's foot as much room as its head
    button<&InGameUImanager::NextStageButton>(card, "NextStageButton", {0.5f, 1}, {0, -508}, size,
                                              "NEXT STAGE", kGreen, mgr, "InGameUImanager.NextStageButton");
    button<&InGameUImanager::SelectStageButton>(card, "StageSelectButton", {0.5f, 1}, {0, -610}, size,
                                                "STAGE SELECT", kBlue, mgr,
                                                "InGameUImanager.SelectStageButton");
    button<&InGameUImanager::LobbyButton>(card, "LobbyButton", {0.5f, 1}, {0, -712}, size, "LOBBY", kGrey,
                                          mgr, "InGameUImanager.LobbyButton");
    return panel;
}

// Three steps, then a tap hint that stays up for all of them (the panel's extra child).
GameObject& buildTutorialPanel(GameObject& canvas, InGameUImanager& mgr) {
    const bool keys = canvas.engine().input().hasKeys();
    GameObject& panel = ui::stretched(canvas, "TutorialUI");
    ui::fill(panel, kDim, 0, false);
    struct Step {
        const char* title;
        const char* line1;
        const char* line2;
        Color accent;
    };
    const Step steps[3] = {
        {"SWIPE", keys ? "Swipe or \xE2\x86\x90/\xE2\x86\x92" : "Swipe left or right", "to change lane.",
         kBlue},
        {"SMASH", "Break blocks whose number", "is at most your ATK.", kOrange},
        {"GRAB", "Red fist powers up, green", "heart heals, gold star: BIG!", kGreen},
    };
    for (int i = 0; i < 3; ++i) {
        GameObject& card =
            ui::element(panel, "Step" + std::to_string(i + 1), {0.5f, 0.55f}, {0, 0}, {620, 440});
        auto& im = ui::fill(card, kCard, 40, true);
        im.gradientTop = kCardTop;
        GameObject& badge = ui::element(card, "Badge", {0.5f, 1}, {0, -80}, {300, 96});
        ui::fill(badge, steps[i].accent, 48, true);
        ui::label(badge, "Title", {0.5f, 0.5f}, {0, 0}, {300, 96}, steps[i].title, 56, Color::white());
        ui::label(card, "Line1", {0.5f, 0.5f}, {0, -10}, {580, 56}, steps[i].line1, 36, kInk);
        ui::label(card, "Line2", {0.5f, 0.5f}, {0, -64}, {580, 56}, steps[i].line2, 36, kInk);
        ui::label(card, "Page", {0.5f, 0}, {0, 50}, {200, 44}, std::to_string(i + 1) + " / 3", 30, kSubInk);
        if (i > 0) card.setActive(false);
        mgr.tutoStep.push_back(&card);
    }
    // The last step says where the tutorial is switched off, between its lines and its page number.
    ui::label(*mgr.tutoStep.back(), "SwitchHint", {0.5f, 0}, {0, 104}, {600, 44},
              "Turn it off in the lobby's OPTIONS.", 30, kSubInk);
    ui::label(panel, "TapHint", {0.5f, 0.18f}, {0, 0}, {600, 70},
              keys ? "TAP OR PRESS ENTER" : "TAP TO CONTINUE", 44, Color::white(), ls::TextAlign::Center,
              true);
    return panel;
}

// The red edge flash sits over the display and under the result panels (a run's last hit flashes
// too); the damage label is a world-space canvas of its own that follows the player.
void buildHitFeedback(ls::Scene& scene, GameObject& camera, GameObject& canvas) {
    auto& feedback = camera.addComponent<HitFeedback>();
    GameObject& flash = ui::stretched(canvas, "EdgeFlash");
    auto& glow = ui::fill(flash, {0.95f, 0.08f, 0.06f, 0}, 0, false);
    glow.edgeGlow = 150;
    glow.raycastTarget = false;
    feedback.edgeFlash = &glow;
    // Reduced flashing's steady cue: a thin frame right at the edges, over the glow's place.
    GameObject& frame = ui::stretched(canvas, "HurtFrame");
    auto& rim = ui::fill(frame, {0.9f, 0.1f, 0.08f, 0}, 0, false);
    rim.edgeGlow = HitFeedback::kFrameDepth;
    rim.raycastTarget = false;
    feedback.hurtFrame = &rim;

    GameObject& holder = scene.createObject("DamageLabel");
    ls::Text& text = world::label(holder, {}, {360, 160}, "", 110, {1, 0.27f, 0.22f, 1});
    text.outline = true;
    feedback.damageText = &text;
    feedback.damageLabel = &holder.transform();
}

}  // namespace

void buildPresentation(ls::Scene& scene, InGameManager& manager, const RunAndCourse& built) {
    GameObject& camera = buildCamera(scene);
    buildCutscenes(scene, camera, built.cameras);
    camera.getComponent<CameraMove>()->statsPos = built.stat.panel ? &built.stat.panel->transform() : nullptr;

    GameObject& managerObject = scene.createObject("InGameUImanager");
    auto& mgr = managerObject.addComponent<InGameUImanager>();
    const SoundBank& bank = SoundBank::get();
    mgr.startClearBtn = bank.clip("uiStart");
    mgr.etcButton = bank.clip("uiPause");
    mgr.clearSound = bank.clip("clearFanfare");
    mgr.playerTxtUI[0] = built.stat.hp;
    mgr.playerTxtUI[1] = built.stat.atk;
    mgr.statUI = built.stat.panel ? built.stat.panel->getComponent<ls::RectTransform>() : nullptr;

    GameObject& canvasObject = ui::screenCanvas(scene, 10);

    // Back to front: the display under the result panels, the tutorial on top of everything.
    mgr.ingameUI = &buildDisplayPanel(canvasObject, mgr);
    buildHitFeedback(scene, camera, canvasObject);
    mgr.pauseUI = &buildPausePanel(canvasObject, mgr);
    mgr.gameoverUI = &buildGameOverPanel(canvasObject, mgr);
    mgr.gameClearUI = &buildClearPanel(canvasObject, mgr);
    auto& celebration = *mgr.gameClearUI->getComponent<ClearCelebration>();
    celebration.view = camera.getComponent<HitFeedback>();
    GameObject& burst = scene.createObject("ClearBurst");
    auto& sparkles = burst.addComponent<ls::ParticleEffect>();
    sparkles.color = kGold;
    sparkles.shape = ls::ParticleEffect::Shape::Rising;
    sparkles.rate = 90;
    sparkles.duration = 0.6f;
    sparkles.lifetime = 1.4f;
    sparkles.speed = 5;
    sparkles.size = 0.3f;
    sparkles.radius = 1.2f;
    celebration.burst = &sparkles;
    mgr.tutorialUI = &buildTutorialPanel(canvasObject, mgr);
    mgr.pauseUI->setActive(false);
    mgr.gameoverUI->setActive(false);
    mgr.gameClearUI->setActive(false);

    ui::screenFade(scene, manager.context ? &manager.context->preferences : nullptr).watched = {
        mgr.pauseUI, mgr.gameoverUI, mgr.gameClearUI};

    manager.camera = &camera;
    manager.ui = &managerObject;
}

}  // namespace game
