#pragma once
// A headless game session for scenario tests: boots into the game scene of a chosen stage with a
// chosen level and seed (the real state machine, content and persistent services, as the stage
// select's start does), injects touches the way a finger makes them, steps frames and reaches the
// scene's parts (manager, panels, score, camera rig).
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/ads/ad_settings.hpp"
#include "engine/engine.hpp"
#include "engine/gesture.hpp"
#include "game/context/run_context.hpp"
#include "game/course/score.hpp"
#include "game/presentation/camera_move.hpp"
#include "game/presentation/in_game_ui_manager.hpp"
#include "game/presentation/ingame_ui.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/scenes/game_session.hpp"

namespace test {

inline ls::ads::AdSettings noFillAds() {
    ls::ads::AdSettings s;
    s.fill = ls::ads::AdSettings::Fill::None;
    return s;
}

struct HarnessOptions {
    int stage = 1;
    std::optional<int> level{};
    std::optional<int> gold{};
    bool tutorial = false;  // off: the start button shows on the first frame
    std::uint64_t seed = 1;
    float dpi = 320;
    // The ad network's settings: no ad ever fills unless a test asks for one (nor is a settings file
    // read).
    ls::ads::AdSettings ads = noFillAds();
    // The player's device choices, in the session before the first scene is built (as the window does).
    game::Preferences preferences{};
};

class GameHarness {
  public:
    explicit GameHarness(const HarnessOptions& options = {});
    ~GameHarness();

    // The session handed to the scenes' parts (its stream, its run, its services); it outlives the engine.
    game::RunContext context;
    ls::Engine engine;

    // Runs `frames` frames of `dt` seconds.
    void step(int frames = 1, double dt = 1.0 / 60);
    // Runs frames until `done()` or `maxFrames`; returns whether it became true.
    template <class F>
    bool stepUntil(F done, int maxFrames = 60 * 120, double dt = 1.0 / 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step(1, dt);
        }
        return done();
    }
    // A finger from `from` to `to` (pixels, y up): down during the next frame, along the way for
    // `seconds`, then up; frames of `dt` run until it has lifted and a physics step could read it.
    void swipe(ls::Vec2 from, ls::Vec2 to, double seconds = kSwipeSeconds, double dt = 1.0 / 60);
    void swipeRight(float pixels = 200) { swipe(center(), center() + ls::Vec2{pixels, 0}); }
    void swipeLeft(float pixels = 200) { swipe(center(), center() - ls::Vec2{pixels, 0}); }
    void tap(ls::Vec2 at);
    // How long the harness's finger takes: a quick swipe, and a tap.
    static constexpr double kSwipeSeconds = 0.13, kTapSeconds = 0.07;
    // A finger on the element's centre, as a player presses a button.
    void press(const ls::GameObject& element);
    void tapScreen() { tap(center()); }
    ls::Vec2 center() const { return {screen.x * 0.5f, screen.y * 0.5f}; }

    game::InGameManager& manager() const;
    game::GameManager& records() const { return *context.records; }
    game::InGameUImanager& ui() const;
    game::IngameUI& hud() const;
    game::Score& score() const;
    game::CameraMove& rig() const;
    ls::GameObject& player() const;
    ls::GameObject& find(std::string_view name) const { return *engine.find(name); }
    // The first object named `name` below `panel`, depth-first.
    ls::GameObject* child(ls::GameObject* panel, std::string_view name) const;

    ls::Vec2 screen{720, 1280};
    std::filesystem::path dataDir;

  private:
    void play(ls::Gesture gesture, double dt);
};

}  // namespace test
