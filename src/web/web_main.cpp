// The game in a page: a WebGL 2 context on the page's canvas, the browser's touches, mouse and keys
// through html5.h, the frame loop on the browser's animation frames, Web Audio fed from the mixer.
// The drawing, the pointer bookkeeping and the mix are the desktop backend's own (src/platform); what
// differs from the desktop lives here and in the page (shell/). The save folder is an IndexedDB file
// system that the page mounts before the game starts and writes back after every change.
//
// Query options (all optional): ?trace (the play trace as JSON lines on the console, as --trace),
// ?seed=N (the run's random seed), ?frame-stats (each frame waits for the GPU, and its time is kept
// for Module.lanesmashFrameStats(), with an empty clear's time beside it: docs/web.md's figures).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/desktop_settings.hpp"
#include "app/preference_store.hpp"
#include "app/trace.hpp"
#include "engine/engine.hpp"
#include "game/context/run_context.hpp"
#include "game/progress/save_system.hpp"
#include "game/scenes/game_session.hpp"
#include "game/sound/sound_bank.hpp"
#include "platform/audio_bridge.hpp"
#include "platform/game_view.hpp"
#include "platform/mixer.hpp"
#include "platform/pointer_tracker.hpp"
#include "platform/text_renderer.hpp"

namespace {

using ls::Key;
using ls::platform::PointerEvent;
using ls::platform::PointerKind;

// What the page says about itself, read each frame: the canvas's CSS size, the pixel ratio and the
// notch (CSS env(safe-area-inset-top), measured by the page in CSS pixels).
EM_JS(double, ls_safe_area_top_css, (),
      { return Module.lanesmashSafeAreaTop ? Module.lanesmashSafeAreaTop() : 0; });
// The save folder back to IndexedDB when a file in it changed since the last write-back (or `force`).
EM_JS(void, ls_persist, (int force), {
    if (Module.lanesmashPersist) Module.lanesmashPersist(!!force);
});
EM_JS(void, ls_audio_pump, (), {
    if (Module.lanesmashAudio) Module.lanesmashAudio.pump();
});
// Browsers let a page make sound only after the player's first touch or key; until then the mixer
// keeps its voices' time without a device, as the desktop does without a sound card.
EM_JS(int, ls_audio_allowed, (), { return Module.lanesmashAudio ? Module.lanesmashAudio.allowed() : 0; });
EM_JS(void, ls_first_frame, (), {
    if (Module.lanesmashFirstFrame) Module.lanesmashFirstFrame();
});
EM_JS(void, ls_frame_time, (double ms),
      { (Module.lanesmashFrameMs = Module.lanesmashFrameMs || []).push(ms); });
EM_JS(void, ls_toggle_fullscreen, (), {
    if (document.fullscreenElement)
        document.exitFullscreen();
    else if (document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(function(){});
});

// Blocks until the GPU has drawn everything asked of it: a page's glFinish returns as soon as the
// browser has taken the commands, but reading a pixel back has to wait for them.
void waitForGpu() {
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// A mouse event that follows a touch within this long is the browser's imitation of it.
constexpr double kEmulatedMouseMs = 1000;

std::optional<Key> keyOf(const EmscriptenKeyboardEvent& e) {
    static const struct {
        const char* code;
        Key key;
    } map[] = {{"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
               {"ArrowUp", Key::Up},     {"ArrowDown", Key::Down},
               {"KeyA", Key::A},         {"KeyD", Key::D},
               {"KeyP", Key::P},         {"Escape", Key::Escape},
               {"Enter", Key::Enter},    {"NumpadEnter", Key::Enter},
               {"Space", Key::Space}};
    for (const auto& m : map)
        if (std::strcmp(e.code, m.code) == 0) return m.key;
    return std::nullopt;
}

// Game controllers through the Gamepad API (standard mapping), read once a frame: the desktop's
// buttons (d-pad left/right, A, B, Start) and its left stick, which counts as pushed past the same
// share of its range and must come back inside the same dead zone before the next push.
class Gamepads {
  public:
    void poll(std::vector<Key>& keys) {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
        const int count = std::min(emscripten_get_num_gamepads(), kMaxPads);
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent pad;
            Pad& was = pads_[i];
            if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected ||
                std::strcmp(pad.mapping, "standard") != 0) {
                was = Pad{};
                continue;
            }
            static const struct {
                int button;
                Key key;
            } buttons[] = {
                {14, Key::PadLeft}, {15, Key::PadRight}, {0, Key::PadA}, {1, Key::PadB}, {9, Key::PadStart}};
            for (const auto& b : buttons) {
                const bool down = b.button < pad.numButtons && pad.digitalButton[b.button];
                if (down && !was.down[b.button]) keys.push_back(b.key);
                was.down[b.button] = down;
            }
            const double x = pad.numAxes > 0 ? pad.axis[0] : 0;
            if (was.stick == 0 && std::fabs(x) >= kPush) {
                was.stick = x > 0 ? 1 : -1;
                keys.push_back(was.stick > 0 ? Key::PadRight : Key::PadLeft);
            } else if (was.stick != 0 && std::fabs(x) < kDeadZone) {
                was.stick = 0;
            }
        }
    }

  private:
    static constexpr int kMaxPads = 4;
    // The desktop's thresholds (InputTranslator::kStickPush, kStickDeadZone) of SDL's 32767.
    static constexpr double kPush = 20000.0 / 32767.0, kDeadZone = 8000.0 / 32767.0;
    struct Pad {
        bool down[16] = {};
        int stick = 0;
    };
    Pad pads_[kMaxPads];
};

struct WebGame {
    game::RunContext context;  // outlives the engine: the scenes' parts hold it
    ls::Engine engine;
    ls::platform::GameView view;
    ls::platform::Mixer mixer;
    ls::platform::AudioBridge audio{mixer};
    ls::platform::PointerTracker pointers;
    Gamepads gamepads;
    std::unique_ptr<app::Trace> trace;
    std::vector<PointerEvent> events;
    std::vector<Key> keys;
    float wheel = 0;
    int width = 1, height = 1;  // drawable pixels
    double dpr = 1;
    double last = 0;
    double lastTouchMs = -1e9;
    bool hidden = false;
    bool focused = true;
    // The player's choices, in settings.conf as on the desktop: written back when the option window
    // changes them (the page's storage follows within the frame).
    std::unique_ptr<app::PreferenceStore> preferences;
    int frames = 0;

    // The canvas's backing store follows its CSS size times the pixel ratio (resize, rotation, zoom).
    void fit() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size("#canvas", &cssW, &cssH);
        dpr = emscripten_get_device_pixel_ratio();
        const int w = std::max(1, int(std::lround(cssW * dpr))),
                  h = std::max(1, int(std::lround(cssH * dpr)));
        if (w != width || h != height) {
            width = w;
            height = h;
            emscripten_set_canvas_element_size("#canvas", w, h);
            char line[96];
            std::snprintf(line, sizeof line, "page: canvas %dx%d, pixel ratio %.2f", w, h, dpr);
            engine.log().writeNote(line);
        }
        view.placeColumn(width, height);
    }

    // CSS pixels of the page to the canvas's drawable pixels.
    float px(double css) const { return float(css * dpr); }

    void frame(bool draw) {
        fit();
        ls::Input& in = engine.input();
        in.setScreenSize({float(view.screenWidth()), float(height)});
        in.setSafeAreaTop(float(ls_safe_area_top_css() * dpr));
        in.setDpi(float(96.0 * dpr));
        gamepads.poll(keys);
        if (view.route(engine, events, wheel, keys, width, height, {pointers.mouseX(), pointers.mouseY()}))
            engine.log().write("ad closed by the player");
        events.clear();
        keys.clear();
        wheel = 0;
        const double now = emscripten_get_now() / 1000.0;
        const double dt = last > 0 ? now - last : 1.0 / 60.0;
        last = now;
        rendering = draw;
        const double start = emscripten_get_now();
        engine.runFrame(dt);
        if (frameStats && draw) {
            waitForGpu();
            ls_frame_time(emscripten_get_now() - start);
        }
        audio.sync(engine, dt);
        mixer.setMasterVolume(context.preferences.muteInBackground && !focused ? 0.0f : 1.0f);
        ls_audio_pump();
        if (preferences) preferences->flush();
        ls_persist(0);
        if (++frames == 1) ls_first_frame();
        if (!mixer.hasDevice() && !audioTried && ls_audio_allowed()) {
            audioTried = true;
            if (std::string why = mixer.open(); !why.empty())
                std::fprintf(stderr, "lanesmash: %s\n", why.c_str());
        }
    }

    void render() {
        if (!rendering) return;
        std::optional<ls::Vec2> mouse;
        if (pointers.mouseInside()) mouse = ls::Vec2{pointers.mouseX(), pointers.mouseY()};
        view.render(engine, width, height, mouse);
    }

    // The page leaves the screen (another tab, the phone's home screen, a locked phone): as a phone's
    // app going to the background, whatever the desktop setting: the run pauses (one more frame takes
    // the pause, drawn by nobody), the sound stops, the save is on disk and back in IndexedDB.
    void leaveScreen() {
        if (hidden) return;
        hidden = true;
        pointers.cancelAll(events);
        engine.input().focusLost();
        frame(false);
        mixer.setPaused(true);
        game::SaveSystem::WaitForWrites();
        if (preferences) preferences->flush(true);
        ls_persist(1);
    }

    void backOnScreen() {
        if (!hidden) return;
        hidden = false;
        last = 0;  // the time away is no frame's
        mixer.setPaused(false);
    }

    bool rendering = true;
    bool audioTried = false;
    bool frameStats = false;
};

WebGame* page = nullptr;

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    page->lastTouchMs = emscripten_get_now();
    const PointerKind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerKind::Down
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerKind::Move
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PointerKind::Up
                                                                  : PointerKind::Cancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        page->pointers.touch(kind, t.identifier, page->px(double(t.clientX)), page->px(double(t.clientY)),
                             page->events);
    }
    return EM_TRUE;  // no scrolling, no zoom, and no imitation mouse events after it
}

bool emulatedMouse() {
    return emscripten_get_now() - page->lastTouchMs < kEmulatedMouseMs;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (emulatedMouse()) return EM_FALSE;
    // The canvas fills the page from its top-left corner: page positions are canvas positions, also
    // for a drag that leaves it (the window's events).
    const float x = page->px(double(e->clientX)), y = page->px(double(e->clientY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0) page->pointers.mouseButton(true, x, y, page->events);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) page->pointers.mouseButton(false, x, y, page->events);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            page->pointers.mouseMove(x, y, page->events);
            break;
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            page->pointers.mouseLeft();
            break;
        default:
            break;
    }
    return EM_FALSE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
    // Lines, positive up, as SDL gives a wheel's notches.
    const double lines = e->deltaMode == DOM_DELTA_PIXEL  ? e->deltaY / 100.0
                         : e->deltaMode == DOM_DELTA_LINE ? e->deltaY / 3.0
                                                          : e->deltaY;
    page->wheel -= float(lines);
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (std::strcmp(e->code, "F11") == 0 || (e->altKey && std::strcmp(e->code, "Enter") == 0)) {
        if (!e->repeat) ls_toggle_fullscreen();
        return EM_TRUE;
    }
    const std::optional<Key> key = keyOf(*e);
    if (!key) return EM_FALSE;  // the browser's own keys stay the browser's
    if (!e->repeat) page->keys.push_back(*key);
    return EM_TRUE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    // A press that loses its page would otherwise stay down for ever.
    page->pointers.cancelAll(page->events);
    // The choices as they stand now: the option window may have changed them.
    const game::Preferences& choices = page->context.preferences;
    if (choices.pauseOnFocusLoss) page->engine.input().focusLost();
    page->focused = false;
    if (choices.muteInBackground) page->mixer.setMasterVolume(0);
    return EM_FALSE;
}

EM_BOOL onFocus(int, const EmscriptenFocusEvent*, void*) {
    page->focused = true;
    page->mixer.setMasterVolume(1);
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden)
        page->leaveScreen();
    else
        page->backOnScreen();
    return EM_FALSE;
}

void frameLoop() {
    if (!page->hidden) page->frame(true);
}

// ?trace and ?seed=N from the page's address; nothing else is read from it.
struct PageOptions {
    bool trace = false;
    bool frameStats = false;
    std::optional<std::uint64_t> seed;
};

PageOptions pageOptions(int argc, char** argv) {
    PageOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--trace") {
            o.trace = true;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long v = std::strtoull(argv[++i], &end, 10);
            if (end && *end == '\0' && argv[i][0] >= '0' && argv[i][0] <= '9')
                o.seed = v;
            else
                std::fprintf(stderr, "lanesmash: ?seed needs a whole number; a random seed is used\n");
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const PageOptions options = pageOptions(argc, argv);
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;  // nothing draws with one (as the desktop window)
    attrs.antialias = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0) {
        std::fprintf(stderr, "lanesmash: this browser has no WebGL 2: the game cannot draw\n");
        EM_ASM({
            if (Module.lanesmashFailed) Module.lanesmashFailed("no WebGL 2");
        });
        return 1;
    }
    emscripten_webgl_make_context_current(context);

    // The desktop settings that mean something in a page: the player's choices (the volumes, pausing
    // on a lost focus, muting there, the comfort options).
    std::vector<std::string> warnings;
    const std::filesystem::path settingsFile = app::DesktopSettings::defaultPath();
    const app::DesktopSettings settings = app::DesktopSettings::load(settingsFile, warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "lanesmash: %s\n", w.c_str());

    page = new WebGame;  // lives as long as the page
    page->context.preferences = settings.preferences;
    page->preferences = std::make_unique<app::PreferenceStore>(
        settingsFile, page->context,
        [](const std::string& error) { std::fprintf(stderr, "lanesmash: %s\n", error.c_str()); });
    page->frameStats = options.frameStats;
    ls::Engine& engine = page->engine;
    engine.log().setEchoToStderr(false);
    engine.log().writeNote(std::string("GL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    engine.input().setHasKeys(true);  // most pages have a keyboard; a phone's swipes work all the same
    if (options.trace)
        page->trace = std::make_unique<app::Trace>(engine, page->context.events, &std::cout, true);

    std::string error, warning;
    if (!page->view.init(ls::platform::GlslDialect::Es300, ls::platform::PreparedFonts::make(), false, error,
                         warning)) {
        std::fprintf(stderr, "lanesmash: %s\n", error.c_str());
        EM_ASM(
            {
                if (Module.lanesmashFailed) Module.lanesmashFailed(UTF8ToString($0));
            },
            error.c_str());
        return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "lanesmash: %s\n", warning.c_str());
    page->fit();
    engine.input().setScreenSize({float(page->view.screenWidth()), float(page->height)});
    engine.setRenderCallback([] { page->render(); });

    game::SoundBank::get();
    game::bootIntoLobby(engine, page->context, options.seed.value_or(std::random_device{}()), std::nullopt);

    emscripten_set_touchstart_callback("#canvas", nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseleave_callback("#canvas", nullptr, EM_FALSE, onMouse);
    emscripten_set_wheel_callback("#canvas", nullptr, EM_FALSE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onBlur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    EM_ASM({
        window.addEventListener(
            "pagehide", function() { Module._lanesmash_page_hide(); });
    });
    emscripten_set_main_loop(frameLoop, 0, EM_FALSE);
    return 0;
}

// What the canvas costs with nothing drawn, timed as ?frame-stats times a frame: a clear of colour,
// depth and stencil and a wait for the GPU; the median of `count` in ms.
extern "C" EMSCRIPTEN_KEEPALIVE double lanesmash_empty_clear_ms(int count) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const double start = emscripten_get_now();
        glViewport(0, 0, page->width, page->height);
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        waitForGpu();
        ms.push_back(emscripten_get_now() - start);
    }
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

// The page is being left (closed, reloaded, navigated away): the save goes back to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void lanesmash_page_hide() {
    if (page) page->leaveScreen();
}
