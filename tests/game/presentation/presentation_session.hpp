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
#include "game/scenes/game_session.hpp"
#include "game/scenes/persistent_objects.hpp"
#include "game/scenes/scene_contract.hpp"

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

class PresentationSession {
  public:
    explicit PresentationSession(const PresentationOptions& options = {}) {
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("lanesmash-pres-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir);
        ls::PersistentData::setDirectoryOverride(dataDir);
        engine.log().setEchoToStderr(false);
        engine.input().setDpi(320);
        engine.input().setScreenSize(screen);
        game::SessionOptions session;
        session.stage = options.stage;
        session.tutorial = options.tutorial;
        session.ads = options.ads;
        game::bootIntoGameScene(engine, session);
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
