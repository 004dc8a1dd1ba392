#pragma once
// Draws the engine's screen-space UI through the UiPainter, from the layout the UI system made this
// frame (RectTransform::screenRect, y up) in canvasesInDrawOrder(): Image panels, Text, Buttons
// with their pressed look, Sliders, Toggles, and ScrollViews clipped to their viewport. Elements
// outside a viewport are skipped with their subtrees, so a long list costs only what is visible.
// Before them, under every screen canvas, the world-space overlay canvases (Canvas::overlay): each
// hung from its point in the 3D view, at the size its units would have on a screen canvas.
#include <vector>

#include "platform/gl_math.hpp"
#include "platform/ui_painter.hpp"

namespace ls {
class Engine;
class GameObject;
}  // namespace ls

namespace ls::platform {

class CanvasPainter {
  public:
    explicit CanvasPainter(UiPainter& painter) : painter_(painter) {}

    // Draws every screen-space canvas, back to front. The engine's screen is `screenW` x `height`
    // pixels placed `offsetX` from the left of a `windowW` wide window (a portrait column in a
    // landscape window); elements stretched over the whole screen (backdrops, dimmers) fill the
    // window's full width.
    // `safeTop`: the pixels at the top the screen canvases leave clear (the input's safe area).
    void draw(Engine& engine, float offsetX, int screenW, int windowW, int height, float safeTop = 0);
    // The overlay canvases the next draw() shows, with the 3D view's matrix they are placed by (the
    // whole window's); none until set.
    void setOverlays(const std::vector<GameObject*>& roots, const Mat4& viewProj) {
        overlays_ = roots;
        viewProj_ = viewProj;
    }
    // Where the last draw() put each overlay canvas's rectangle (px from the window's top left), in the
    // order given; empty for one behind the camera.
    const std::vector<PxRect>& overlayRects() const { return overlayRects_; }
    // The element under the mouse (nullptr: none, or no mouse): its button lights up as hovered.
    void setHovered(const GameObject* element) { hovered_ = element; }

  private:
    struct Ctx {
        PxRect clip;
        bool clipped = false;
        float scale = 1;
        float pressOffset = 0;  // px: a pressed button's face and caption sink
        float dim = 0;          // 0..1: a disabled widget's contents fade toward grey
        bool overlay = false;   // rectangles are canvasRect() * scale from `anchor`
        Vec2 anchor{};          // px from the screen's bottom left, y up
    };
    void drawOverlay(GameObject& root, float windowW, float height, Vec2 screen);
    void drawNode(GameObject& o, const PxRect& parentRect, Ctx ctx);
    PxRect toPx(float x, float y, float w, float h) const;
    bool hoveredButton(const GameObject& button) const;

    UiPainter& painter_;
    int height_ = 1;
    float offsetX_ = 0;
    PxRect screen_{}, window_{};
    const GameObject* hovered_ = nullptr;
    std::vector<GameObject*> overlays_;
    Mat4 viewProj_;
    std::vector<PxRect> overlayRects_;
};

}  // namespace ls::platform
