// Pushes a phone's events into SDL's real event queue while the windowed game runs a stage in a
// portrait window, and checks what the game made of them:
//   platform_window_events_check
// Start-up: the sound device and game controller support, left until the first frame is shown, are
// on by then.
// Touches: a tap on START (with the mouse clicks SDL makes up from touches) starts the run once; a
// finger's swipe changes lane; a second finger's swipe while the first rests does not (the first
// touch is the one the run reads), and the mouse drags SDL makes up from touches never show as a
// touch of their own. Life cycle: leaving the screen pauses the run, stops the sound device and draws
// nothing; back in front the run waits in its pause window with the sound on; low memory pauses a
// running run; a lost focus pauses and mutes as the player's choices say at that moment (they may
// change while the window is in the background); an ending app stops after one frame. None of it
// writes a file in the data folder.
// Run under xvfb-run with SDL_AUDIODRIVER=dummy; prints each check, exit 0 when all pass.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/engine.hpp"
#include "engine/persistent_data.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/run/player_control.hpp"
#include "platform/window.hpp"
#include "platform/window_loop.hpp"
#include "support/game_harness.hpp"

namespace {

using game::InGameState;
using MoveState = game::PlayerControl::MoveState;

int g_failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++g_failures;
}

// Every file under the folder with its size and modification time: a write shows as a change.
std::map<std::string, std::pair<std::uintmax_t, long long>> snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, long long>> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        files[it->path().string()] = {it->file_size(ec), it->last_write_time(ec).time_since_epoch().count()};
    }
    return files;
}

class Script {
  public:
    Script(test::GameHarness& h, ls::platform::Window& w) : h_(h), window_(w) {}

    // Something to do in a coming frame: push events, or wait until a condition holds (at most
    // `frames` frames, else the step fails with its name).
    void push(std::function<void()> f) { steps_.push_back({std::move(f), {}, 0, ""}); }
    void waitFrames(int frames) {
        steps_.push_back({{}, [] { return false; }, frames, ""});
    }
    void waitUntil(std::string what, std::function<bool()> done, int frames = 240) {
        steps_.push_back({{}, std::move(done), frames, std::move(what)});
    }
    void expect(std::string what, std::function<bool()> ok) {
        push([what = std::move(what), ok = std::move(ok)] { check(ok(), what); });
    }

    // Once a frame, before the engine's frame (the events pushed now are read in the next one).
    void beforeFrame() {
        const int fingers = h_.engine.input().touchCount();
        if (fingers > maxTouches_) maxTouches_ = fingers;
        while (!steps_.empty()) {
            Step& s = steps_.front();
            if (s.run) {
                s.run();
                steps_.pop_front();
                continue;
            }
            if (s.done && s.done()) {
                if (!s.what.empty()) check(true, s.what);
                steps_.pop_front();
                continue;
            }
            if (--s.frames < 0) {
                if (!s.what.empty()) check(false, s.what + " (timed out; " + (status ? status() : "") + ")");
                steps_.pop_front();
                continue;
            }
            return;
        }
    }
    bool finished() const { return steps_.empty(); }
    std::function<std::string()> status;  // what a timed-out wait reports
    // The most touches the engine held in one frame since the last reset.
    int maxTouches() const { return maxTouches_; }
    void resetMaxTouches() { maxTouches_ = 0; }

    // SDL's touch coordinates (0..1, y down) of a point in the engine's screen pixels (y up).
    SDL_FPoint normalised(ls::Vec2 p) const {
        const float w = float(window_.drawableWidth()), hh = float(window_.drawableHeight());
        return {p.x / w, 1.0f - p.y / hh};
    }
    void finger(Uint32 type, SDL_FingerID id, ls::Vec2 at, bool withMouse) {
        const SDL_FPoint n = normalised(at);
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = n.x;
        e.tfinger.y = n.y;
        e.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
        SDL_PushEvent(&e);
        if (!withMouse) return;
        // What SDL sends after it when it makes mice of touches: the same spot, from SDL_TOUCH_MOUSEID.
        const int x = int(n.x * float(window_.width())), y = int(n.y * float(window_.height()));
        SDL_Event m{};
        if (type == SDL_FINGERMOTION) {
            m.type = SDL_MOUSEMOTION;
            m.motion.which = SDL_TOUCH_MOUSEID;
            m.motion.state = SDL_BUTTON_LMASK;
            m.motion.x = x;
            m.motion.y = y;
        } else {
            m.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            m.button.which = SDL_TOUCH_MOUSEID;
            m.button.button = SDL_BUTTON_LEFT;
            m.button.state = type == SDL_FINGERDOWN ? SDL_PRESSED : SDL_RELEASED;
            m.button.clicks = 1;
            m.button.x = x;
            m.button.y = y;
        }
        SDL_PushEvent(&m);
    }
    // A finger's press and lift on a point, `frames` apart.
    void tap(SDL_FingerID id, std::function<ls::Vec2()> at, bool withMouse = true) {
        auto spot = std::make_shared<ls::Vec2>();
        push([=, this] {
            *spot = at();
            finger(SDL_FINGERDOWN, id, *spot, withMouse);
        });
        waitFrames(4);
        push([=, this] { finger(SDL_FINGERUP, id, *spot, withMouse); });
    }
    // A finger from `from` to `to` in eight moves a frame apart, then up.
    void swipe(SDL_FingerID id, ls::Vec2 from, ls::Vec2 to, bool withMouse = true) {
        push([=, this] { finger(SDL_FINGERDOWN, id, from, withMouse); });
        for (int i = 1; i <= 8; ++i) {
            waitFrames(1);
            const ls::Vec2 p = from + (to - from) * (float(i) / 8.0f);
            push([=, this] { finger(SDL_FINGERMOTION, id, p, withMouse); });
        }
        waitFrames(1);
        push([=, this] { finger(SDL_FINGERUP, id, to, withMouse); });
    }
    static void focus(ls::platform::Window& window, bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window.sdlWindow());
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    }
    static void app(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

  private:
    struct Step {
        std::function<void()> run;
        std::function<bool()> done;
        int frames;
        std::string what;
    };
    test::GameHarness& h_;
    ls::platform::Window& window_;
    std::deque<Step> steps_;
    int maxTouches_ = 0;
};

}  // namespace

int main() {
    ls::platform::WindowConfig config;
    config.width = 720;
    config.height = 1280;
    config.vsync = false;
    std::string error;
    auto window = ls::platform::Window::create(config, error);
    if (!window) {
        std::fprintf(stderr, "window_events_check: %s\n", error.c_str());
        return 1;
    }
    int rc = 0;
    {
        test::HarnessOptions options;
        options.dpi = 96;    // a swipe needs 29 pixels of travel
        options.level = 50;  // every block breaks: no knock-back takes a swipe's moment away
        test::GameHarness h(options);
        ls::platform::WindowLoop loop(*window, h.engine);
        if (!loop.init(error)) {
            std::fprintf(stderr, "window_events_check: %s\n", error.c_str());
            return 1;
        }
        auto state = [&h] { return h.manager().GameState(); };
        auto control = [&h] { return h.player().getComponent<game::PlayerControl>(); };
        // The lane the player runs in (-1, 0, 1); a lane change lands near, not on, the lane's line.
        auto laneOf = [&h] { return int(std::lround(h.player().transform().position().x / 3.0f)); };
        auto running = [&] { return state() == InGameState::Start && control()->State() == MoveState::Run; };
        // Where a finger presses the named button of a panel, looked up when the finger goes down.
        auto centreOf = [&h](ls::GameObject* const* panel, const char* name) {
            return [&h, panel, name] { return h.engine.ui().screenCenter(*h.child(*panel, name)); };
        };
        const ls::Vec2 mid{360, 500};
        int leftScreen = 0;
        std::map<std::string, std::pair<std::uintmax_t, long long>> before;
        int lane = 0;
        bool pauseOnFocusLoss = true, muteInBackground = false;  // as the option window would set them

        Script s(h, *window);
        s.status = [&] {
            char line[120];
            std::snprintf(line, sizeof line, "x %.2f, state %s, movement %d",
                          h.player().transform().position().x, game::toString(state()),
                          int(control()->State()));
            return std::string(line);
        };
        s.waitFrames(3);
        // Both wait for the first frame to be shown, and neither may be forgotten.
        s.expect("the sound device is open once the first frame is shown",
                 [&] { return loop.soundDeviceOpen(); });
        s.expect("game controller support is on once the first frame is shown",
                 [] { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; });
        s.tap(1, centreOf(&h.ui().ingameUI, "StartButton"));
        s.waitUntil("a tap on START (and the mouse click SDL makes of it) starts the run", running);
        s.push([&] { lane = laneOf(); });
        s.swipe(2, mid, mid + ls::Vec2{120, 0});
        s.waitUntil("a finger's swipe to the right moves the player one lane right",
                    [&] { return running() && laneOf() == lane + 1; });
        s.expect("one finger with the mouse events SDL makes of it is one touch",
                 [&] { return s.maxTouches() == 1; });
        // Two fingers: the first rests while the second swipes left and lifts, then the first lifts.
        s.push([&] { s.finger(SDL_FINGERDOWN, 3, {200, 300}, false); });
        s.waitFrames(3);
        s.swipe(4, mid, mid - ls::Vec2{120, 0}, false);
        s.waitFrames(3);
        s.push([&] { s.finger(SDL_FINGERUP, 3, {200, 300}, false); });
        s.waitFrames(40);
        s.expect("a second finger's swipe while the first rests changes no lane",
                 [&] { return running() && laneOf() == lane + 1; });
        s.waitUntil("the player runs", running);
        s.push([&] { s.resetMaxTouches(); });
        s.swipe(5, mid, mid - ls::Vec2{120, 0});
        s.waitUntil("with the screen clear again a swipe to the left moves back",
                    [&] { return running() && laneOf() == lane; });
        s.expect("and so is the next finger", [&] { return s.maxTouches() == 1; });

        // The app leaves the screen with a finger down.
        s.push([&] {
            before = snapshot(h.dataDir);
            s.finger(SDL_FINGERDOWN, 6, mid, false);
        });
        s.waitFrames(2);
        s.push([] {
            Script::app(SDL_APP_WILLENTERBACKGROUND);
            Script::app(SDL_APP_DIDENTERBACKGROUND);
        });
        s.waitUntil(
            "leaving the screen pauses the run", [&] { return state() == InGameState::Pause; }, 10);
        s.expect("in the background the sound device is stopped and nothing is drawn",
                 [&] { return loop.soundPaused() && loop.inBackground(); });
        s.waitFrames(1);
        s.expect("the finger on the screen was let go", [&] { return h.engine.input().touchCount() == 0; });
        s.expect("what must reach the disk was asked for", [&] { return leftScreen >= 1; });
        s.waitFrames(30);
        s.push([] {
            Script::app(SDL_APP_WILLENTERFOREGROUND);
            Script::app(SDL_APP_DIDENTERFOREGROUND);
        });
        s.waitFrames(3);
        s.expect("back in front the run waits in its pause window with the sound on", [&] {
            return state() == InGameState::Pause && h.ui().pauseUI->activeSelf() && !loop.soundPaused() &&
                   !loop.inBackground();
        });
        s.tap(7, centreOf(&h.ui().pauseUI, "ResumeButton"));
        s.waitUntil("RESUME in the pause window plays on", [&] { return state() == InGameState::Play; });
        s.push([] { Script::app(SDL_APP_LOWMEMORY); });
        s.waitUntil(
            "low memory pauses the run", [&] { return state() == InGameState::Pause; }, 10);
        s.expect("low memory leaves the sound on", [&] { return !loop.soundPaused(); });
        s.tap(8, centreOf(&h.ui().pauseUI, "ResumeButton"));
        s.waitUntil("RESUME plays on again", [&] { return state() == InGameState::Play; });
        // A lost focus does what the player's choices say as they stand at that moment.
        s.push([&] {
            pauseOnFocusLoss = false;
            muteInBackground = false;
            Script::focus(*window, false);
        });
        s.waitFrames(10);
        s.expect("with pause on focus loss off, a lost focus lets the run go on, the sound on",
                 [&] { return state() == InGameState::Play && loop.soundMasterVolume() == 1; });
        s.push([&] { muteInBackground = true; });
        s.waitFrames(2);
        s.expect("mute in background turned on while in the background silences at once",
                 [&] { return loop.soundMasterVolume() == 0; });
        s.push([&] { Script::focus(*window, true); });
        s.waitFrames(2);
        s.expect("the focus back, the sound is back", [&] { return loop.soundMasterVolume() == 1; });
        s.push([&] {
            pauseOnFocusLoss = true;
            Script::focus(*window, false);
        });
        s.waitUntil(
            "pause on focus loss turned on, the next lost focus pauses the run",
            [&] { return state() == InGameState::Pause; }, 10);
        s.push([&] { Script::focus(*window, true); });
        int frame = 0, endedAt = -1;
        s.push([&] {
            Script::app(SDL_APP_TERMINATING);
            endedAt = frame;
        });

        ls::platform::LoopOptions lo;
        lo.fixedStep = true;
        lo.frames = 3000;  // a stuck script ends here, its waits failed
        ls::platform::LoopHooks hooks;
        hooks.beforeFrame = [&](double) {
            ++frame;
            s.beforeFrame();
        };
        hooks.leavingScreen = [&leftScreen] { ++leftScreen; };
        hooks.pauseOnFocusLoss = [&] { return pauseOnFocusLoss; };
        hooks.muteInBackground = [&] { return muteInBackground; };
        loop.run(lo, hooks);

        check(s.finished() && endedAt > 0 && frame - endedAt <= 2,
              "an ending app stops after one more frame (" + std::to_string(frame - endedAt) + ")");
        check(state() == InGameState::Pause, "an ending app's run is paused");
        check(loop.soundPaused(), "an ending app's sound device is stopped");
        check(leftScreen >= 2, "leaving the screen and ending each asked for the disk");
        check(snapshot(h.dataDir) == before,
              "nothing in the data folder was written from leaving the screen to the end");
        rc = g_failures == 0 ? 0 : 1;
    }
    window.reset();
    SDL_Quit();
    std::printf("%s\n", rc == 0 ? "all checks passed" : "some checks failed");
    return rc;
}
