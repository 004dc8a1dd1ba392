#pragma once
// Lays out every canvas for the current screen, turns this frame's touches into clicks, slider drags,
// toggle flips and scrolling, and delivers them (frame step 4). The backend reads the same layout
// to draw. The rules are written up in docs/ui.md.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace ls {

class Button;
class Canvas;
class Engine;
class GameObject;
class Image;
class RectTransform;
class ScrollView;
class Slider;
class Toggle;
struct Touch;

class UiSystem {
  public:
    explicit UiSystem(Engine& engine) : engine_(&engine) {}

    void processFrame();
    // Layout only (the backend may call it after a resize before drawing).
    void layout();

    // Hears the name of every handler a UI notification runs (for traces).
    void setHandlerObserver(std::function<void(const std::string&)> observer) {
        observer_ = std::move(observer);
    }
    const std::function<void(const std::string&)>& handlerObserver() const { return observer_; }

    // The interactable element (button, toggle or slider) that a press at `pixel` would hit, if any.
    // Measured on the objects as they are now (not the last frame's layout), so it is safe between
    // frames.
    GameObject* hitTest(Vec2 pixel) const;
    // Centre of an element on screen, in pixels (y up): where a finger would press it.
    Vec2 screenCenter(const GameObject& element) const;
    // Whether an element is on screen and can take a press there (active, inside its scroll view).
    bool reachable(const GameObject& element) const;

    // The first button, in hierarchy order, that is bound to `handler` and could take a press now.
    GameObject* shownButton(std::string_view handler) const;
    // Clicks a button as a press and release on it would (the handler observer hears it).
    void click(Button& button);

    // How far a finger may travel and still click; beyond it a press in a scroll view scrolls.
    float dragThreshold() const;
    // Screen-space canvases of the last layout(), back to front (sortingOrder, then hierarchy).
    // Valid until objects are destroyed (the end of the frame).
    std::vector<Canvas*> canvasesInDrawOrder() const;

    // Canvases register themselves while enabled and active, so a frame's layout visits only UI trees.
    void registerCanvas(Canvas& canvas);
    void unregisterCanvas(Canvas& canvas);

  private:
    // One laid-out object under a canvas, in hierarchy order (depth-first, parent first).
    struct Node {
        GameObject* object = nullptr;
        std::uint64_t id = 0;
        RectTransform* rect = nullptr;
        Image* image = nullptr;
        ScrollView* scroll = nullptr;
        Button* button = nullptr;
        Toggle* toggle = nullptr;
        Slider* slider = nullptr;
        Rect canvasRect{}, screenRect{}, clip{};
        float appliedOffset = 0;  // scroll views: the offset their content was placed with
        int parent = -1;
        int canvas = -1;
        int end = 0;  // one past the last node of this subtree
        bool clipped = false;
        bool raycast = false;
        bool underWidget = false;
    };
    struct CanvasEntry {
        Canvas* canvas = nullptr;
        float scale = 1;
        bool world = false;
        int first = 0, end = 0;  // node range
    };
    struct Layout {
        std::vector<Node> nodes;
        std::vector<CanvasEntry> canvases;
        std::vector<int> drawOrder;  // indices into canvases, back to front
    };
    struct Hit {
        int target = -1;        // topmost raycast target
        int interactable = -1;  // the enabled, interactable widget it presses
        int scroll = -1;        // the scroll view a drag from here moves
    };
    enum class Widget { None, Button, Toggle, Slider };
    struct Capture {
        int finger = 0;
        std::uint64_t target = 0;  // object ids: handlers may destroy objects between frames
        Widget kind = Widget::None;
        std::uint64_t scroll = 0;
        Vec2 start, last;
        float travel = 0;
        bool scrolling = false;
        bool over = false;
    };

    struct Placement {
        Rect screenRect{}, clip{};
        bool clipped = false;
        bool onScreenCanvas = false;
    };

    void build(Layout& out, bool apply, bool includeWorld) const;
    Placement place(const GameObject& element) const;
    void layoutCanvas(Layout& out, GameObject& root, Canvas& canvas, bool apply) const;
    void layoutTree(Layout& out, GameObject& o, const Rect& parentRect, int parent, int canvas,
                    bool apply) const;
    static Hit hitAt(const Layout& layout, Vec2 pixel);
    static int findNode(const Layout& layout, std::uint64_t id);

    void ensureLayout();
    void handleTouch(const Touch& touch);
    void moveCapture(Capture& capture, Vec2 pos);
    void dragSlider(const Capture& capture, Vec2 pos);
    void release(const Capture& capture);
    void scrollBy(std::uint64_t scrollObject, float pixels);
    void click(int node);
    void refreshPressedLooks();
    GameObject* findLive(std::uint64_t id) const;

    Engine* engine_;
    std::function<void(const std::string&)> observer_;
    Layout layout_;
    bool dirty_ = true;  // a handler ran or a scroll moved since layout_ was made
    std::vector<Canvas*> canvases_;
    std::vector<Capture> captures_;
    std::vector<std::uint64_t> pressedButtons_;
};

}  // namespace ls
