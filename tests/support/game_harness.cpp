#include "support/game_harness.hpp"

#include <unistd.h>
#include <atomic>

#include "engine/persistent_data.hpp"
#include "engine/ui/ui_system.hpp"

namespace test {

namespace {
std::atomic<int> g_counter{0};
}

GameHarness::GameHarness(const HarnessOptions& options) {
    // Each session writes its save file into a folder of its own.
    dataDir = std::filesystem::temp_directory_path() /
              ("lanesmash-test-" + std::to_string(getpid()) + "-" + std::to_string(g_counter++));
    std::filesystem::remove_all(dataDir);
    ls::PersistentData::setDirectoryOverride(dataDir);
    engine.log().setEchoToStderr(false);
    engine.input().setDpi(options.dpi);
    engine.input().setScreenSize(screen);
    game::SessionOptions s;
    s.stage = options.stage;
    s.level = options.level;
    s.gold = options.gold;
    s.tutorial = options.tutorial;
    s.seed = options.seed;
    s.ads = options.ads;
    game::bootIntoGameScene(engine, s);
}

GameHarness::~GameHarness() {
    ls::PersistentData::setDirectoryOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void GameHarness::step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine.runFrame(dt);
}

void GameHarness::stepToPhysicsFrame(double dt) {
    // Advance until the next frame will run at least one physics step.
    for (int guard = 0; guard < 10 && engine.physicsStepsFor(dt) == 0; ++guard) engine.runFrame(dt);
}

void GameHarness::swipe(ls::Vec2 from, ls::Vec2 to, int holdFrames) {
    const double dt = 1.0 / 60;
    stepToPhysicsFrame(dt);
    engine.input().touchDown(0, from);
    engine.runFrame(dt);
    for (int i = 1; i < holdFrames; ++i) engine.runFrame(dt);
    engine.input().touchMove(0, to);
    stepToPhysicsFrame(dt);
    engine.input().touchUp(0, to);
    engine.runFrame(dt);
}

void GameHarness::tap(ls::Vec2 at) {
    engine.input().touchDown(0, at);
    engine.runFrame(1.0 / 60);
    engine.input().touchUp(0, at);
    engine.runFrame(1.0 / 60);
}

void GameHarness::press(const ls::GameObject& element) {
    tap(engine.ui().screenCenter(element));
}

game::InGameManager& GameHarness::manager() const {
    return *game::InGameManager::instance;
}
game::InGameUImanager& GameHarness::ui() const {
    return *manager().ui->getComponent<game::InGameUImanager>();
}
game::IngameUI& GameHarness::hud() const {
    return *ui().ingameUI->getComponent<game::IngameUI>();
}
game::Score& GameHarness::score() const {
    return *manager().score->getComponent<game::Score>();
}
game::CameraMove& GameHarness::rig() const {
    return *manager().camera->getComponent<game::CameraMove>();
}
ls::GameObject& GameHarness::player() const {
    return *manager().player;
}

ls::GameObject* GameHarness::child(ls::GameObject* panel, std::string_view name) const {
    for (int i = 0; panel && i < panel->childCount(); ++i) {
        ls::GameObject* c = panel->child(i);
        if (c->name() == name) return c;
        if (ls::GameObject* deeper = child(c, name)) return deeper;
    }
    return nullptr;
}

}  // namespace test
