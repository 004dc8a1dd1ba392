/*
 * Walks canvas trees and turns their active nodes into painter calls. draw() first stores the
 * frame's offset, screen and window, which toPx() needs to turn y-up layout coordinates into
 * y-down window pixels, then paints the overlay roots and after them the screen canvases. Both
 * paths end in drawNode(), which recurses with its context passed by value, so clip, fading and
 * press offset reach descendants but not siblings. Overlays and the hovered element have to be set
 * before draw(), which uses up the overlay list.
 */
#include "platform/canvas_painter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"

namespace ls::platform {

namespace {

// Moves each channel the fraction k of the way to white and keeps alpha: 0.5 with k 0.16 becomes
// 0.58.
Color lighten(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
Color darken(Color c, float k) {
    return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a};
}
// k 0 keeps the colour, k 1 gives the full grey. Brightness is squeezed into 0.15 to 0.95 (blue
// slightly higher), so black turns dark grey and contrast drops along with the colour.
Color toGrey(Color c, float k) {
    const float g = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const Color grey{g * 0.8f + 0.15f, g * 0.8f + 0.15f, g * 0.8f + 0.17f, c.a};
    return lerp(c, grey, k);
}

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool overlaps(const PxRect& a, const PxRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TextAlign toPlatform(ls::TextAlign a) {
    switch (a) {
        case ls::TextAlign::Left:
            return TextAlign::Left;
        case ls::TextAlign::Right:
            return TextAlign::Right;
        case ls::TextAlign::Center:
            break;
    }
    return TextAlign::Center;
}

// Canvas units to pixels as the UI system scales a screen canvas with this canvas's reference.
float unitScale(const Canvas& canvas, Vec2 screen) {
    const Vec2 r = canvas.referenceResolution;
    // A size of zero or less has no usable ratio or logarithm, so one unit then counts as one
    // pixel.
    if (screen.x <= 0 || screen.y <= 0 || r.x <= 0 || r.y <= 0) return 1;
    // The smaller ratio, so the whole reference area fits on the screen.
    if (canvas.screenMatch == Canvas::ScreenMatch::Expand) return std::min(screen.x / r.x, screen.y / r.y);
    // Blending logarithms lets doubling and halving cancel out: ratios 2 and 0.5 at match 0.5 give
    // 2^0 = 1, where a plain average would give 1.25.
    const float lw = std::log2(screen.x / r.x), lh = std::log2(screen.y / r.y);
    return std::pow(2.0f, lw + (lh - lw) * std::clamp(canvas.matchWidthOrHeight, 0.0f, 1.0f));
}

}  // namespace

// Climbs from the hovered element towards the root; the nearest Button on the way decides.
bool CanvasPainter::hoveredButton(const GameObject& button) const {
    // The element under the mouse may be the button's caption or icon: any of its descendants.
    for (const GameObject* o = hovered_; o; o = o->parent()) {
        if (o == &button) return true;
        if (o->getComponent<Button>()) return false;  // an inner button of its own
    }
    return false;
}

// Flips y: in a 1000 px high window, y 100 with h 50 lands 1000 - 150 = 850 px from the top. The 1
// px tolerance below absorbs rounding in the layout.
PxRect CanvasPainter::toPx(float x, float y, float w, float h) const {
    PxRect r{x + offsetX_, float(height_) - (y + h), w, h};
    // A backdrop over the whole (column, safe) screen covers the whole window, the notch included.
    if (std::fabs(r.x - screen_.x) < 1 && std::fabs(r.w - screen_.w) < 1 && std::fabs(r.y - screen_.y) < 1 &&
        std::fabs(r.h - screen_.h) < 1)
        return window_;
    return r;
}

void CanvasPainter::draw(Engine& engine, float offsetX, int screenW, int windowW, int height, float safeTop) {
    height_ = std::max(1, height);
    offsetX_ = offsetX;
    screen_ = {offsetX, safeTop, float(screenW), float(height) - safeTop};
    window_ = {0, 0, float(windowW), float(height)};
    const PxRect screen = window_;
    overlayRects_.clear();
    for (GameObject* root : overlays_)
        if (root && !root->destroyed() && root->activeInHierarchy())
            drawOverlay(*root, float(windowW), float(height_), {float(screenW), float(height_) - safeTop});
    // The roots serve a single draw; dropping the pointers here means a later frame cannot follow
    // one whose object is gone.
    overlays_.clear();
    for (Canvas* canvas : engine.ui().canvasesInDrawOrder()) {
        GameObject& root = canvas->gameObject();
        if (!canvas->enabled() || !root.activeInHierarchy() || root.destroyed()) continue;
        Ctx ctx;
        ctx.clip = screen;
        // screenRect() is already in pixels; this factor is for lengths still in canvas units,
        // such as corner radii, font sizes and shadows.
        ctx.scale = canvas->scaleFactor();
        drawNode(root, screen, ctx);
    }
}

void CanvasPainter::drawOverlay(GameObject& root, float windowW, float height, Vec2 screen) {
    auto* canvas = root.getComponent<Canvas>();
    if (!canvas || !canvas->enabled()) return;
    // The lift is added in world space, before projecting, so perspective applies to it too.
    const Vec3 at = root.transform().position() + Vec3{0, canvas->overlayLift, 0};
    const Vec4 clip = viewProj_ * Vec4{at.x, at.y, at.z, 1};
    // Dividing by a w near zero or below would fling the point away or mirror it. The empty
    // rectangle keeps this overlay's place in the list.
    if (clip.w <= 1e-4f) {  // behind the camera
        overlayRects_.push_back({});
        return;
    }
    Ctx ctx;
    ctx.clip = window_;
    ctx.scale = unitScale(*canvas, screen);
    ctx.overlay = true;
    // The column's own x: toPx adds the column's offset back.
    ctx.anchor = {(clip.x / clip.w + 1) * 0.5f * windowW - offsetX_, (clip.y / clip.w + 1) * 0.5f * height};
    const auto* rt = root.getComponent<RectTransform>();
    const Rect c = rt ? rt->canvasRect() : Rect{};
    overlayRects_.push_back(toPx(ctx.anchor.x + c.x * ctx.scale, ctx.anchor.y + c.y * ctx.scale,
                                 c.width * ctx.scale, c.height * ctx.scale));
    drawNode(root, window_, ctx);
}

// Paints image, slider, toggle and text in that order and the children last, so later ones cover
// earlier ones. A node without a RectTransform takes over its parent's rectangle.
void CanvasPainter::drawNode(GameObject& o, const PxRect& parentRect, Ctx ctx) {
    PxRect r = parentRect;
    auto* rt = o.getComponent<RectTransform>();
    if (rt && ctx.overlay) {
        const Rect c = rt->canvasRect();
        r = toPx(ctx.anchor.x + c.x * ctx.scale, ctx.anchor.y + c.y * ctx.scale, c.width * ctx.scale,
                 c.height * ctx.scale);
    } else if (rt) {
        const Rect s = rt->screenRect();
        r = toPx(s.x, s.y, s.width, s.height);
    }
    auto* button = o.getComponent<Button>();
    auto* toggle = o.getComponent<Toggle>();
    auto* slider = o.getComponent<Slider>();
    // A disabled button, toggle or slider counts as absent from here on, so the code below tests
    // just the pointer.
    if (button && !button->enabled()) button = nullptr;
    if (toggle && !toggle->enabled()) toggle = nullptr;
    if (slider && !slider->enabled()) slider = nullptr;

    // Outside its viewport: nothing of a sized element (and its contents) shows.
    const bool sized = rt && r.w > 0 && r.h > 0;
    // Nodes without a size of their own pass, since their children may still reach into the clip.
    if (ctx.clipped && sized && !overlaps(r, ctx.clip)) return;

    if (button) {
        // Offsets of nested pressed buttons add up. The 2 px floor keeps the sinking visible at
        // small scales: 0.3 would give 1.2 px.
        if (button->pressed()) ctx.pressOffset += std::max(2.0f, 4 * ctx.scale);
        // The larger value wins instead of a sum, so a disabled widget inside another fades no
        // further.
        if (!button->interactable) ctx.dim = std::max(ctx.dim, 0.6f);
    }
    if (toggle && !toggle->interactable) ctx.dim = std::max(ctx.dim, 0.6f);
    // r stays unshifted because children inherit it and apply ctx.pressOffset themselves; handing
    // them face would sink those without a RectTransform twice.
    PxRect face = r;
    face.y += ctx.pressOffset;
    const bool pushed = button && button->pressed();

    auto* image = o.getComponent<Image>();
    if (image && image->enabled() && image->edgeGlow > 0) {
        painter_.edgeGlow(face, image->edgeGlow * ctx.scale, image->color);
        // The glow replaces the panel, so the fill and shadow below are skipped.
        image = nullptr;
    }
    if (image && image->enabled() && (image->color.a > 0.003f || image->gradientTop.a > 0.003f)) {
        // At most half the shorter side: a 200 x 40 panel asking for 30 px gets 20, fully rounded
        // ends.
        const float radius = std::min(image->cornerRadius * ctx.scale, std::min(r.w, r.h) * 0.5f);
        Color bottom = toGrey(image->color, ctx.dim);
        // A gradientTop with zero alpha means a flat fill in the image's own colour.
        Color top = image->gradientTop.a > 0 ? toGrey(image->gradientTop, ctx.dim) : bottom;
        // Pressed takes precedence over hovered, and a button that is not interactable never
        // lights up.
        if (pushed) {
            bottom = darken(bottom, 0.15f);
            top = darken(top, 0.15f);
        } else if (button && button->interactable && hoveredButton(o)) {
            bottom = lighten(bottom, 0.16f);
            top = lighten(top, 0.16f);
        }
        if (image->shadow)
            painter_.shadow(face, radius, (pushed ? 6 : 14) * ctx.scale, painter_.theme.shadow,
                            (pushed ? 2 : 6) * ctx.scale);
        painter_.rect(face, radius, top, bottom);
    }
    if (slider) {
        const float v = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
        // Asks for the component again because `image` may have been nulled above; even a disabled
        // Image selects this branch.
        if (o.getComponent<Image>()) {
            // The image is the track: fill it up to the value, with a knob when it can be dragged.
            const float inset = std::max(2.0f, face.h * (slider->interactable ? 0.18f : 0.14f));
            const PxRect inner{face.x + inset, face.y + inset, face.w - 2 * inset, face.h - 2 * inset};
            const float radius = inner.h * 0.5f;
            if (v > 0) {
                // A colour of the slider's own fades to a darker shade of it at the bottom.
                const Color own = slider->fillColor.value_or(Color{});
                const Color a = slider->fillColor ? own : painter_.theme.accent;
                const Color b = slider->fillColor ? Color{own.r * 0.7f, own.g * 0.8f, own.b * 0.8f, own.a}
                                                  : painter_.theme.accentDark;
                // Never narrower than it is high, so a small value still shows a round end: 5% of
                // a 200 x 20 track is 10 px but is drawn 20 wide.
                painter_.rect({inner.x, inner.y, std::max(inner.h, inner.w * v), inner.h}, radius, a, b);
            }
            if (slider->interactable) {
                const float d = face.h * 0.95f;
                // The knob's centre travels face.w - d, keeping it inside the track: 200 px wide
                // with a 38 px knob, it runs from 19 to 181.
                const float kx = face.x + d * 0.5f + (face.w - d) * v;
                const PxRect k{kx - d * 0.5f, face.y + (face.h - d) * 0.5f, d, d};
                painter_.shadow(k, d * 0.5f, 5 * ctx.scale, painter_.theme.shadow, 2 * ctx.scale);
                painter_.rect(k, d * 0.5f, painter_.theme.knob, Color{0.93f, 0.94f, 0.96f, 1}, 1.5f,
                              Color{0.8f, 0.82f, 0.86f, 1});
            }
        } else {
            painter_.slider(face, v);
        }
    }
    if (toggle) {
        // The switch sits at the right end of the toggle's row.
        const float h = std::min(face.h * 0.56f, 64 * ctx.scale);
        const float w = h * 1.8f;
        const PxRect sw{face.x + face.w - w - std::min(face.h * 0.25f, 24 * ctx.scale),
                        face.y + (face.h - h) * 0.5f, w, h};
        painter_.toggle(sw, toggle->isOn() ? 1.0f : 0.0f);
    }
    if (auto* text = o.getComponent<Text>();
        text && text->enabled() && !text->text.empty() && text->color.a > 0.003f) {
        TextStyle st;
        st.size = std::max(1.0f, text->fontSize * ctx.scale);
        // Text fades half as far as its panel (0.6 becomes 0.3), which keeps a disabled caption
        // legible.
        st.color = toGrey(text->color, ctx.dim * 0.5f);
        st.align = toPlatform(text->alignment);
        if (text->outline) {
            st.outlinePx = std::max(1.5f, st.size * 0.07f);
            st.outlineColor = {0.08f, 0.1f, 0.22f, 0.85f * text->color.a};
        }
        Vec2 size = painter_.measureText(text->text, st.size);
        // Shrinking stops at half size: text 160 px wide in a 100 px box is scaled by 0.625, while
        // 300 px gets 0.5 and still spills. The second measurement is needed to centre the smaller
        // height.
        if (face.w > 0 && size.x > face.w) {
            // Wider than its box (a long number, a big title): shrink to fit rather than spill.
            const float k = std::max(0.5f, face.w / size.x);
            st.size *= k;
            if (text->outline) st.outlinePx *= k;
            size = painter_.measureText(text->text, st.size);
        }
        // x is the point the alignment refers to: the middle, the left edge or the right edge of
        // the box.
        float x = face.x + face.w * 0.5f;
        if (st.align == TextAlign::Left) x = face.x;
        if (st.align == TextAlign::Right) x = face.x + face.w;
        painter_.text(text->text, x, face.y + (face.h - size.y) * 0.5f, st);
    }

    auto* scroll = o.getComponent<ScrollView>();
    const bool clips = scroll && scroll->enabled();
    if (clips) {
        // Set after the node's own image and text, so the viewport clips the children alone. A
        // nested view can only narrow the clip it inherits.
        ctx.clip = ctx.clipped ? intersect(ctx.clip, r) : r;
        ctx.clipped = true;
        // Leaves before pushClip, so each push still has its popClip below.
        if (ctx.clip.w <= 0 || ctx.clip.h <= 0) return;
        painter_.pushClip(ctx.clip);
    }
    for (Transform* child : o.transform().children()) {
        GameObject& co = child->gameObject();
        if (co.activeInHierarchy() && !co.destroyed()) drawNode(co, r, ctx);
    }
    if (clips) painter_.popClip();
}

}  // namespace ls::platform
