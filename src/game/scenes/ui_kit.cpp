/*
 * Builds the UI objects that the code-made screens are composed of. Each helper creates a game
 * object or dresses an existing one, then returns a reference for the caller to adjust. A screen
 * starts from the root canvas, and labels and buttons are laid out through the same
 * anchored-element helper, so they share one coordinate convention. The scene fade is put together
 * from the same canvas, stretch and fill pieces.
 */
#include "game/scenes/ui_kit.hpp"

#include "game/presentation/screen_fade.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game::ui {

ls::GameObject& screenCanvas(ls::Scene& scene, int sortingOrder) {
    ls::GameObject& o = scene.createObject("Canvas");
    o.addComponent<ls::RectTransform>().stretch();
    auto& canvas = o.addComponent<ls::Canvas>();
    canvas.renderMode = ls::Canvas::RenderMode::ScreenSpace;
    canvas.referenceResolution = kReferenceResolution;
    // A phone taller than the reference (19.5:9) gets its extra height between the anchors.
    canvas.screenMatch = ls::Canvas::ScreenMatch::Expand;
    canvas.sortingOrder = sortingOrder;
    return o;
}

ls::GameObject& element(ls::GameObject& parent, std::string name, ls::Vec2 anchor, ls::Vec2 position,
                        ls::Vec2 size, ls::Vec2 pivot) {
    ls::GameObject& o = parent.engine().createObject(std::move(name), &parent);
    auto& rt = o.addComponent<ls::RectTransform>();
    // Both anchors sit on one point, so sizeDelta is the element's own size rather than a
    // difference from the parent's. With anchor {0.5, 1}, position {0, -100} and a centred pivot,
    // the element's centre lies 100 units below the parent's top edge.
    rt.setAnchors(anchor, anchor);
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return o;
}

ls::GameObject& stretched(ls::GameObject& parent, std::string name) {
    ls::GameObject& o = parent.engine().createObject(std::move(name), &parent);
    o.addComponent<ls::RectTransform>().stretch();
    return o;
}

ls::Image& fill(ls::GameObject& o, ls::Color color, float cornerRadius, bool shadow) {
    auto& image = o.addComponent<ls::Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    image.shadow = shadow;
    return image;
}

ls::Text& label(ls::GameObject& parent, std::string name, ls::Vec2 anchor, ls::Vec2 position, ls::Vec2 size,
                std::string text, float fontSize, ls::Color color, ls::TextAlign align, bool outline) {
    ls::GameObject& o = element(parent, std::move(name), anchor, position, size);
    auto& t = o.addComponent<ls::Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    t.bold = true;
    t.outline = outline;
    return t;
}

ls::Button& button(ls::GameObject& parent, std::string name, ls::Vec2 anchor, ls::Vec2 position,
                   ls::Vec2 size, std::string caption, ls::Color color, float cornerRadius, float fontSize) {
    ls::GameObject& o = element(parent, std::move(name), anchor, position, size);
    fill(o, color, cornerRadius, true);
    auto& b = o.addComponent<ls::Button>();
    // The caption is a child as large as the button and centred in it; an empty caption creates no
    // child at all, leaving room for the caller's own content.
    if (!caption.empty())
        label(o, "Label", kCentre, {0, 0}, size, std::move(caption), fontSize, ls::Color::white());
    return b;
}

ScreenFade& screenFade(ls::Scene& scene, const Preferences* preferences) {
    // Order 1000 draws the veil over canvases with lower orders, including those left at the
    // default 0.
    ls::GameObject& canvas = screenCanvas(scene, 1000);
    canvas.setName("FadeCanvas");
    ls::GameObject& veil = stretched(canvas, "Veil");
    auto& image = fill(veil, {0.9f, 0.95f, 1, 1}, 0, false);
    // The veil spans the whole screen, so as a raycast target it would catch presses meant for the
    // controls beneath.
    image.raycastTarget = false;
    auto& fade = canvas.addComponent<ScreenFade>();
    fade.veil = &image;
    fade.preferences = preferences;
    return fade;
}

}  // namespace game::ui
