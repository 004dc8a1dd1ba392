/*
 * Lays out canvases as a flat list of nodes, hit tests points against it and turns touches and
 * wheel input into clicks, slider drags and scrolling. Each root canvas is walked depth first, so
 * a parent precedes its children and a subtree is the index range from a node to its end.
 * Scrolling, slider changes and clicks set dirty_, and ensureLayout rebuilds before the next hit
 * test. A rebuild renumbers the nodes, so captures hold object ids instead of indices. hitTest and
 * place work on a private layout and leave the components' rectangles alone.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"

namespace ls {

namespace {

Rect scaled(const Rect& r, float s) {
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// Rectangles that do not overlap give a zero width or height, never a negative one; inside then
// rejects every point.
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Rect::contains is inclusive; an empty clip must not let its edge through.
bool inside(const Rect& r, Vec2 p) {
    return r.width > 0 && r.height > 0 && r.contains(p);
}

// "Scale with screen size": blend the width and height ratios logarithmically, so a canvas matched
// halfway between them shrinks as much on a wide screen as it grows on a tall one.
float scaleFor(Vec2 screen, Vec2 reference, float match) {
    // The logarithms need positive ratios, so an unknown size leaves the canvas unscaled.
    // Otherwise, a 1600x600 screen with an 800x600 reference gives lw 1 and lh 0: match 0 scales
    // by 2, match 1 by 1, and match 0.5 by about 1.41.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    const float lw = std::log2(screen.x / reference.x);
    const float lh = std::log2(screen.y / reference.y);
    return std::pow(2.0f, lw + (lh - lw) * clamp01(match));
}

bool isCanvasRoot(const GameObject& o, Canvas*& canvas) {
    canvas = o.getComponent<Canvas>();
    if (!canvas || !canvas->enabled()) return false;
    // A canvas under another enabled canvas is laid out within the outer one's tree; treating it
    // as a root too would place its objects twice.
    for (GameObject* p = o.parent(); p; p = p->parent())
        if (auto* outer = p->getComponent<Canvas>(); outer && outer->enabled()) return false;
    return true;
}

// The canvas object's own rectangle: the screen's safe area in canvas units, or (world space) its
// RectTransform's size centred on its pivot.
Rect rootRectOf(const GameObject& root, const Canvas& canvas, Vec2 screen, float scale) {
    if (canvas.renderMode == Canvas::RenderMode::ScreenSpace)
        return {0, 0, screen.x / scale, screen.y / scale};
    auto* rt = root.getComponent<RectTransform>();
    if (!rt) return {};
    // The pivot lands on the origin: a 4x2 canvas with pivot (0.5, 0.5) starts at (-2, -1).
    return {-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x, rt->sizeDelta.y};
}

float canvasScale(const Canvas& canvas, Vec2 screen) {
    if (canvas.renderMode == Canvas::RenderMode::WorldSpace) return 1;
    if (canvas.screenMatch == Canvas::ScreenMatch::Expand) {
        const Vec2 r = canvas.referenceResolution;
        if (screen.x <= 0 || screen.y <= 0 || r.x <= 0 || r.y <= 0) return 1;
        // The smaller ratio keeps the whole reference area on screen: 1600x600 against 800x600
        // gives min(2, 1) = 1 and leaves spare width.
        return std::min(screen.x / r.x, screen.y / r.y);
    }
    return scaleFor(screen, canvas.referenceResolution, canvas.matchWidthOrHeight);
}

template <class T>
T* enabledOrNull(T* c) {
    return c && c->enabled() ? c : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout

void UiSystem::layout() {
    build(layout_, true, true);
    dirty_ = false;
}

void UiSystem::registerCanvas(Canvas& canvas) {
    // A second registration of the same canvas is ignored, so build meets it once.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UiSystem::unregisterCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

void UiSystem::ensureLayout() {
    if (dirty_) {
        build(layout_, true, false);  // world-space canvases take no presses
        dirty_ = false;
    }
}

// Fills out from scratch. With apply, canvas scales, element rectangles and clamped scroll offsets
// are written back to the components; without it they stay in out, and the components keep what
// the last applied layout wrote.
void UiSystem::build(Layout& out, bool apply, bool includeWorld) const {
    out.nodes.clear();
    out.canvases.clear();
    out.drawOrder.clear();
    // Hierarchy order keeps the layout (and so the draw and hit order) independent of registration.
    engine_->refreshOrder();
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_) {
        GameObject& o = c->gameObject();
        if (c->destroyed() || !c->isActiveAndEnabled() || o.destroyed()) continue;
        if (!includeWorld && c->renderMode == Canvas::RenderMode::WorldSpace) continue;
        Canvas* canvas = nullptr;
        // Comparing with the canvas that getComponent returns keeps two Canvas components on one
        // object from both becoming roots of the same tree.
        if (isCanvasRoot(o, canvas) && canvas == c) roots.push_back(c);
    }
    std::sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        return a->gameObject().hierarchyIndex() < b->gameObject().hierarchyIndex();
    });
    for (Canvas* c : roots) layoutCanvas(out, c->gameObject(), *c, apply);
    for (int i = 0; i < int(out.canvases.size()); ++i)
        if (!out.canvases[i].world) out.drawOrder.push_back(i);
    // The sort must be stable: out.canvases is in hierarchy order, and canvases with equal
    // sortingOrder keep it. World-space canvases are not in this list, so hitAt does not see them.
    std::stable_sort(out.drawOrder.begin(), out.drawOrder.end(), [&](int a, int b) {
        return out.canvases[a].canvas->sortingOrder < out.canvases[b].canvas->sortingOrder;
    });
    if (!apply) return;
    for (auto& ce : out.canvases) ce.canvas->scaleFactor_ = ce.scale;
    for (auto& n : out.nodes) {
        if (!n.rect) continue;
        n.rect->canvasRect_ = n.canvasRect;
        n.rect->screenRect_ = n.screenRect;
    }
}

void UiSystem::layoutCanvas(Layout& out, GameObject& root, Canvas& canvas, bool apply) const {
    // Screen canvases lay out below the screen's unsafe top (a notch); y counts up from the bottom, so
    // the safe area starts at the same origin.
    const Input& input = engine_->input();
    // At least 1, so an unsafe top as tall as the screen cannot give a zero or negative height.
    const Vec2 screen{input.screenSize().x, std::max(1.0f, input.screenSize().y - input.safeAreaTop())};
    CanvasEntry entry;
    entry.canvas = &canvas;
    entry.world = canvas.renderMode == Canvas::RenderMode::WorldSpace;
    entry.scale = canvasScale(canvas, screen);
    entry.first = int(out.nodes.size());
    const int index = int(out.canvases.size());
    out.canvases.push_back(entry);
    layoutTree(out, root, rootRectOf(root, canvas, screen, entry.scale), -1, index, apply);
    // The vector holds a copy of entry, so the end is written to that copy once the walk has
    // appended the whole tree.
    out.canvases[index].end = int(out.nodes.size());
}

// Appends o and its active descendants to out.nodes, handing each child this object's rectangle as
// its parent rectangle. After the children are placed, a scroll view measures its content, clamps
// its offset and shifts the content if the clamp changed it. The canvas root has parent -1 and
// takes parentRect as its own rectangle.
void UiSystem::layoutTree(Layout& out, GameObject& o, const Rect& parentRect, int parent, int canvas,
                          bool apply) const {
    Node n;
    n.object = &o;
    n.id = o.id();
    n.parent = parent;
    n.canvas = canvas;
    for (auto& c : o.components()) {
        if (c->destroyed()) continue;
        Component* p = c.get();
        // The first component of each role wins. Images, widgets and scroll views count only while
        // enabled, but a RectTransform is taken regardless. The static_casts rely on uiRole, so a
        // class may report one of these roles only if it is that type.
        switch (p->uiRole()) {
            case kUiRect:
                n.rect = n.rect ? n.rect : static_cast<RectTransform*>(p);
                break;
            case kUiImage:
                n.image = n.image ? n.image : enabledOrNull(static_cast<Image*>(p));
                break;
            case kUiButton:
                n.button = n.button ? n.button : enabledOrNull(static_cast<Button*>(p));
                break;
            case kUiToggle:
                n.toggle = n.toggle ? n.toggle : enabledOrNull(static_cast<Toggle*>(p));
                break;
            case kUiSlider:
                n.slider = n.slider ? n.slider : enabledOrNull(static_cast<Slider*>(p));
                break;
            case kUiScroll:
                n.scroll = n.scroll ? n.scroll : enabledOrNull(static_cast<ScrollView*>(p));
                break;
            default:
                break;
        }
    }

    Rect r = parentRect;
    if (parent >= 0) {
        if (n.rect) r = n.rect->rectIn(parentRect);
        // The content may sit several levels below its scroll view, so all ancestors are searched.
        // Only the content object itself is shifted; its descendants move with it through their
        // parent rectangle.
        for (int s = parent; s >= 0; s = out.nodes[s].parent) {
            const Node& sn = out.nodes[s];
            if (sn.scroll && sn.scroll->content == &o) {
                r.y += sn.appliedOffset;  // content moves up as the view scrolls down
                break;
            }
        }
        const Node& p = out.nodes[parent];
        // Passed down to every descendant, so a label or icon inside a button takes the press and
        // hitAt can climb from it to the button.
        n.underWidget = p.underWidget || p.button || p.toggle || p.slider;
        // A scroll view clips its children, not itself. Nested viewports intersect, so an element
        // shows only where all the viewports above it overlap.
        if (p.scroll) {
            n.clipped = true;
            n.clip = p.clipped ? intersect(p.clip, p.screenRect) : p.screenRect;
        } else {
            n.clipped = p.clipped;
            n.clip = p.clip;
        }
    }
    const CanvasEntry& ce = out.canvases[canvas];
    n.canvasRect = r;
    n.screenRect = ce.world ? Rect{} : scaled(r, ce.scale);
    n.raycast = (n.image && n.image->raycastTarget) || n.button || n.toggle || n.slider || n.underWidget;
    // The children are placed with this offset, which is not yet clamped; the correction at the
    // end needs to know what was used.
    if (n.scroll) n.appliedOffset = n.scroll->scrollOffset();

    // Kept as an index because the recursion grows out.nodes, and a reallocation would leave a
    // reference to this node dangling.
    const int index = int(out.nodes.size());
    out.nodes.push_back(n);
    for (Transform* child : o.transform().children()) {
        GameObject& co = child->gameObject();
        if (co.activeInHierarchy() && !co.destroyed()) layoutTree(out, co, r, index, canvas, apply);
    }
    out.nodes[index].end = int(out.nodes.size());
    if (!out.nodes[index].scroll) return;

    // The scroll range comes from how far the content's elements reach below the viewport's top,
    // measured as if unscrolled. Elements of a nested scroll view's content are that view's business.
    Node& v = out.nodes[index];
    // y counts up, so the top edge is y plus height and content extends toward smaller y.
    const float top = v.canvasRect.y + v.canvasRect.height;
    int content = -1;
    for (int k = index + 1; k < v.end; ++k)
        if (out.nodes[k].object == v.scroll->content) {
            content = k;
            break;
        }
    float height = 0;
    if (content >= 0) {
        // Starts after the content object, whose own rectangle does not count. A nested scroll
        // view is measured itself, then its subtree is skipped.
        for (int k = content + 1; k < out.nodes[content].end;) {
            const Node& e = out.nodes[k];
            // Subtracting the applied offset undoes the scroll: with top 500, offset 50 and an
            // element now at y 150, its unscrolled bottom is 100 and the height becomes 400.
            if (e.rect) height = std::max(height, top - (e.canvasRect.y - v.appliedOffset));
            k = e.scroll ? e.end : k + 1;
        }
    }
    // A height of 400 in a viewport 300 high allows offsets from 0 to 100; content that fits gives
    // 0 and cannot scroll.
    const float maxOffset = std::max(0.0f, height - v.canvasRect.height);
    const float offset = std::clamp(v.appliedOffset, 0.0f, maxOffset);
    if (apply) {
        v.scroll->contentHeight_ = height;
        v.scroll->offset_ = offset;
    }
    if (offset == v.appliedOffset || content < 0) {
        v.appliedOffset = offset;
        return;
    }
    // Placed with an offset out of range: move the content subtree into range and re-derive the
    // clip rectangles that depend on viewports inside it.
    const float delta = offset - v.appliedOffset;
    v.appliedOffset = offset;
    const int contentEnd = out.nodes[content].end;
    // Shifting the placed nodes avoids a second walk. If content placed at offset 100 now allows
    // only 40, delta is -60: each node drops 60 canvas units, or 120 pixels at scale 2.
    for (int k = content; k < contentEnd; ++k) {
        Node& e = out.nodes[k];
        e.canvasRect.y += delta;
        if (!ce.world) e.screenRect.y += delta * ce.scale;
    }
    // Parents precede children here, so p.clip is already corrected when a child reads it. The
    // content node keeps its clip, since nothing above it moved.
    for (int k = content + 1; k < contentEnd; ++k) {
        Node& e = out.nodes[k];
        const Node& p = out.nodes[e.parent];
        if (p.scroll)
            e.clip = p.clipped ? intersect(p.clip, p.screenRect) : p.screenRect;
        else
            e.clip = p.clip;
    }
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    // Read from the last layout as it stands, without a rebuild, and without world-space canvases.
    std::vector<Canvas*> out;
    for (int i : layout_.drawOrder) out.push_back(layout_.canvases[i].canvas);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Hit testing

UiSystem::Hit UiSystem::hitAt(const Layout& layout, Vec2 pixel) {
    Hit hit;
    auto visible = [&](const Node& n) {
        return n.screenRect.contains(pixel) && (!n.clipped || inside(n.clip, pixel));
    };
    // Both loops run backwards, because later canvases and later nodes lie on top; the first match
    // is therefore the topmost.
    for (auto d = layout.drawOrder.rbegin(); d != layout.drawOrder.rend() && hit.target < 0; ++d) {
        const CanvasEntry& ce = layout.canvases[*d];
        for (int k = ce.end - 1; k >= ce.first; --k)
            if (layout.nodes[k].raycast && visible(layout.nodes[k])) {
                hit.target = k;
                break;
            }
    }
    if (hit.target < 0) {
        // Nothing takes the press, but a bare scroll view under it still scrolls.
        for (auto d = layout.drawOrder.rbegin(); d != layout.drawOrder.rend() && hit.scroll < 0; ++d) {
            const CanvasEntry& ce = layout.canvases[*d];
            for (int k = ce.end - 1; k >= ce.first; --k)
                if (layout.nodes[k].scroll && visible(layout.nodes[k])) {
                    hit.scroll = k;
                    break;
                }
        }
        return hit;
    }
    // The nearest widget above the target takes the press; a non-interactable one (or none: a plain
    // panel) swallows it.
    for (int k = hit.target; k >= 0; k = layout.nodes[k].parent) {
        const Node& n = layout.nodes[k];
        if (n.button || n.toggle || n.slider) {
            // When one object holds several widgets, the button goes before the toggle and the
            // toggle before the slider; handleTouch and click follow the same order.
            const bool on = n.button   ? n.button->interactable
                            : n.toggle ? n.toggle->interactable
                                       : n.slider->interactable;
            if (on) hit.interactable = k;
            break;
        }
    }
    // Searched apart from the widget, so a press on a list's button can still turn into a scroll,
    // even when that button is not interactable.
    for (int k = hit.target; k >= 0; k = layout.nodes[k].parent)
        if (layout.nodes[k].scroll) {
            hit.scroll = k;
            break;
        }
    return hit;
}

int UiSystem::findNode(const Layout& layout, std::uint64_t id) {
    // Captures use id 0 for no object, so it must not match a node.
    if (id == 0) return -1;
    for (int k = 0; k < int(layout.nodes.size()); ++k)
        if (layout.nodes[k].id == id) return k;
    return -1;
}

GameObject* UiSystem::hitTest(Vec2 pixel) const {
    // A fresh, read-only layout: callers ask between frames too, after destroyed objects are gone.
    Layout fresh;
    build(fresh, false, false);
    Hit hit = hitAt(fresh, pixel);
    // Null also when a panel or a non-interactable widget on top swallows the press, even if a
    // live button lies beneath it.
    return hit.interactable >= 0 ? fresh.nodes[hit.interactable].object : nullptr;
}

UiSystem::Placement UiSystem::place(const GameObject& element) const {
    Placement out;
    if (!element.activeInHierarchy() || element.destroyed()) return out;
    const GameObject* root = nullptr;
    Canvas* canvas = nullptr;
    // There is no break: the outermost enabled canvas wins, which is the one isCanvasRoot accepts.
    for (const GameObject* p = &element; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) {
            root = p;
            canvas = c;
        }
    if (!canvas || canvas->renderMode != Canvas::RenderMode::ScreenSpace) return out;
    // The element's canvas laid out afresh by the frame's own walk; read-only (apply = false).
    Layout fresh;
    layoutCanvas(fresh, const_cast<GameObject&>(*root), *canvas, false);
    const int k = findNode(fresh, element.id());
    if (k < 0) return out;
    const Node& n = fresh.nodes[k];
    out.screenRect = n.screenRect;
    out.clip = n.clip;
    out.clipped = n.clipped;
    out.onScreenCanvas = true;
    return out;
}

Vec2 UiSystem::screenCenter(const GameObject& element) const {
    return place(element).screenRect.center();
}

// Judges the element's centre only: it must be on the screen, inside the clip and part of an
// interactable widget. Elements lying over it are not considered; hitTest does that.
bool UiSystem::reachable(const GameObject& element) const {
    const Placement p = place(element);
    if (!p.onScreenCanvas || p.screenRect.width <= 0 || p.screenRect.height <= 0) return false;
    const Vec2 c = p.screenRect.center();
    const Vec2 screen = engine_->input().screenSize();
    if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return false;
    if (p.clipped && !inside(p.clip, c)) return false;
    // The nearest enabled widget decides, as in hitAt, so a label inside a non-interactable button
    // is not reachable.
    for (const GameObject* o = &element; o; o = o->parent()) {
        if (auto* b = enabledOrNull(o->getComponent<Button>())) return b->interactable;
        if (auto* t = enabledOrNull(o->getComponent<Toggle>())) return t->interactable;
        if (auto* s = enabledOrNull(o->getComponent<Slider>())) return s->interactable;
    }
    return false;
}

GameObject* UiSystem::shownButton(std::string_view handler) const {
    GameObject* found = nullptr;
    engine_->forEachActive([&](GameObject& o) {
        // Once a button is found the rest are passed over, so the first match in the engine's
        // order is returned.
        if (found) return;
        auto* b = o.getComponent<Button>();
        if (!b || !b->interactable || !b->isActiveAndEnabled()) return;
        const auto names = b->onClick.handlerNames();
        if (std::find(names.begin(), names.end(), handler) == names.end()) return;
        // Tested last because it lays out the whole canvas for each call.
        if (reachable(o)) found = &o;
    });
    return found;
}

// Runs the handlers without looking at interactable or position; those checks are left to the
// caller.
void UiSystem::click(Button& button) {
    button.onClick.invoke(observer_);
}

// ---------------------------------------------------------------------------------------------
// Events

float UiSystem::dragThreshold() const {
    // A quarter of an inch, but at least 8 pixels: 160 dpi gives 40, and a dpi of 0 gives 8.
    return std::max(8.0f, 0.25f * engine_->input().dpi());
}

// Handles one frame of input: touches, then the wheel, then captures whose finger vanished. Button
// looks come last because they depend on the captures that remain.
void UiSystem::processFrame() {
    const std::vector<Touch> touches = engine_->input().touches();  // handlers may inject input
    // Layout serves hit testing here; with no finger down, none held and no wheel there is nothing
    // to hit, and the backend lays out for itself before drawing.
    if (touches.empty() && captures_.empty() && engine_->input().scrollLines() == 0 &&
        pressedButtons_.empty()) {
        // Marked dirty even so, or a later ensureLayout would keep old rectangles. The
        // pressedButtons_ test above grants one more pass after the last finger lifts, so a button
        // can lose its pressed look.
        dirty_ = true;
        return;
    }
    // Elements may have moved since the last frame, so hit testing starts from a new layout.
    dirty_ = true;
    ensureLayout();
    for (const Touch& t : touches) {
        // The previous touch may have scrolled or run a handler, leaving the layout dirty.
        ensureLayout();
        handleTouch(t);
    }

    const Input& input = engine_->input();
    if (input.scrollLines() != 0) {
        ensureLayout();
        const Hit hit = hitAt(layout_, input.scrollPosition());
        if (hit.scroll >= 0) {
            ScrollView& sv = *layout_.nodes[hit.scroll].scroll;
            // Positive lines roll the wheel away from the user: the view moves toward the top.
            sv.setScrollOffset(sv.scrollOffset() - input.scrollLines() * sv.wheelStep);
            // The rebuild places the content at the new offset and clamps it to the scroll range.
            dirty_ = true;
        }
    }

    // A finger the input no longer reports (dropped by the platform) lets go without a click.
    std::vector<Capture> lost;
    std::erase_if(captures_, [&](const Capture& c) {
        const bool gone = std::none_of(touches.begin(), touches.end(),
                                       [&](const Touch& t) { return t.fingerId == c.finger; });
        if (gone) lost.push_back(c);
        return gone;
    });
    for (auto& c : lost) release(c);

    // With a clean layout, findLive can answer from the nodes instead of walking the engine's
    // objects.
    ensureLayout();
    refreshPressedLooks();
}

// Follows one finger: Began creates its capture, later phases move it, and Ended or Canceled
// removes it. A click follows only if the finger ends on the button or toggle it pressed, without
// scrolling or straying too far.
void UiSystem::handleTouch(const Touch& touch) {
    auto find = [&] {
        return std::find_if(captures_.begin(), captures_.end(),
                            [&](const Capture& c) { return c.finger == touch.fingerId; });
    };
    auto it = find();
    if (touch.phase == TouchPhase::Began) {
        // A new press from a finger that still holds a capture replaces the old one, so find has a
        // single match per finger.
        if (it != captures_.end()) {
            const Capture old = *it;
            captures_.erase(it);
            release(old);
            ensureLayout();
        }
        const Hit hit = hitAt(layout_, touch.position);
        Capture c;
        c.finger = touch.fingerId;
        c.start = c.last = touch.position;
        if (hit.interactable >= 0) {
            const Node& n = layout_.nodes[hit.interactable];
            c.target = n.id;
            c.kind = n.button ? Widget::Button : n.toggle ? Widget::Toggle : Widget::Slider;
            c.over = true;
            if (n.slider) n.slider->dragging_ = true;
        }
        if (hit.scroll >= 0) c.scroll = layout_.nodes[hit.scroll].id;
        captures_.push_back(c);
        // A slider jumps to the finger as soon as it is pressed. The local c is passed, not the
        // stored one, because the handler may change captures_.
        if (c.kind == Widget::Slider) dragSlider(c, touch.position);
        return;
    }
    // Without a capture from Began there is nothing to move or release.
    if (it == captures_.end()) return;

    moveCapture(*it, touch.position);
    if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) return;

    it = find();  // handlers ran in between
    if (it == captures_.end()) return;
    const Capture c = *it;
    captures_.erase(it);
    release(c);
    // travel is the farthest distance from the start, so a finger that strays past the threshold
    // and returns does not click. A slider has already taken its value in moveCapture.
    if (touch.phase == TouchPhase::Canceled || c.scrolling || c.travel > dragThreshold() || c.target == 0 ||
        c.kind == Widget::Slider)
        return;
    ensureLayout();
    const Hit hit = hitAt(layout_, touch.position);
    // The pressed widget must still be the topmost one under the finger. Ids are compared because
    // the layout may have been rebuilt since the press.
    if (hit.interactable >= 0 && layout_.nodes[hit.interactable].id == c.target) click(hit.interactable);
}

void UiSystem::moveCapture(Capture& c, Vec2 pos) {
    c.travel = std::max(c.travel, (pos - c.start).length());
    float dy = 0;
    // A slider keeps its finger: vertical wobble while sliding must not scroll the list it sits in.
    if (!c.scrolling && c.scroll != 0 && c.kind != Widget::Slider &&
        std::fabs(pos.y - c.start.y) > dragThreshold()) {
        // Stays set for the rest of this capture, so the press can no longer become a click, and
        // over is dropped to end the pressed look.
        c.scrolling = true;
        c.over = false;
        dy = pos.y - c.start.y;  // follow the finger from where it went down
    } else if (c.scrolling) {
        // With a threshold of 40 pixels, moving from y 100 to 150 scrolls by 50 at once, and going
        // on to 155 adds 5.
        dy = pos.y - c.last.y;
    }
    c.last = pos;
    if (dy != 0) scrollBy(c.scroll, dy);
    if (c.kind == Widget::Slider) {
        // c refers into captures_, which a handler may change, so c must not be used after this
        // call.
        const Capture copy = c;  // its handler may run
        dragSlider(copy, pos);
        return;
    }
    if (c.target != 0 && !c.scrolling) {
        ensureLayout();
        const Hit hit = hitAt(layout_, pos);
        // Drives the pressed look: sliding off the button clears it and sliding back restores it.
        c.over = hit.interactable >= 0 && layout_.nodes[hit.interactable].id == c.target;
    }
}

void UiSystem::scrollBy(std::uint64_t scrollObject, float pixels) {
    ensureLayout();
    const int k = findNode(layout_, scrollObject);
    // The view may have been removed or disabled since the press; the drag then scrolls nothing.
    if (k < 0 || !layout_.nodes[k].scroll) return;
    ScrollView& sv = *layout_.nodes[k].scroll;
    // Screen pixels become canvas units: 30 pixels at scale 1.5 are 20 units. An upward drag
    // raises the offset, which moves the content up with the finger.
    sv.setScrollOffset(sv.scrollOffset() + pixels / layout_.canvases[layout_.nodes[k].canvas].scale);
    dirty_ = true;
}

void UiSystem::dragSlider(const Capture& c, Vec2 pos) {
    ensureLayout();
    const int k = findNode(layout_, c.target);
    if (k < 0 || !layout_.nodes[k].slider) return;
    Slider& s = *layout_.nodes[k].slider;
    // The negated comparison also rejects NaN limits, and std::clamp below needs minValue not to
    // exceed maxValue.
    if (!s.interactable || !(s.minValue <= s.maxValue)) return;
    const Rect& r = layout_.nodes[k].screenRect;
    // For a slider at x 100, 200 wide and ranging from 0 to 10, a finger at x 150 gives t 0.25 and
    // v 2.5. Positions past either end stop at that end.
    const float t = r.width > 0 ? clamp01((pos.x - r.x) / r.width) : 0;
    // Clamped again because rounding in the interpolation could step just past a limit.
    const float v = std::clamp(s.minValue + (s.maxValue - s.minValue) * t, s.minValue, s.maxValue);
    if (v == s.value()) return;
    // Stored silently because the invoke below notifies through this system's own observer;
    // setValue would run the handlers a second time.
    s.setValueWithoutNotify(v);
    dirty_ = true;
    s.onValueChanged.invoke(observer_);
}

void UiSystem::click(int node) {
    const Node& n = layout_.nodes[node];
    dirty_ = true;  // the handler may change anything, the layout included
    if (n.button) {
        n.button->onClick.invoke(observer_);
    } else if (n.toggle) {
        // Flipped before the handlers run, so they read the new state, and silently, so they run
        // once.
        n.toggle->setIsOnWithoutNotify(!n.toggle->isOn());
        n.toggle->onValueChanged.invoke(observer_);
    }
}

GameObject* UiSystem::findLive(std::uint64_t id) const {
    // Node pointers are used only while the layout is clean. The walk below can also find an
    // object that the layout leaves out.
    if (int k = findNode(layout_, id); k >= 0 && !dirty_) return layout_.nodes[k].object;
    GameObject* found = nullptr;
    engine_->forEachObject([&](GameObject& o) {
        if (!found && o.id() == id) found = &o;
    });
    return found;
}

void UiSystem::release(const Capture& c) {
    if (c.kind != Widget::Slider) return;  // buttons' looks are settled in refreshPressedLooks
    // Looked up by id, since the slider's object may be gone by now. getComponent is used rather
    // than the node's slider, which is null for a disabled one.
    if (GameObject* o = findLive(c.target))
        if (auto* s = o->getComponent<Slider>()) s->dragging_ = false;
}

// Visits the buttons pressed after the last pass together with those held now, so one whose finger
// has left is set back to unpressed. Ids that no longer lead to a button drop out of the list.
void UiSystem::refreshPressedLooks() {
    std::vector<std::uint64_t> ids = pressedButtons_;
    for (auto& c : captures_)
        if (c.kind == Widget::Button && std::find(ids.begin(), ids.end(), c.target) == ids.end())
            ids.push_back(c.target);
    pressedButtons_.clear();
    for (std::uint64_t id : ids) {
        GameObject* o = findLive(id);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        if (!b) continue;
        // One finger over the button is enough: when two hold it, lifting or sliding off with one
        // keeps it pressed.
        b->pressed_ = std::any_of(captures_.begin(), captures_.end(),
                                  [&](const Capture& c) { return c.target == id && c.over && !c.scrolling; });
        if (b->pressed_) pressedButtons_.push_back(id);
    }
}

}  // namespace ls
