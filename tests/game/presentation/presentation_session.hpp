#pragma once
// A headless game scene for the presentation tests: the real state machine, the real presentation
// content and the persistent services, booted as the stage select's start does. Where the run half's
// content is not in the scene, a minimal stand-in of it is added (player with its movement and stats,
// score, touch reader, stat panel, the tagged camera and respawn objects), so the panels, the camera rig
// and the ads can be driven on their own.
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/ads/ad_network.hpp"
#include "engine/ads/ad_settings.hpp"
#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/rigidbody.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/course/score.hpp"
#include "game/presentation/camera_move.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/run/touch.hpp"
#include "game/scenes/game_scene.hpp"
#include "game/scenes/game_session.hpp"
#include "game/scenes/persistent_objects.hpp"
#include "game/scenes/scene_ids.hpp"

namespace test {

inline ls::ads::AdSettings noFillAds() {
    ls::ads::AdSettings s;
    s.fill = ls::ads::AdSettings::Fill::None;
    return s;
}

struct PresentationOptions {
    int stage = 1;
    bool tutorial = false;
    ls::ads::AdSettings ads = noFillAds();
};

inline void addRunStandIn(ls::Scene& scene, game::GameSceneObjects& objects) {
    ls::Engine& e = scene.engine();
    auto& player = scene.createObject("Player");
    player.setTag("Player");
    player.addComponent<ls::Rigidbody>();
    player.addComponent<game::PlayerControl>();
    player.addComponent<game::CharactorStats>();
    objects.player = &player;

    auto& score = scene.createObject("Score");
    score.addComponent<game::Score>();
    objects.score = &score;

    auto& touch = scene.createObject("Touch");
    touch.setTag("Touch");
    touch.addComponent<game::Touch>();
    objects.touch = &touch;

    auto& stat = scene.createObject("PlayerStat");
    stat.setTag("PlayerStat");
    stat.addComponent<ls::Canvas>().renderMode = ls::Canvas::RenderMode::WorldSpace;
    stat.addComponent<ls::RectTransform>().sizeDelta = {2, 1};
    for (const char* name : {"HpText", "AtkText"}) {
        auto& label = e.createObject(name, &stat);
        label.addComponent<ls::RectTransform>();
        label.addComponent<ls::Text>();
    }
    auto& bar = e.createObject("HpBar", &stat);
    bar.addComponent<ls::RectTransform>();
    bar.addComponent<ls::Slider>();
    objects.playerStat = &stat;

    auto& vircam = scene.createObject("VirCam");
    vircam.setTag("VirCam");
    for (int i = 0; i < 3; ++i) e.createObject("CM vcam" + std::to_string(i + 1), &vircam);
    scene.createObject("VirCam1").setTag("VirCam1");
    scene.createObject("Respawn").setTag("Respawn");
}

inline void buildTestGameScene(ls::Scene& scene) {
    game::GameSceneObjects objects;
    objects.manager = &scene.createObject("InGameManager").addComponent<game::InGameManager>();
    game::buildRunAndCourse(scene, objects);
    if (!objects.player) addRunStandIn(scene, objects);
    game::buildPresentation(scene, objects);
    game::InGameManager& m = *objects.manager;
    m.camera = objects.camera;
    m.player = objects.player;
    m.ui = objects.ui;
    m.objectManager = objects.objectManager;
    m.score = objects.score;
}

class PresentationSession {
  public:
    explicit PresentationSession(const PresentationOptions& options = {}) {
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("lanesmash-pres-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir);
        ls::PersistentData::setDirectoryOverride(dataDir);
        ls::ads::AdNetwork::reset(options.ads);
        engine.log().setEchoToStderr(false);
        engine.input().setDpi(320);
        engine.input().setScreenSize(screen);

        game::registerScenes(engine);
        engine.registerScene(game::kGameScene, game::kGameSceneName, buildTestGameScene);
        ls::Scene& boot = *engine.activeScene();
        game::createGameManagerObject(boot);
        game::createSoundManagerObject(boot);
        game::createAdServiceObject(boot);
        engine.runFrame(0);
        game::GameManager& gm = *game::GameManager::Instance();
        gm.tutorialOn = options.tutorial;
        game::MapStageData& stage = *gm.mapStageInfo;
        if (stage.LimitStageLv() < options.stage) stage.SetLimitStageLv(options.stage);
        stage.SetStageLvValue(options.stage);
        stage.SetStageLv(options.stage);
        engine.loadScene(game::kGameScene);
        engine.runFrame(0);
    }
    ~PresentationSession() {
        ls::PersistentData::setDirectoryOverride(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) engine.runFrame(dt);
    }
    template <class F>
    bool stepUntil(F done, int maxFrames = 60 * 60, double dt = 1.0 / 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step(1, dt);
        }
        return done();
    }
    void tap(ls::Vec2 at) {
        engine.input().touchDown(0, at);
        step();
        engine.input().touchUp(0, at);
        step();
    }
    // A finger on the element's centre, as a player presses a button.
    void press(const ls::GameObject& element) { tap(engine.ui().screenCenter(element)); }
    void tapScreen() { tap({screen.x * 0.5f, screen.y * 0.5f}); }

    game::InGameManager& manager() const { return *game::InGameManager::instance; }
    game::InGameUImanager& ui() const { return *manager().ui->getComponent<game::InGameUImanager>(); }
    game::IngameUI& hud() const { return *ui().ingameUI->getComponent<game::IngameUI>(); }
    game::Score& score() const { return *manager().score->getComponent<game::Score>(); }
    game::CameraMove& rig() const { return *manager().camera->getComponent<game::CameraMove>(); }
    ls::GameObject& player() const { return *manager().player; }
    ls::GameObject& find(std::string_view name) const { return *engine.find(name); }
    ls::GameObject* child(ls::GameObject* panel, std::string_view name) const {
        for (int i = 0; panel && i < panel->childCount(); ++i) {
            ls::GameObject* c = panel->child(i);
            if (c->name() == name) return c;
            if (ls::GameObject* deeper = child(c, name)) return deeper;
        }
        return nullptr;
    }

    ls::Engine engine;
    ls::Vec2 screen{720, 1280};
    std::filesystem::path dataDir;
};

}  // namespace test
