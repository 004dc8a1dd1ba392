#include "platform/window_loop.hpp"

#include <SDL.h>
#include <unistd.h>
#include "platform/gl.hpp"
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <thread>

#include "engine/ads/ad_network.hpp"
#include "engine/clean_text.hpp"
#include "engine/engine.hpp"
#include "platform/audio_bridge.hpp"
#include "platform/frame_pacer.hpp"
#include "platform/game_view.hpp"
#include "platform/input_translator.hpp"
#include "platform/mixer.hpp"
#include "platform/window.hpp"

namespace ls::platform {

namespace {

// Milliseconds since this process was started (its fork, which the exec from `lanesmash` keeps), to
// the kernel's clock tick (10 ms); negative where /proc cannot tell.
double msSinceProcessStart() {
#ifdef __linux__
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // Field 22, counted after the command name's closing parenthesis (the name may hold spaces).
    const char* p = std::strrchr(buf, ')');
    if (!p || n == 0) return -1;
    unsigned long long start = 0;
    if (std::sscanf(p + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &start) != 1)
        return -1;
    const long ticks = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(start) / double(ticks)) * 1000.0;
#else
    return -1;
#endif
}

// Waits until `until` on the performance counter's clock; with `wakeOnInput`, an event ends the wait
// early (at a millisecond's precision, which is all an idle screen needs).
void waitUntil(std::uint64_t until, bool wakeOnInput) {
    const double freq = double(SDL_GetPerformanceFrequency());
    for (;;) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= until) return;
        const double left = double(until - now) / freq;
        if (wakeOnInput) {
            if (SDL_WaitEventTimeout(nullptr, std::max(1, int(left * 1000.0))) == 1) return;
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
    }
}

// The display's refresh rate under the window (0 when SDL cannot tell).
double displayHz(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

}  // namespace

struct WindowLoop::Impl {
    Window& window;
    Engine& engine;
    GameView view;
    Mixer mixer;
    AudioBridge audio{mixer};
    InputTranslator input;
    bool background = false;
    float dpi = 96;

    void placeColumn() { view.placeColumn(window.drawableWidth(), window.drawableHeight()); }

    Impl(Window& w, Engine& e) : window(w), engine(e) {}

    void render() {
        if (background) return;  // a phone may have taken the surface away
        std::optional<Vec2> mouse;
        if (input.mouseInside()) mouse = Vec2{input.mouseX(), input.mouseY()};
        view.render(engine, window.drawableWidth(), window.drawableHeight(), mouse);
    }

    // Follows the window's size, every frame: a resize event may never come (a full-screen switch with
    // no window manager), and the drawable may be larger than the window (a HiDPI screen), so the layout
    // and the text are made for the drawable's pixels and the pointer is scaled to them.
    void resized(bool first = false) {
        if (!window.refreshSize() && !first) return;
        input.setSizes(window.width(), window.height(), window.drawableWidth(), window.drawableHeight());
        dpi = window.dpi();
        char line[160];
        std::snprintf(line, sizeof line, "window: %dx%d, drawable %dx%d, %s, %.0f dpi", window.width(),
                      window.height(), window.drawableWidth(), window.drawableHeight(),
                      window.fullscreen() ? "full screen" : "windowed", double(dpi));
        engine.log().writeNote(line);
    }

    // This frame's pointer events and keys to the engine, or to the ad while one covers the game.
    void route(const std::vector<PointerEvent>& pointers, float wheelLines, const std::vector<Key>& keys,
               const LoopHooks& hooks) {
        if (view.route(engine, pointers, wheelLines, keys, window.drawableWidth(), window.drawableHeight(),
                       {input.mouseX(), input.mouseY()}) &&
            hooks.adCloseRequested)
            hooks.adCloseRequested();
    }
};

WindowLoop::WindowLoop(Window& window, Engine& engine) : impl_(std::make_unique<Impl>(window, engine)) {}

WindowLoop::~WindowLoop() {
    if (impl_) {
        impl_->engine.setRenderCallback({});
        impl_->audio.stopAll();
        impl_->mixer.close();
    }
}

bool WindowLoop::init(std::string& error) {
    return init(error, std::async(std::launch::deferred, PreparedFonts::make));
}

bool WindowLoop::init(std::string& error, std::future<PreparedFonts> fonts) {
    Impl& m = *impl_;
    std::string warning;
    const GLubyte* glRenderer = glGetString(GL_RENDERER);
    const bool software = glRenderer && isSoftwareRenderer(reinterpret_cast<const char*>(glRenderer));
    if (!m.view.init(m.window.dialect(), fonts.get(), software, error, warning)) return false;
    if (!warning.empty()) std::fprintf(stderr, "lanesmash: %s\n", warning.c_str());
    m.resized(true);
    m.placeColumn();
    m.engine.input().setScreenSize({float(m.view.screenWidth()), float(m.window.drawableHeight())});
    m.engine.setRenderCallback([&m] { m.render(); });
    return true;
}

FrameTimes WindowLoop::summarize(std::vector<double> ms) {
    FrameTimes t;
    t.count = ms.size();
    if (ms.empty()) return t;
    std::sort(ms.begin(), ms.end());
    t.median = ms[ms.size() / 2];
    const std::size_t rank = std::size_t(std::ceil(0.99 * double(ms.size())));
    t.p99 = ms[std::clamp<std::size_t>(rank, 1, ms.size()) - 1];
    t.max = ms.back();
    return t;
}

bool WindowLoop::inBackground() const {
    return impl_->background;
}

bool WindowLoop::soundDeviceOpen() const {
    return impl_->mixer.hasDevice();
}

float WindowLoop::soundMasterVolume() const {
    return impl_->mixer.masterVolume();
}

bool WindowLoop::soundPaused() const {
    return impl_->mixer.paused();
}

std::string WindowLoop::statsLine(const FrameTimes& t, const std::string& prefix) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s: median %.2f p99 %.2f max %.2f", prefix.c_str(), t.median, t.p99,
                  t.max);
    return buf;
}

void WindowLoop::openAudio() {
    if (impl_->mixer.hasDevice()) return;
    if (std::string why = impl_->mixer.open(); !why.empty())
        std::fprintf(stderr, "lanesmash: %s\n", why.c_str());
}

int WindowLoop::run(const LoopOptions& o, const LoopHooks& hooks) {
    Impl& m = *impl_;
    const double freq = double(SDL_GetPerformanceFrequency());
    std::uint64_t last = SDL_GetPerformanceCounter();
    std::vector<PointerEvent> pointers;
    std::vector<Key> keys;
    bool focused = true;
    std::vector<double> frameMs;
    std::map<std::string, std::vector<double>> byScene;
    int frame = 0;
    double firstFrameMs = -1;
    int finishedAt = -1;
    int rc = 0;
    bool running = true;
    bool ending = false;  // the system ends the app: one more frame takes the pause, then stop
    FramePacer pacer;
    double nextStart = 0;  // seconds on the performance counter's clock
    std::uint64_t lastUiHash = 0, lastViewHash = 0, lastStart = 0;
    int quietFrames = 0, stillFrames = 0;
    FramePacer::Calm calm = FramePacer::Calm::Moving;
    std::vector<double> intervalMs;
    double pacedStep = 0, lastWorkSeconds = 0;
    while (running) {
        if (o.pace) {
            if (frame % 60 == 0) pacer.setRates(displayHz(m.window.sdlWindow()), o.maxFps);
            pacer.setCalm(calm);
            // A calm screen wakes for input, but never sooner than a moving one would be drawn (a
            // mouse sends hundreds of events a second).
            const bool wake = calm != FramePacer::Calm::Moving;
            if (wake) waitUntil(lastStart + std::uint64_t(pacer.movingPeriod() * freq), false);
            waitUntil(std::uint64_t(nextStart * freq), wake);
        }
        const std::uint64_t start = SDL_GetPerformanceCounter();
        // The intervals of paced frames: how evenly they come.
        if (o.frameStats && pacedStep > 0) intervalMs.push_back(double(start - lastStart) / freq * 1000.0);
        lastStart = start;
        if (o.pace) {
            nextStart = pacer.frameBegun(double(start) / freq);
            pacedStep = pacer.period();
            // Handing a software rasteriser the frame in parts shortens it for more CPU: only worth
            // it while frames take more than half their step.
            m.view.renderer().setHandOverInParts(pacedStep <= 0 || lastWorkSeconds > 0.5 * pacedStep);
        }
        pointers.clear();
        keys.clear();
        float wheel = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            const auto r = m.input.translate(e, pointers);
            if (r.quit) running = false;
            if (r.toggleFullscreen) m.window.toggleFullscreen();
            if (r.key) keys.push_back(*r.key);
            if (r.focusLost && o.playerInput &&
                (hooks.pauseOnFocusLoss ? hooks.pauseOnFocusLoss() : o.pauseOnFocusLoss))
                m.engine.input().focusLost();
            if (r.focusLost || r.focusGained) focused = r.focusGained;
            wheel += r.wheelLines;
            if ((r.background || r.lowMemory || r.terminating) && o.playerInput) m.engine.input().focusLost();
            if (r.lowMemory) m.engine.log().write("low memory: the run pauses");
            if (r.background || r.terminating) {
                if (hooks.leavingScreen) hooks.leavingScreen();
                m.background = true;
                m.mixer.setPaused(true);
            }
            if (r.foreground) {
                m.background = false;
                m.mixer.setPaused(false);
            }
            if (r.terminating) ending = true;
        }
        if (!running) break;
        const bool muteInBackground = hooks.muteInBackground ? hooks.muteInBackground() : o.muteInBackground;
        m.mixer.setMasterVolume(muteInBackground && !focused ? 0.0f : 1.0f);
        m.resized();
        // A minimised window (or an app in the background) draws nothing anyone sees; do not spin.
        if (!o.fixedStep &&
            (m.background || (SDL_GetWindowFlags(m.window.sdlWindow()) & SDL_WINDOW_MINIMIZED)))
            SDL_Delay(16);

        Input& in = m.engine.input();
        m.placeColumn();
        if (o.playerInput) {
            in.setScreenSize({float(m.view.screenWidth()), float(m.window.drawableHeight())});
            in.setSafeAreaTop(float(o.safeAreaTop));
            in.setDpi(m.dpi);
            m.route(pointers, wheel, keys, hooks);
        }

        const double real = double(start - last) / freq;
        last = start;
        double dt = o.fixedStep ? 1.0 / 60.0 : real;
        if (hooks.step) dt = hooks.step(dt);
        if (hooks.beforeFrame) hooks.beforeFrame(dt);
        m.engine.runFrame(dt);  // its render step draws
        if (hooks.afterFrame) hooks.afterFrame();
        m.audio.sync(m.engine, o.fixedStep ? dt : real);
        ++frame;
        if (o.pace) {
            // A quiet screen: the same screen canvases and world text as the two frames before and no
            // input since; a still one shows the same 3D view too.
            const std::uint64_t ui = m.view.text().worldHash() ^ (m.view.ui().frameHash() * 31);
            const std::uint64_t view = m.view.renderer().frameHash();
            const bool input = !pointers.empty() || !keys.empty() || wheel != 0;
            quietFrames = ui == lastUiHash && !input ? quietFrames + 1 : 0;
            stillFrames = quietFrames > 0 && view == lastViewHash ? stillFrames + 1 : 0;
            lastUiHash = ui;
            lastViewHash = view;
            const Scene* scene = m.engine.activeScene();
            const bool idleScene = scene && std::find(o.idleScenes.begin(), o.idleScenes.end(),
                                                      scene->name()) != o.idleScenes.end();
            calm = !idleScene || quietFrames < 2 ? FramePacer::Calm::Moving
                   : stillFrames < 2             ? FramePacer::Calm::Quiet
                                                 : FramePacer::Calm::Still;
        }

        if (finishedAt < 0 && hooks.finished && hooks.finished()) finishedAt = frame;
        const bool budgetSpent = o.frames > 0 && frame >= o.frames;
        const bool finishShown = o.screenshot && finishedAt >= 0 && frame >= finishedAt + o.framesAfterFinish;
        // A frame's time is its work and its swap; the screenshot's read-back is the tool's, not the
        // game's, so it is left out (the frame's drawing is finished before the read-back starts).
        std::uint64_t readBack = 0;
        if (budgetSpent || finishShown) {
            if (o.screenshot) {
                if (o.frameStats) glFinish();
                const std::uint64_t from = SDL_GetPerformanceCounter();
                std::string error;
                if (!m.window.screenshot(*o.screenshot, error)) {
                    std::fprintf(stderr, "lanesmash: %s\n", ls::cleanText(error).c_str());
                    rc = 1;
                }
                readBack = SDL_GetPerformanceCounter() - from;
            }
            running = false;
        }
        if (ending) running = false;
        if (!m.background) m.window.swap();
        lastWorkSeconds = double(SDL_GetPerformanceCounter() - start - readBack) / freq;
        if (o.frameStats) {
            glFinish();
            const double ms = double(SDL_GetPerformanceCounter() - start - readBack) / freq * 1000.0;
            frameMs.push_back(ms);
            if (auto* s = m.engine.activeScene()) byScene[s->name()].push_back(ms);
        }
        if (frame == 1 && o.frameStats) firstFrameMs = msSinceProcessStart();
        if (frame == 1 && running) {
            // What the first picture does not need waits until it is on screen: the audio device (a
            // sound server's round trips), the game controllers (a scan of the input devices), and
            // handing the start-up threads' freed scratch (synthesis, glyph baking) back.
            openAudio();
            m.window.openControllers();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
        }
#ifdef __GLIBC__
        // And now and then while playing (every 5 s at 60 Hz): the rasteriser's and the frame's
        // freed buffers otherwise stay with the process, its resident memory creeping up through a
        // run (about 1 MiB at 720p). A trim takes well under a millisecond.
        if (frame % 300 == 0) malloc_trim(0);
#endif
    }

    if (o.frameStats && !frameMs.empty()) {
        if (firstFrameMs >= 0)
            std::printf("startup: first frame shown %.0f ms after the process started\n", firstFrameMs);
        std::printf("%s\n", statsLine(summarize(frameMs)).c_str());
        if (o.pace && !intervalMs.empty()) {
            // How evenly the frames came: the spread between the 1st and 99th percentiles.
            std::vector<double> sorted = intervalMs;
            std::sort(sorted.begin(), sorted.end());
            const double p1 = sorted[sorted.size() / 100];
            const FrameTimes t = summarize(intervalMs);
            std::printf("frame interval ms: median %.2f p1 %.2f p99 %.2f max %.2f (%s %.0f Hz)\n", t.median,
                        p1, t.p99, t.max, pacer.pacingToDisplay() ? "paced to the display's" : "display",
                        1.0 / pacer.displayPeriod());
        }
        for (auto& [name, ms] : byScene) {
            const FrameTimes t = summarize(ms);
            std::printf("%s (%zu frames)\n", statsLine(t, "  " + name).c_str(), t.count);
        }
        // Reference: what the window costs with nothing drawn, measured the same way: the frame's own
        // clear (colour, depth and any stencil together) and the swap.
        std::vector<double> empty;
        for (int i = 0; i < 120; ++i) {
            const std::uint64_t start = SDL_GetPerformanceCounter();
            glViewport(0, 0, m.window.drawableWidth(), m.window.drawableHeight());
            glClearColor(0.5f, 0.7f, 0.9f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            m.window.swap();
            glFinish();
            empty.push_back(double(SDL_GetPerformanceCounter() - start) / freq * 1000.0);
        }
        std::printf("%s\n", statsLine(summarize(empty), "  empty-clear+swap").c_str());
        const RenderStats& rs = m.view.renderer().stats();
        std::printf("  last frame: 3D draw calls %d, instances %d, particles %d, ui draw calls %d\n",
                    rs.drawCalls, rs.instances, rs.particles, m.view.ui().drawCalls());
        std::fflush(stdout);
    }
    return rc;
}

}  // namespace ls::platform
