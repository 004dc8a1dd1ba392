#include "platform/window.hpp"

#include "platform/gl.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/icon.hpp"
#include "platform/input_translator.hpp"
#include "platform/png_writer.hpp"
#include "platform/window_placement.hpp"

namespace ls::platform {

namespace {

// A window manager places a new window within this long (frames of a first launch included).
constexpr std::uint32_t kPlacementSeenWithinMs = 3000;
// The title bar and the task switcher show the game's icon (window managers scale it as they like).
constexpr int kIconSize = 128;

void setIcon(SDL_Window* window, std::vector<std::uint8_t>& pixels) {
    constexpr int kSize = kIconSize;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

std::vector<ScreenRect> usableDisplayBounds() {
    std::vector<ScreenRect> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}
}  // namespace

bool isSoftwareRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

int msaaSamplesFor(int requested, std::string_view glRenderer) {
    if (requested != WindowConfig::kMsaaByRenderer) return std::max(0, requested);
    return isSoftwareRenderer(glRenderer) ? 0 : 4;
}

std::unique_ptr<Window> Window::create(const WindowConfig& config, std::string& error) {
    // The icon's supersampled drawing (tens of ms) runs while the context is made and the first frames
    // are drawn; swap() sets it once it is done.
    auto icon = std::async(std::launch::async, [] { return renderIcon(kIconSize); });
    InputTranslator::configureHints();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Without an X or Wayland display (or a phone's screen) SDL falls back to drivers that draw nowhere a
    // player can see (offscreen, dummy) or take over the console (kmsdrm); those only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string name = driver ? driver : "";
    if (name != "x11" && name != "wayland" && name != "android" && !(asked && *asked)) {
        error = "no display: set DISPLAY or WAYLAND_DISPLAY (SDL found only the '" + name + "' video driver)";
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    const std::vector<ScreenRect> displays = usableDisplayBounds();
    WindowPlacementRequest request{config.x, config.y, config.width, config.height, config.fitToDisplay};
    if (config.width <= 0 || config.height <= 0) {
        // A driver that names no display gets the size of a 1920x1080 one: 1280x720.
        const ScreenRect first =
            firstWindowSize(displays.empty() ? ScreenRect{0, 0, 1920, 1080} : displays.front());
        request.width = first.w;
        request.height = first.h;
    }
    request.width = std::max(request.width, WindowConfig::kMinWidth);
    request.height = std::max(request.height, WindowConfig::kMinHeight);
    const WindowPlacementResult place = placeWindow(request, displays);
    const int x = place.x ? *place.x : int(SDL_WINDOWPOS_CENTERED);
    const int y = place.y ? *place.y : int(SDL_WINDOWPOS_CENTERED);

    const char* api = config.openGlEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    // Try with multisampling first; some drivers only give a context without it.
    auto open = [&](int wanted, Uint32 extraFlags) {
        for (int samples : {wanted, 0}) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.openGlEs ? 0 : 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                                config.openGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);  // nothing draws with a stencil
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
            w->window_ =
                SDL_CreateWindow(config.title.c_str(), x, y, place.width, place.height, flags | extraFlags);
            if (w->window_) {
                w->context_ = SDL_GL_CreateContext(w->window_);
                if (w->context_) return;
                error = std::string(api) + " is not available: " + SDL_GetError();
                SDL_DestroyWindow(w->window_);
                w->window_ = nullptr;
            } else {
                error = std::string("cannot create the window: ") + SDL_GetError();
            }
            if (samples == 0) return;
        }
    };
    if (config.msaaSamples == WindowConfig::kMsaaByRenderer) {
        // The renderer is known only once a context exists, and a window's samples are fixed when it is
        // made: open it hidden without multisampling, and on a GPU open it again with it. Software
        // rasterisers, where the choice matters for speed, pay for one context only.
        open(0, SDL_WINDOW_HIDDEN);
        if (!w->context_) return nullptr;
        const GLubyte* renderer = glGetString(GL_RENDERER);
        const int samples = msaaSamplesFor(
            config.msaaSamples, renderer ? std::string_view(reinterpret_cast<const char*>(renderer)) : "");
        if (samples > 0) {
            SDL_GL_DeleteContext(w->context_);
            SDL_DestroyWindow(w->window_);
            w->context_ = nullptr;
            w->window_ = nullptr;
            open(samples, 0);
        } else {
            SDL_ShowWindow(w->window_);
        }
    } else {
        open(config.msaaSamples, 0);
    }
    if (!w->context_) return nullptr;
    // Nor can the player make it smaller than that by dragging its edges.
    SDL_SetWindowMinimumSize(w->window_, WindowConfig::kMinWidth, WindowConfig::kMinHeight);
    w->icon_ = std::move(icon);
    // A driver may hand back another API or an older version than asked for; never draw on it.
    const bool desktop = glIsDesktop();
    const int version = glVersion();
    if (desktop == config.openGlEs || version < (config.openGlEs ? 30 : 33)) {
        error = std::string(api) + " is required, the driver made " + w->glDescription();
        return nullptr;
    }
    error.clear();
    w->dialect_ = ShaderProgram::currentDialect();
    w->fullscreen_ = config.fullscreen;
    if (config.vsync) {
        // Adaptive sync tears a late frame instead of halving the rate; plain vsync otherwise.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    if (place.x && place.y && !config.fullscreen) {
        w->asked_ = Placement{*place.x, *place.y, place.width, place.height};
        w->askedAt_ = SDL_GetTicks();
    }
    w->refreshSize();
    if (config.fullscreen) {  // what F11 goes back to
        const ScreenRect d =
            displays.empty() ? ScreenRect{0, 0, place.width, place.height} : displays.front();
        w->windowed_ = Placement{place.x.value_or(d.x + (d.w - place.width) / 2),
                                 place.y.value_or(d.y + (d.h - place.height) / 2), place.width, place.height};
    }
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void Window::openControllers() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    // Game controllers are welcome, not needed: without the subsystem the game plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "lanesmash: no game controller support: %s\n", SDL_GetError());
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
    if (icon_.valid() && icon_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        std::vector<std::uint8_t> pixels = icon_.get();
        setIcon(window_, pixels);
    }
}

bool Window::refreshSize() {
    const int oldW = windowW_, oldH = windowH_, oldDW = drawableW_, oldDH = drawableH_;
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    glViewport(0, 0, drawableW_, drawableH_);
    if (!fullscreen_ && !(SDL_GetWindowFlags(window_) &
                          (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
        Placement p;
        SDL_GetWindowPosition(window_, &p.x, &p.y);
        p.width = windowW_;
        p.height = windowH_;
        windowed_ = p;
        // A window manager placing the frame where the window asked to be puts the window itself right
        // and down by the frame's edges. Seen once, soon after the window is made, and kept.
        int top = 0, left = 0;
        if (asked_ && SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0 &&
            (top != 0 || left != 0) && p.x == asked_->x + left && p.y == asked_->y + top) {
            shiftX_ = left;
            shiftY_ = top;
            asked_.reset();
        }
        if (asked_ && SDL_GetTicks() - askedAt_ > kPlacementSeenWithinMs) asked_.reset();
    }
    return windowW_ != oldW || windowH_ != oldH || drawableW_ != oldDW || drawableH_ != oldDH;
}

std::optional<Window::Placement> Window::windowedPlacement() const {
    if (!windowed_) return std::nullopt;
    Placement p = *windowed_;
    p.x -= shiftX_;
    p.y -= shiftY_;
    return p;
}

void Window::toggleFullscreen() {
    refreshSize();  // the windowed placement as it is now, before it is left
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A window manager puts the window back as it was; with none the window keeps the screen's size.
    if (!fullscreen_ && windowed_) {
        SDL_SetWindowSize(window_, windowed_->width, windowed_->height);
        SDL_SetWindowPosition(window_, windowed_->x - shiftX_, windowed_->y - shiftY_);
    }
}

float Window::dpi() const {
    return InputTranslator::displayDpi(std::max(0, SDL_GetWindowDisplayIndex(window_)));
}

std::string Window::glDescription() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    return str(GL_VERSION) + " / " + str(GL_RENDERER) + " / " +
           (samples > 1 ? std::to_string(samples) + "x MSAA" : std::string("no MSAA"));
}

bool Window::screenshot(const std::string& path, std::string& error) const {
    const int w = drawableW_, h = drawableH_;
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return PngWriter::writeFile(path, pixels.data(), w, h, 4, true, error);
}

}  // namespace ls::platform
