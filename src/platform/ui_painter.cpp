/*
 * Records rounded boxes, shadows, glows and text as vertices and later draws them in call order.
 * init() needs a current GL context and comes before the first flush(); each frame then runs
 * begin(), the drawing calls and flush(). Shapes and text go to two separate vertex arrays, and
 * the shared batch list holds the order between them along with the clip in force at each call.
 * Controls are composed from the same primitives, so whatever is called later covers what came
 * before. One shader draws every shape, choosing between solid, shadow and glow by the sign of a
 * per-vertex blur value.
 */
#include "platform/ui_painter.hpp"

#include <algorithm>
#include <cmath>

namespace ls::platform {
namespace {

// Only aPos and aLocal differ between a quad's six vertices. The other attributes are equal at all
// six, so interpolation hands the fragment shader the same box, colours and outline at every
// pixel.
constexpr const char* kShapeVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aBox;      // half w, half h, radius, blur
layout(location = 3) in vec4 aTop;
layout(location = 4) in vec4 aBottom;
layout(location = 5) in float aOutline;
layout(location = 6) in vec4 aOutlineColor;
uniform mat4 uMvp;
out vec2 vLocal;
out vec4 vBox;
out vec4 vTop;
out vec4 vBottom;
out float vOutline;
out vec4 vOutlineColor;
void main() {
    vLocal = aLocal;
    vBox = aBox;
    vTop = aTop;
    vBottom = aBottom;
    vOutline = aOutline;
    vOutlineColor = aOutlineColor;
    gl_Position = uMvp * vec4(aPos, 0.0, 1.0);
}
)";

// roundBox returns the distance in pixels to the rounded edge, negative inside. With half size
// 50x20 and radius 10, the point (50, 0) gives q = (10, -10), so 10 + 0 - 10 = 0, exactly on the
// edge. A solid shape turns this into about one pixel of anti-aliasing, and its outline grows
// inward: with an outline of 2 the fill takes over around d = -2, so the outer size does not
// change.
constexpr const char* kShapeFs = R"(
in vec2 vLocal;
in vec4 vBox;
in vec4 vTop;
in vec4 vBottom;
in float vOutline;
in vec4 vOutlineColor;
out vec4 fragColor;
float roundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    float d = roundBox(vLocal, vBox.xy, vBox.z);
    float t = clamp(vLocal.y / max(vBox.y * 2.0, 1.0) + 0.5, 0.0, 1.0);
    vec4 fill = mix(vTop, vBottom, t);
    if (vBox.w < 0.0) {
        // Inner glow: full at the edge, gone at the given depth inside.
        float a = smoothstep(vBox.w, 0.0, d) * step(d, 0.5);
        fragColor = vec4(fill.rgb, fill.a * a * a);
        return;
    }
    if (vBox.w > 0.0) {
        // Shadow: a blurred copy of the shape.
        float a = 1.0 - smoothstep(-vBox.w, vBox.w, d);
        fragColor = vec4(fill.rgb, fill.a * a);
        return;
    }
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = fill;
    if (vOutline > 0.0) {
        float inner = clamp(0.5 - (d + vOutline), 0.0, 1.0);
        c = mix(vOutlineColor, fill, inner);
    }
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

Color darker(Color c) {
    return {c.r * 0.9f, c.g * 0.9f, c.b * 0.9f, c.a};
}

}  // namespace

PxRect intersect(const PxRect& a, const PxRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Clamping keeps the size from going negative: spans 0..10 and 20..25 give x0 = 20, x1 = 10
    // and so width 0. flush() skips batches with such a clip.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Both names stay 0 until init() has built the shader, so a painter that never got that far makes
// no GL calls here. Otherwise the context must still be current.
UiPainter::~UiPainter() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPainter::init(GlslDialect dialect, std::string& error) {
    if (!shader_.build(dialect, kShapeVs, kShapeFs, error)) {
        error = "ui: " + error;
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Floats per attribute, in the order of both the shader's locations and ShapeVertex's fields.
    // Location 2, for example, starts after 2 + 2 floats, at byte 16. A change to any of the three
    // needs the other two changed as well.
    const int sizes[7] = {2, 2, 4, 4, 4, 1, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                              reinterpret_cast<void*>(offset));
        offset += std::size_t(sizes[a]) * sizeof(float);
    }
    // Catches a field added without its attribute, but not two fields swapped.
    static_assert(sizeof(ShapeVertex) == 21 * sizeof(float));
    glBindVertexArray(0);
    return true;
}

// Must run before any drawing or clip call, because addBatch() and pushClip() read clips_.back()
// and the stack starts out empty. Resetting it also drops clips left pushed in the previous frame.
void UiPainter::begin(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    shapes_.clear();
    textVerts_.clear();
    batches_.clear();
    clips_.assign(1, PxRect{0, 0, float(width_), float(height_)});
    drawCalls_ = 0;
}

// Extends the last batch when kind, clip and vertex range all continue it, otherwise starts a new
// one. Two rects in a row cover vertices 0..5 and 6..11: 0 + 6 equals 6, so they become one batch
// of 12. Text between them ends the run, which keeps the painting order. Clips are compared by
// value, so a push and pop with nothing drawn between does not split a batch.
void UiPainter::addBatch(bool text, std::size_t first, std::size_t count) {
    if (count == 0) return;
    const PxRect& c = clips_.back();
    if (!batches_.empty()) {
        Batch& b = batches_.back();
        const bool sameClip = b.clip.x == c.x && b.clip.y == c.y && b.clip.w == c.w && b.clip.h == c.h;
        if (b.text == text && sameClip && b.first + b.count == first) {
            b.count += count;
            return;
        }
    }
    batches_.push_back({text, first, count, c});
}

void UiPainter::rect(const PxRect& r, float radius, Color top, Color bottom, float outlinePx, Color outline) {
    if (r.w <= 0 || r.h <= 0) return;
    // At most half the shorter side: a 40x20 box asked for radius 30 gets 10 and becomes a
    // capsule.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const float pad = 1.0f;  // room for the anti-aliased edge
    const float cx = r.x + hw, cy = r.y + hh;
    const std::size_t first = shapes_.size();
    auto v = [&](float sx, float sy) {
        // The local position grows with the padding while hw and hh do not, so the shader still
        // measures from the true edge.
        const float lx = sx * (hw + pad), ly = sy * (hh + pad);
        shapes_.push_back({cx + lx,  cy + ly,  lx,        ly,        hw,        hh,        radius,
                           0,        top.r,    top.g,     top.b,     top.a,     bottom.r,  bottom.g,
                           bottom.b, bottom.a, outlinePx, outline.r, outline.g, outline.b, outline.a});
    };
    v(-1, -1), v(1, -1), v(1, 1), v(-1, -1), v(1, 1), v(-1, 1);
    addBatch(false, first, 6);
}

void UiPainter::shadow(const PxRect& r, float radius, float blurPx, Color color, float offsetY) {
    if (r.w <= 0 || r.h <= 0) return;
    // A blur of 0 would select the shader's solid branch, so the minimum keeps this a shadow.
    blurPx = std::max(blurPx, 0.5f);
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const float cx = r.x + hw, cy = r.y + hh + offsetY;
    // The shader's fade reaches zero at blurPx outside the edge, so the quad's border never cuts
    // it off.
    const float pad = blurPx * 1.5f;
    const std::size_t first = shapes_.size();
    auto v = [&](float sx, float sy) {
        const float lx = sx * (hw + pad), ly = sy * (hh + pad);
        shapes_.push_back({cx + lx, cy + ly, lx,      ly,      hw,      hh,      radius,
                           blurPx,  color.r, color.g, color.b, color.a, color.r, color.g,
                           color.b, color.a, 0,       0,       0,       0,       0});
    };
    v(-1, -1), v(1, -1), v(1, 1), v(-1, -1), v(1, 1), v(-1, 1);
    addBatch(false, first, 6);
}

// The depth is stored negated, which selects the shader's glow branch; a depth of 0 would draw a
// solid box instead, hence the early return. The glow lies wholly inside `r`, so the quad needs no
// padding. Squaring the fade pulls it towards the edge: halfway in, 0.5 becomes 0.25.
void UiPainter::edgeGlow(const PxRect& r, float depthPx, Color color) {
    if (r.w <= 0 || r.h <= 0 || depthPx <= 0 || color.a <= 0.003f) return;
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const float cx = r.x + hw, cy = r.y + hh;
    const std::size_t first = shapes_.size();
    auto v = [&](float sx, float sy) {
        const float lx = sx * hw, ly = sy * hh;
        shapes_.push_back({cx + lx,  cy + ly, lx,      ly,      hw,      hh,      0,
                           -depthPx, color.r, color.g, color.b, color.a, color.r, color.g,
                           color.b,  color.a, 0,       0,       0,       0,       0});
    };
    v(-1, -1), v(1, -1), v(1, 1), v(-1, -1), v(1, 1), v(-1, 1);
    addBatch(false, first, 6);
}

void UiPainter::text(std::string_view s, float x, float y, const TextStyle& style) {
    const std::size_t first = textVerts_.size();
    text_.appendScreen(textVerts_, s, x, y, style);
    addBatch(true, first, textVerts_.size() - first);
}

// Intersecting with the current top means a nested clip can only narrow the area, so the top alone
// describes the whole stack.
void UiPainter::pushClip(const PxRect& r) {
    clips_.push_back(intersect(clips_.back(), r));
}

void UiPainter::popClip() {
    // The screen-wide clip at the bottom is never popped, so unbalanced pops cannot underflow.
    if (clips_.size() > 1) clips_.pop_back();
}

void UiPainter::panel(const PxRect& r, float radius) {
    shadow(r, radius, 14, theme.shadow, 6);
    rect(r, radius, theme.panel, theme.panel);
}

// Pressing moves only the face. The lip's top is at r.y + 4 in either case (0 + 4, or 3 + 1 when
// pressed) and the shadow's offset is 5 (0 + 5, or 3 + 2), so changing one of these numbers means
// adjusting its partner. The lip reaches 4 px below `r`.
void UiPainter::button(const PxRect& r, std::string_view label, ButtonState state, float fontPx) {
    Color top = theme.accent, bottom = theme.accentDark;
    auto lighten = [](Color c, float k) {
        return Color{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
    };
    auto darken = [](Color c, float k) { return Color{c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; };
    PxRect body = r;
    float lift = 5;
    switch (state) {
        case ButtonState::Hover:
            top = lighten(top, 0.15f);
            bottom = lighten(bottom, 0.12f);
            break;
        case ButtonState::Pressed:
            top = darken(top, 0.12f);
            bottom = darken(bottom, 0.08f);
            body.y += 3;
            lift = 2;
            break;
        case ButtonState::Disabled:
            top = bottom = Color{0.75f, 0.77f, 0.8f, 1};
            break;
        case ButtonState::Normal:
            break;
    }
    const float radius = std::min(r.h * 0.5f, 22.0f);
    shadow(body, radius, 8, theme.shadow, lift);
    // The darker lip under the face gives the pressable look; a pressed button sits on its lip.
    rect({body.x, body.y + (state == ButtonState::Pressed ? 1.0f : 4.0f), body.w, body.h}, radius,
         darken(bottom, 0.18f));
    rect(body, radius, top, bottom);
    TextStyle st;
    st.size = fontPx;
    st.color = Color::white();
    st.align = TextAlign::Center;
    st.outlinePx = 0;
    const float lh = text_.atlas().lineHeight(fontPx);
    text(label, body.x + body.w * 0.5f, body.y + (body.h - lh) * 0.5f, st);
}

void UiPainter::slider(const PxRect& r, float value01) {
    value01 = std::clamp(value01, 0.0f, 1.0f);
    const float th = std::max(6.0f, r.h * 0.3f);
    const float knob = r.h;
    // The knob's centre travels between half a knob from either end, so the knob stays within `r`.
    // For a 200x40 slider at 0.5 the ends are 20 and 180 and the centre lands at 100.
    const float x0 = r.x + knob * 0.5f, x1 = r.x + r.w - knob * 0.5f;
    const PxRect track{x0 - th * 0.5f, r.y + (r.h - th) * 0.5f, (x1 - x0) + th, th};
    rect(track, th * 0.5f, darker(theme.track), theme.track);
    const float kx = x0 + (x1 - x0) * value01;
    // The fill runs half a track height past the knob's centre, so its round end is hidden under
    // the knob. At value 0 it is still a full circle, hidden the same way.
    rect({track.x, track.y, kx - track.x + th * 0.5f, th}, th * 0.5f, theme.accent, theme.accentDark);
    const PxRect k{kx - knob * 0.5f, r.y, knob, knob};
    shadow(k, knob * 0.5f, 5, theme.shadow, 2);
    rect(k, knob * 0.5f, theme.knob, Color{0.93f, 0.94f, 0.96f, 1}, 1.5f, Color{0.8f, 0.82f, 0.86f, 1});
}

ToggleParts toggleParts(const PxRect& r, float on01) {
    on01 = std::clamp(on01, 0.0f, 1.0f);
    const float pad = std::max(3.0f, r.h * 0.1f);
    const float d = r.h - pad * 2;
    ToggleParts parts;
    // For a 60x30 switch pad is 3 and d is 24, so the knob travels 60 - 6 - 24 = 30 px, from x + 3
    // to x + 33.
    parts.knob = {r.x + pad + (r.w - pad * 2 - d) * on01, r.y + pad, d, d};
    const float mark = r.h * 0.36f, stroke = std::max(2.0f, r.h * 0.08f), cy = r.y + r.h * 0.5f;
    // The mark does not slide: at the halfway point it changes from the ring on the right to the
    // bar on the left.
    parts.ring = on01 < 0.5f;
    if (parts.ring) {
        const float cx = r.x + r.w - pad - d * 0.5f;
        parts.mark = {cx - mark * 0.5f, cy - mark * 0.5f, mark, mark};
    } else {
        const float cx = r.x + pad + d * 0.5f;
        parts.mark = {cx - stroke * 0.5f, cy - mark * 0.5f, stroke, mark};
    }
    return parts;
}

void UiPainter::toggle(const PxRect& r, float on01) {
    on01 = std::clamp(on01, 0.0f, 1.0f);
    const Color bg = lerp(theme.toggleOff, theme.toggleOn, on01);
    rect(r, r.h * 0.5f, bg, bg);
    const ToggleParts parts = toggleParts(r, on01);
    const PxRect& m = parts.mark;
    // A clear fill with an outline leaves just the ring. The knob is drawn after the mark and
    // covers it where they overlap.
    if (parts.ring)
        rect(m, m.w * 0.5f, Color::clear(), Color::clear(), std::max(2.0f, r.h * 0.08f), theme.toggleMark);
    else
        rect(m, m.w * 0.5f, theme.knob);
    const PxRect& k = parts.knob;
    shadow(k, k.w * 0.5f, 4, theme.shadow, 2);
    rect(k, k.w * 0.5f, theme.knob, theme.knob);
}

void UiPainter::flush() {
    // Hashed before the early return, so a frame with nothing in it also updates frameHash().
    FrameHash hash;
    hash.add(width_);
    hash.add(height_);
    hash.add(shapes_.data(), shapes_.size() * sizeof(ShapeVertex));
    hash.add(textVerts_.data(), textVerts_.size() * sizeof(TextVertex));
    // Batches are hashed field by field because the padding after the bool has no defined content.
    for (const Batch& b : batches_) {
        hash.add(b.text ? 1 : 0);
        hash.add(b.first);
        hash.add(b.count);
        hash.add(b.clip);
    }
    frameHash_ = hash.value();
    if (batches_.empty()) return;
    const Mat4 mvp = Mat4::orthoTopLeft(float(width_), float(height_));
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends as usual, while the zero and one factors leave the framebuffer's alpha as it
    // was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    // One upload for all shapes; batches draw sub-ranges.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // This replaces the buffer's storage but not its name, so the attribute pointers recorded in
    // vao_ by init() still apply.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shapes_.size() * sizeof(ShapeVertex)), shapes_.data(),
                 GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
        if (b.clip.w <= 0 || b.clip.h <= 0) continue;
        // GL's scissor box is bottom-left based.
        glScissor(GLint(std::floor(b.clip.x)), GLint(std::floor(float(height_) - (b.clip.y + b.clip.h))),
                  GLsizei(std::ceil(b.clip.w)), GLsizei(std::ceil(b.clip.h)));
        if (b.text) {
            text_.draw(textVerts_, b.first, b.count, mvp);
        } else {
            // Shader and vertex array are bound again for each shape batch, since a text batch in
            // between draws with its own.
            shader_.use();
            glUniformMatrix4fv(shader_.uniform("uMvp"), 1, GL_FALSE, mvp.m);
            glBindVertexArray(vao_);
            glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        }
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Depth writes must be on again for a later depth clear to work. The depth test and face
    // culling stay off, so 3D drawing after this has to enable them itself.
    glDepthMask(GL_TRUE);
}

}  // namespace ls::platform
