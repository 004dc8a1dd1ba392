#pragma once
// A headless game session for scenario tests: boots into the game scene of a chosen stage with a
// chosen level and seed, injects touches the way a finger makes them, and steps frames.
#include <filesystem>
#include <optional>

#include "engine/engine.hpp"
#include "engine/gesture.hpp"
#include "game/scenes/game_session.hpp"

namespace test {

struct HarnessOptions {
    int stage = 1;
    std::optional<int> level;
    std::optional<int> gold;
    bool tutorial = false;  // off: the start button shows on the first frame
    std::uint64_t seed = 1;
    float dpi = 320;
};

class GameHarness {
  public:
    explicit GameHarness(const HarnessOptions& options = {});
    ~GameHarness();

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
    ls::Vec2 center() const { return {screen.x * 0.5f, screen.y * 0.5f}; }

    ls::Vec2 screen{720, 1280};
    std::filesystem::path dataDir;

  private:
    void play(ls::Gesture gesture, double dt);
};

}  // namespace test
