#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (or, asked for, OpenGL ES 3.0, the API phones
// have) whose functions come through platform/gl.hpp.
#include <SDL.h>

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shader_program.hpp"

namespace ls::platform {

struct WindowConfig {
    // The smallest window, in window coordinates, at which every text still reads: the screens' smallest
    // text (28 canvas units) about 8 pixels high in capitals at 480 rows, the runner's HP label as high
    // at 360 columns. Smaller sizes asked for (the command line, a settings file) open at this.
    static constexpr int kMinWidth = 360, kMinHeight = 480;
    std::string title = "Lane Smash";
    // The windowed size in window coordinates; 0 sizes the window for its display (firstWindowSize).
    // A size or position that does not fit the displays of this session is brought onto one.
    int width = 1280;
    int height = 720;
    std::optional<int> x, y;   // unset: centred on the first display
    bool fitToDisplay = true;  // a remembered size shrinks to the display; an asked-for one is kept
    bool fullscreen = false;
    bool vsync = true;
    // kMsaaByRenderer: none on a software rasteriser (4x costs it a third of every frame), 4x on a
    // GPU. Else the samples asked for (0 for none); dropped when the driver refuses them.
    int msaaSamples = kMsaaByRenderer;
    static constexpr int kMsaaByRenderer = -1;
    bool openGlEs = false;  // OpenGL ES 3.0 in place of desktop OpenGL 3.3 core
};

// True for renderers that fill pixels on the CPU (Mesa's llvmpipe, softpipe and swrast, SwiftShader),
// judged by GL_RENDERER.
bool isSoftwareRenderer(std::string_view glRenderer);
// The samples a window asks for: `requested` unless it is WindowConfig::kMsaaByRenderer.
int msaaSamplesFor(int requested, std::string_view glRenderer);

class Window {
  public:
    // Null with `error` set when there is no display or the asked-for context (OpenGL 3.3 core or
    // OpenGL ES 3.0) cannot be made; the caller reports and exits.
    static std::unique_ptr<Window> create(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void swap();
    // Starts SDL's game controller support (the frame loop does once the first frame is shown; plugged-in
    // controllers then arrive as device-added events). A failure is one line on stderr.
    void openControllers();
    // Re-reads the sizes and sets the GL viewport; true when the window or drawable size changed. The
    // frame loop calls it every frame: without a window manager a full-screen switch arrives with no
    // resize event.
    bool refreshSize();
    int width() const { return windowW_; }  // SDL window coordinates
    int height() const { return windowH_; }
    int drawableWidth() const { return drawableW_; }  // pixels
    int drawableHeight() const { return drawableH_; }
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // The last size and position seen while windowed (what F11 and the next launch restore); for a
    // window opened full screen, the one it was asked to have. The position is the one to ask for to
    // get the window back where it is: a window manager that puts its frame where a window asks to be
    // shows the window itself lower and to the right, by its title bar and border.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::optional<Placement> windowedPlacement() const;
    float dpi() const;
    GlslDialect dialect() const { return dialect_; }
    std::string glDescription() const;  // "GL_VERSION / GL_RENDERER / 4x MSAA" of the context made

    // Reads the back buffer (call after drawing, before swap) and writes it as a PNG.
    bool screenshot(const std::string& path, std::string& error) const;

    SDL_Window* sdlWindow() const { return window_; }

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
    bool fullscreen_ = false;
    std::optional<Placement> windowed_;  // where the window itself is
    // Where the window asked to be at its creation, until the window manager's placement is seen; then
    // how far from the asked-for place the window manager put it (its frame's top and left edges).
    std::optional<Placement> asked_;
    std::uint32_t askedAt_ = 0;
    int shiftX_ = 0, shiftY_ = 0;
    GlslDialect dialect_ = GlslDialect::Desktop330;
    std::future<std::vector<std::uint8_t>> icon_;  // RGBA pixels, until set on the window
};

}  // namespace ls::platform
