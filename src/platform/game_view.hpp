#pragma once
// What every backend does with the game between its events and its swap: the 3D scene, the screen UI
// and any full-screen ad drawn on the GL context that is current, and a frame's pointer events and
// keys handed to the engine (or to the ad while one covers the game). The game's layouts are portrait
// (720x1280 matched halfway), so a landscape surface gives the core a centred 9:16 column as its
// screen, and the 3D view fills the surface around it. Sizes are drawable pixels, origin top-left.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/math.hpp"
#include "platform/ad_overlay.hpp"
#include "platform/canvas_painter.hpp"
#include "platform/pointer_tracker.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_renderer.hpp"
#include "platform/shader_program.hpp"
#include "platform/text_renderer.hpp"
#include "platform/ui_painter.hpp"

namespace ls {
class Engine;
}

namespace ls::platform {

class GameView {
  public:
    // GL resources and fonts, on the current context.
    bool init(GlslDialect dialect, PreparedFonts fonts, bool software, std::string& error,
              std::string& warning);

    // The game's column in a surface of w x h pixels.
    void placeColumn(int w, int h);
    int screenWidth() const { return screenW_; }
    int screenX() const { return screenX_; }

    // Draws the frame; `mouse` is where a mouse hovers (none under a finger).
    void render(Engine& engine, int w, int h, std::optional<Vec2> mouse);
    // This frame's pointer events, wheel lines and keys to the engine; `mouse` is where the wheel
    // scrolls. True when the player asked the ad on screen to close (and it will).
    bool route(Engine& engine, const std::vector<PointerEvent>& pointers, float wheelLines,
               const std::vector<Key>& keys, int w, int h, Vec2 mouse);

    Renderer& renderer() { return renderer_; }
    const Renderer& renderer() const { return renderer_; }
    const UiPainter& ui() const { return ui_; }
    const TextRenderer& text() const { return text_; }
    const CanvasPainter& canvas() const { return canvas_; }

  private:
    Renderer renderer_;
    TextRenderer text_;
    UiPainter ui_{text_};
    SceneRenderer scene_{renderer_, text_};
    CanvasPainter canvas_{ui_};
    AdOverlay ad_;
    std::set<int> held_;  // fingers the engine saw go down and not up
    int screenW_ = 1, screenX_ = 0;
};

}  // namespace ls::platform
