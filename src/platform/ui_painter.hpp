#pragma once
// Screen-space 2D drawing in pixels, origin top-left: rounded rectangles with soft shadows (signed
// distance in the fragment shader, so corners stay smooth at any size), gradients, outlines, text,
// a clip stack for scroll views, and the look of the game's controls. Calls are recorded in order
// and drawn by flush(), batching runs of shapes and runs of text.
#include "platform/gl.hpp"

#include <string_view>
#include <vector>

#include "platform/shader_program.hpp"
#include "platform/text_renderer.hpp"

namespace ls::platform {

struct PxRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// The intersection; empty (w or h 0) when they do not overlap.
PxRect intersect(const PxRect& a, const PxRect& b);

// A switch's knob, and the mark that tells on from off besides the colour: a bar where the knob
// leaves room when on, a ring there when off (on01 from 0 off to 1 on, animated in between).
struct ToggleParts {
    PxRect knob, mark;
    bool ring = false;
};
ToggleParts toggleParts(const PxRect& r, float on01);

enum class ButtonState { Normal, Hover, Pressed, Disabled };

struct UiTheme {
    Color panel{1, 1, 1, 0.92f};
    Color shadow{0.05f, 0.08f, 0.2f, 0.28f};
    Color text{0.13f, 0.15f, 0.22f, 1};
    Color accent{1.0f, 0.55f, 0.12f, 1};
    Color accentDark{0.9f, 0.38f, 0.05f, 1};
    Color track{0.82f, 0.85f, 0.9f, 1};
    Color toggleOn{0.2f, 0.78f, 0.42f, 1};
    Color toggleOff{0.72f, 0.75f, 0.8f, 1};
    Color knob{1, 1, 1, 1};
    Color toggleMark{0.42f, 0.45f, 0.52f, 1};  // the off switch's ring
};

class UiPainter {
  public:
    explicit UiPainter(TextRenderer& text) : text_(text) {}
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    bool init(GlslDialect dialect, std::string& error);
    void begin(int width, int height);
    void flush();
    // The last flush's shapes, text and clips, hashed.
    std::uint64_t frameHash() const { return frameHash_; }

    // Primitives.
    void rect(const PxRect& r, float radius, Color top, Color bottom, float outlinePx = 0,
              Color outline = Color::clear());
    void rect(const PxRect& r, float radius, Color fill) { rect(r, radius, fill, fill); }
    void shadow(const PxRect& r, float radius, float blurPx, Color color, float offsetY = 4);
    // A soft frame inside `r`: `color` at the edge, fading to nothing `depthPx` inward.
    void edgeGlow(const PxRect& r, float depthPx, Color color);
    void text(std::string_view s, float x, float y, const TextStyle& style);
    Vec2 measureText(std::string_view s, float sizePx) { return text_.measure(s, sizePx); }

    // Clipping for scroll views: everything drawn is clipped to the intersection of the stack.
    void pushClip(const PxRect& r);
    void popClip();
    const PxRect& clip() const { return clips_.back(); }

    // Controls.
    void panel(const PxRect& r, float radius = 18);
    void button(const PxRect& r, std::string_view label, ButtonState state, float fontPx = 26);
    void slider(const PxRect& r, float value01);
    void toggle(const PxRect& r, float on01);  // 0 off .. 1 on (animated in between)

    UiTheme theme;
    int drawCalls() const { return drawCalls_; }

  private:
    struct ShapeVertex {
        float x, y;
        float lx, ly;          // position relative to the rectangle's centre
        float hw, hh, radius;  // half size, corner radius
        float blur;            // > 0: a shadow of this softness; < 0: an inner glow this deep
        float r0, g0, b0, a0;  // top colour
        float r1, g1, b1, a1;  // bottom colour
        float outline;
        float orr, og, ob, oa;
    };
    struct Batch {
        bool text;
        std::size_t first, count;
        PxRect clip;
    };
    void addBatch(bool text, std::size_t first, std::size_t count);

    TextRenderer& text_;
    ShaderProgram shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<ShapeVertex> shapes_;
    std::vector<TextVertex> textVerts_;
    std::vector<Batch> batches_;
    std::vector<PxRect> clips_;
    int width_ = 1, height_ = 1;
    int drawCalls_ = 0;
    std::uint64_t frameHash_ = 0;
};

}  // namespace ls::platform
