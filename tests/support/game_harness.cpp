/*
 * Runs a whole game session inside a test without a window. The constructor points saved data at a
 * fresh temporary folder, sets up the engine's input and boots the game scene; the destructor
 * undoes the folder part. Taps, presses and swipes all become one gesture that is fed to the input
 * frame by frame, while the accessors follow the context's run to the scene's parts.
 */
#include "support/game_harness.hpp"

#include "engine/persistent_data.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/progress/save_system.hpp"
#include "support/temp_dir.hpp"

namespace test {

GameHarness::GameHarness(const HarnessOptions& options) {
    // Each session writes its save file into a folder of its own.
    dataDir = makeTempDir("lanesmash-game");
    // Set before the boot below, so the scene starts with the override already in place.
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
    context.preferences = options.preferences;
    game::bootIntoGameScene(engine, context, s);
}

GameHarness::~GameHarness() {
    game::SaveSystem::WaitForWrites();  // a late save must not bring the folder back
    ls::PersistentData::setDirectoryOverride(std::nullopt);
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the test program.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void GameHarness::step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine.runFrame(dt);
}

void GameHarness::play(ls::Gesture gesture, double dt) {
    while (!gesture.done()) {
        gesture.advance(engine.input(), dt);
        engine.runFrame(dt);
    }
    // Then game time for one physics step, so a running player has read the lift.
    const double lifted = engine.time().time();
    const double step = engine.time().fixedDeltaTime();
    // With dt 1/60, time scale 1 and a 0.02 s physics step, two frames run. Paused game time would
    // never reach the step, hence the time scale test; the cap of 100 bounds very slow time.
    for (int i = 0; i < 100 && engine.time().time() - lifted < step && engine.time().timeScale() > 0; ++i)
        engine.runFrame(dt);
}

void GameHarness::swipe(ls::Vec2 from, ls::Vec2 to, double seconds, double dt) {
    play(ls::Gesture(0, from, to, seconds), dt);
}

void GameHarness::tap(ls::Vec2 at) {
    play(ls::Gesture(0, at, at, kTapSeconds), 1.0 / 60);
}

void GameHarness::press(const ls::GameObject& element) {
    tap(engine.ui().screenCenter(element));
}

game::InGameManager& GameHarness::manager() const {
    return *context.run;
}
game::InGameUImanager& GameHarness::ui() const {
    return *manager().ui->getComponent<game::InGameUImanager>();
}
game::IngameUI& GameHarness::hud() const {
    return *ui().ingameUI->getComponent<game::IngameUI>();
}
game::Score& GameHarness::score() const {
    return *manager().scoreComponent;
}
game::CameraMove& GameHarness::rig() const {
    return *manager().camera->getComponent<game::CameraMove>();
}
ls::GameObject& GameHarness::player() const {
    return *manager().player;
}

// The panel itself is not compared, and a null panel gives null. A child's whole subtree is
// searched before its next sibling, so with duplicate names a deeper match can win.
ls::GameObject* GameHarness::child(ls::GameObject* panel, std::string_view name) const {
    for (int i = 0; panel && i < panel->childCount(); ++i) {
        ls::GameObject* c = panel->child(i);
        if (c->name() == name) return c;
        if (ls::GameObject* deeper = child(c, name)) return deeper;
    }
    return nullptr;
}

}  // namespace test
