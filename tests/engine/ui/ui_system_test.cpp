// Layout of canvases and the touch events the UI system turns into clicks, drags and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

using namespace ls;

namespace {

// Injects touches and wheel turns into a whole engine, runs frames, and checks the rectangles,
// pressed states, clicks and scroll offsets that come out. The input calls alone are not enough: a
// frame has to run before their effect is checked. Handlers and updates append to this one list,
// so it shows their order across objects; being global, it is cleared in the fixture's SetUp so
// that no test sees entries of the one before.
std::vector<std::string> g_trace;

class Counter : public Behaviour<Counter> {
  public:
    void onClick() {
        ++clicks;
        g_trace.push_back(gameObject().name() + ".click");
    }
    // Counts without tracing, so value changes never show up in order checks on the trace.
    void onChange() { ++changes; }
    int clicks = 0;
    int changes = 0;
};

// Leaves one mark per frame in the trace, against which the place of a click within the frame can
// be read.
class UpdateProbe : public Behaviour<UpdateProbe> {
  public:
    void update() override { g_trace.push_back("update"); }
};

// Destroys its own object and switches another one off when clicked.
class Destroyer : public Behaviour<Destroyer> {
  public:
    // The trace entry comes first because the object may not be relied on once destroy() has been
    // called from its own handler.
    void onClick() {
        g_trace.push_back("destroyer.click");
        engine().destroy(gameObject());
        if (other) other->setActive(false);
    }
    GameObject* other = nullptr;
};

// The tolerance absorbs float rounding from scales such as 0.9682458, which do not divide evenly.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// Gives each test a fresh engine with a 720x1280 screen and one root canvas. At that size the
// canvas scale is 1, so tests can use the same numbers for canvas units and touch pixels until
// they change the screen. The raw pointers refer to objects the engine holds.
class UiSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_trace.clear();
        engine.log().setEchoToStderr(false);
        engine.input().setScreenSize({720, 1280});
        root = &engine.createObject("Canvas");
        root->addComponent<RectTransform>();
        canvas = &root->addComponent<Canvas>();
    }

    // An element placed by its lower-left corner in its parent's rectangle.
    GameObject& element(std::string name, GameObject* parent, Rect r) {
        GameObject& o = engine.createObject(std::move(name), parent ? parent : root);
        auto& rt = o.addComponent<RectTransform>();
        // With both anchors and the pivot at the parent's lower-left corner, the anchored position
        // is the element's own corner and sizeDelta is its full size, so r can be copied over
        // unchanged.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        return o;
    }
    Counter& button(std::string name, GameObject* parent, Rect r) {
        GameObject& o = element(std::move(name), parent, r);
        o.addComponent<Image>();
        auto& counter = o.addComponent<Counter>();
        // The string is the name a handler observer receives when this binding fires; tests
        // compare against it exactly.
        o.addComponent<Button>().onClick.bind<&Counter::onClick>(counter, "Counter.onClick");
        return counter;
    }
    Vec2 centerOf(const GameObject& o) { return engine.ui().screenCenter(o); }

    // Runs a frame after its one event, as move() and up() do. Events that must fall in the same
    // frame have to go to engine.input() directly.
    void down(Vec2 p, int finger = 0) {
        engine.input().touchDown(finger, p);
        engine.runFrame(1.0 / 60);
    }
    void move(Vec2 p, int finger = 0) {
        engine.input().touchMove(finger, p);
        engine.runFrame(1.0 / 60);
    }
    void up(Vec2 p, int finger = 0) {
        engine.input().touchUp(finger, p);
        engine.runFrame(1.0 / 60);
    }
    void tap(Vec2 p) {
        down(p);
        up(p);
    }

    Engine engine;
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Layout

struct ScreenCase {
    Vec2 screen;
    float match;  // < 0: the canvas expands
    float scale;
    float safeTop = 0;
};

TEST_F(UiSystemTest, LayoutFollowsAnchorsPivotAndSizeAtEachScreenSize) {
    // The halfway match blends the two ratios by multiplying, not averaging: 1280/720 times
    // 720/1280 is 1, and below the 80 notch the ratios 1 and 1200/1280 give the square root of
    // 0.9375, 0.9682458. Expanding takes the smaller ratio: 1080/720 = 1.5 against 2400/1280 =
    // 1.875 gives 1.5.
    const ScreenCase cases[] = {
        {{720, 1280}, 0.5f, 1.0f},            // the reference portrait phone
        {{1280, 720}, 0.5f, 1.0f},            // landscape: width and height ratios cancel out
        {{1280, 720}, 1.0f, 720.0f / 1280},   // landscape matched by height
        {{1280, 720}, 0.0f, 1280.0f / 720},   // landscape matched by width
        {{1440, 2560}, 0.5f, 2.0f},           // a denser portrait screen
        {{1080, 2400}, -1, 1.5f},             // a tall phone expands: the full reference width, taller
        {{1280, 720}, -1, 720.0f / 1280},     // landscape expands: the full reference height, wider
        {{1080, 2400}, -1, 1.5f, 120},        // a notch: laid out in the 1080x2280 below it
        {{720, 1280}, 0.5f, 0.9682458f, 80},  // matched halfway to the 720x1200 below the notch
    };
    // Top-left corner, 20 in and 30 down.
    auto& corner = engine.createObject("corner", root).addComponent<RectTransform>();
    // Anchor and pivot share the top-left corner and y grows upward, so -30 moves the element
    // down: its top is at h - 30 and its lower edge at h - 130.
    corner.setAnchors({0, 1}, {0, 1});
    corner.pivot = {0, 1};
    corner.anchoredPosition = {20, -30};
    corner.sizeDelta = {200, 100};
    // A bar stretched across the bottom with 20 of margin on each side.
    GameObject& barObject = engine.createObject("bar", root);
    auto& bar = barObject.addComponent<RectTransform>();
    bar.setAnchors({0, 0}, {1, 0});
    bar.pivot = {0.5f, 0};
    bar.anchoredPosition = {0, 10};
    // On the stretched axis sizeDelta is added to the span between the anchors, giving w - 40; the
    // centred pivot splits the missing 40 into 20 on each side. On y the anchors coincide, so 120
    // is the height itself.
    bar.sizeDelta = {-40, 120};
    // Hangs from the bar's centre by its top-right corner.
    auto& badge = engine.createObject("badge", &barObject).addComponent<RectTransform>();
    // The anchors keep their default at the parent's centre. The bar spans y 10 to 130, so its
    // centre is (w / 2, 70), and a 50x50 box hung there by its top-right corner starts at (w / 2 -
    // 50, 20).
    badge.pivot = {1, 1};
    badge.sizeDelta = {50, 50};
    // A plain object passes the bar's rectangle through to its stretched child.
    GameObject& group = engine.createObject("group", &barObject);
    auto& fill = engine.createObject("fill", &group).addComponent<RectTransform>();
    fill.stretch();

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.screen.x << "x" << c.screen.y << " match " << c.match << " notch " << c.safeTop);
        engine.input().setScreenSize(c.screen);
        engine.input().setSafeAreaTop(c.safeTop);
        // A negative match is only a marker in the table that selects expanding; the expected
        // scales of those rows do not depend on it.
        canvas->screenMatch = c.match < 0 ? Canvas::ScreenMatch::Expand : Canvas::ScreenMatch::WidthOrHeight;
        canvas->matchWidthOrHeight = c.match;
        engine.runFrame(1.0 / 60);
        engine.ui().layout();  // what the backend does before drawing a frame
        // The canvas size is the screen below the notch in canvas units: 1080x2400 with a notch of
        // 120 at scale 1.5 gives 720 by 1520.
        const float w = c.screen.x / c.scale, h = (c.screen.y - c.safeTop) / c.scale;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        expectRect(root->getComponent<RectTransform>()->canvasRect(), 0, 0, w, h);
        expectRect(corner.canvasRect(), 20, h - 130, 200, 100);
        expectRect(bar.canvasRect(), 20, 10, w - 40, 120);
        expectRect(badge.canvasRect(), w / 2 - 50, 70 - 50, 50, 50);
        expectRect(fill.canvasRect(), 20, 10, w - 40, 120);
        // Scaling alone leads to screen pixels, with no offset for the notch: it takes its strip
        // from the top, while y is measured from the bottom.
        const Rect s = corner.screenRect();
        expectRect(s, 20 * c.scale, (h - 130) * c.scale, 200 * c.scale, 100 * c.scale);
    }
}

TEST_F(UiSystemTest, WorldSpaceCanvasLaysOutInLocalUnitsAndTakesNoPresses) {
    GameObject& label = engine.createObject("label");
    auto& rt = label.addComponent<RectTransform>();
    rt.sizeDelta = {4, 2};
    label.addComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    auto& child = engine.createObject("text", &label).addComponent<RectTransform>();
    child.stretch();
    child.gameObject().addComponent<Button>();
    engine.runFrame(1.0 / 60);
    // The frame's event layout skips world-space canvases; the full layout (the backend's) has them.
    engine.ui().layout();
    // Without a screen to fill, the rectangle keeps its own 4x2 size and lies around its centre,
    // hence the corner at (-2, -1). The stretched child gets the same.
    expectRect(rt.canvasRect(), -2, -1, 4, 2);
    expectRect(child.canvasRect(), -2, -1, 4, 2);
    EXPECT_EQ(child.screenRect(), Rect{});
    EXPECT_EQ(engine.ui().hitTest({0, 0}), nullptr);
    EXPECT_FALSE(engine.ui().reachable(child.gameObject()));
}

// ---------------------------------------------------------------------------------------------
// Buttons

TEST_F(UiSystemTest, InjectedTapClicksBeforeTheFramesUpdates) {
    Counter& ok = button("ok", nullptr, {100, 100, 200, 80});
    engine.createObject("probe").addComponent<UpdateProbe>();
    std::vector<std::string> observed;
    engine.ui().setHandlerObserver([&](const std::string& name) { observed.push_back(name); });
    engine.runFrame(1.0 / 60);
    ASSERT_TRUE(engine.ui().reachable(ok.gameObject()));
    const Vec2 at = centerOf(ok.gameObject());
    EXPECT_EQ(at, Vec2(200, 140));
    EXPECT_EQ(engine.ui().hitTest(at), &ok.gameObject());

    // Drops the update of the earlier frame, so the trace starts with the press.
    g_trace.clear();
    down(at);
    EXPECT_TRUE(ok.getComponent<Button>()->pressed());
    EXPECT_EQ(ok.clicks, 0);
    up(at);
    EXPECT_EQ(ok.clicks, 1);
    EXPECT_FALSE(ok.getComponent<Button>()->pressed());
    // The first update belongs to the press frame. In the release frame the click comes ahead of
    // the update, so game code sees its result in that same frame.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"update", "ok.click", "update"}));
    EXPECT_EQ(observed, std::vector<std::string>{"Counter.onClick"});
}

TEST_F(UiSystemTest, ReleaseDecidesTheClick) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // offsets from the button's centre after the press; the last is the release
        bool cancel;
        int clicks;
    };
    const Case cases[] = {
        {"release on it after a small wobble", {{5, 3}, {6, 2}}, false, 1},
        {"release outside", {{0, 300}}, false, 0},
        {"slide off and back", {{0, 300}, {0, 0}}, false, 0},  // travelled beyond the drag threshold
        {"canceled", {{0, 0}}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counter& b = button("b", nullptr, {100, 100, 200, 80});
        engine.runFrame(1.0 / 60);
        const Vec2 at = centerOf(b.gameObject());
        down(at);
        // Every offset but the last is a move of its own; the last is kept for the release. A path
        // of one entry goes straight from press to release, and the canceled case never uses its
        // offset.
        for (std::size_t i = 0; i + 1 < c.path.size(); ++i) move(at + c.path[i]);
        if (c.cancel) {
            engine.input().touchCancel(0);
            engine.runFrame(1.0 / 60);
        } else {
            up(at + c.path.back());
        }
        EXPECT_EQ(b.clicks, c.clicks);
        EXPECT_FALSE(b.getComponent<Button>()->pressed());
        // All cases share one engine and put their button in the same place, so the old one has to
        // be gone before the next is built.
        engine.destroy(b.gameObject());
        engine.runFrame(1.0 / 60);
    }
}

TEST_F(UiSystemTest, PressedLookFollowsTheFingerOnAndOffTheButton) {
    Counter& b = button("b", nullptr, {100, 100, 200, 80});
    engine.runFrame(1.0 / 60);
    const Vec2 at = centerOf(b.gameObject());
    const Button& btn = *b.getComponent<Button>();
    down(at);
    EXPECT_TRUE(btn.pressed());
    move(at + Vec2(0, 300));
    EXPECT_FALSE(btn.pressed());
    // The pressed look only tells whether the finger is over the button now. It returns here,
    // although the same path counts as a drag and yields no click in ReleaseDecidesTheClick.
    move(at);
    EXPECT_TRUE(btn.pressed());
    up(at);
    EXPECT_FALSE(btn.pressed());
}

TEST_F(UiSystemTest, WhatLiesOnTopDecidesWhetherAPressReachesAButton) {
    Counter& b = button("b", nullptr, {100, 100, 200, 80});
    auto& label = element("label", &b.gameObject(), {0, 0, 200, 80}).addComponent<Text>();
    // A full-screen panel on a canvas drawn below this one must not block.
    GameObject& backdrop = engine.createObject("Backdrop");
    backdrop.addComponent<Canvas>().sortingOrder = -1;
    element("dim", &backdrop, {0, 0, 720, 1280}).addComponent<Image>();
    engine.runFrame(1.0 / 60);
    const Vec2 at = centerOf(b.gameObject());
    // A label on the button presses the button.
    EXPECT_EQ(engine.ui().hitTest(centerOf(label.gameObject())), &b.gameObject());

    // Created after the button under the same root, the panel lies on top of it. Its image stops
    // the press, and the hit test gives null rather than the panel because nothing there can be
    // pressed.
    GameObject& panel = element("panel", nullptr, {0, 0, 720, 1280});
    auto& image = panel.addComponent<Image>();
    EXPECT_EQ(engine.ui().hitTest(at), nullptr);
    tap(at);
    EXPECT_EQ(b.clicks, 0);

    image.raycastTarget = false;  // decoration only
    tap(at);
    EXPECT_EQ(b.clicks, 1);
    image.raycastTarget = true;
    image.setEnabled(false);
    tap(at);
    EXPECT_EQ(b.clicks, 2);
    // The panel is taken away so that the misses below can come only from the button's own state.
    panel.setActive(false);

    // The button itself switched off, disabled or not interactable.
    b.gameObject().setActive(false);
    EXPECT_EQ(engine.ui().hitTest(at), nullptr);
    b.gameObject().setActive(true);
    b.getComponent<Button>()->interactable = false;
    EXPECT_EQ(engine.ui().hitTest(at), nullptr);
    EXPECT_FALSE(engine.ui().reachable(b.gameObject()));
    tap(at);
    b.getComponent<Button>()->interactable = true;
    b.getComponent<Button>()->setEnabled(false);
    EXPECT_EQ(engine.ui().hitTest(at), nullptr);
    tap(at);
    // Covers both taps above, the one while not interactable and the one while the component was
    // disabled.
    EXPECT_EQ(b.clicks, 2);
}

TEST_F(UiSystemTest, HandlerDestroyingObjectsMidFrameIsSafeForTheOtherFingers) {
    GameObject& a = element("a", nullptr, {100, 100, 200, 80});
    auto& destroyer = a.addComponent<Destroyer>();
    a.addComponent<Button>().onClick.bind<&Destroyer::onClick>(destroyer, "Destroyer.onClick");
    Counter& other = button("other", nullptr, {400, 100, 200, 80});
    destroyer.other = &other.gameObject();
    engine.runFrame(1.0 / 60);
    // Both points are taken up front, since the first object no longer exists when its point is
    // tested again after the release.
    const Vec2 atA = centerOf(a), atOther = centerOf(other.gameObject());

    engine.input().touchDown(0, atA);
    engine.input().touchDown(1, atOther);
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(other.getComponent<Button>()->pressed());
    // Both released in one frame: finger 0's handler destroys its button and switches the other off
    // before finger 1 is seen.
    engine.input().touchUp(0, atA);
    engine.input().touchUp(1, atOther);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(g_trace, std::vector<std::string>{"destroyer.click"});
    EXPECT_EQ(engine.find("a"), nullptr);
    EXPECT_EQ(engine.ui().hitTest(atA), nullptr);
    // Switching the object back on must not bring the old press back, neither at once nor as a
    // late click in the next frame.
    other.gameObject().setActive(true);
    EXPECT_FALSE(other.getComponent<Button>()->pressed());
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(other.clicks, 0);
}

// ---------------------------------------------------------------------------------------------
// Toggles and sliders

TEST_F(UiSystemTest, TapFlipsAToggleAndNotifies) {
    GameObject& o = element("sound", nullptr, {100, 100, 100, 100});
    auto& counter = o.addComponent<Counter>();
    auto& toggle = o.addComponent<Toggle>();
    toggle.onValueChanged.bind<&Counter::onChange>(counter, "Counter.onChange");
    std::vector<std::string> observed;
    engine.ui().setHandlerObserver([&](const std::string& name) { observed.push_back(name); });
    engine.runFrame(1.0 / 60);
    // The toggle starts off, so the first tap turns it on and the second off, with one
    // notification for each.
    tap(centerOf(o));
    EXPECT_TRUE(toggle.isOn());
    tap(centerOf(o));
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(observed.size(), 2u);
    EXPECT_EQ(observed.front(), "Counter.onChange");
}

TEST_F(UiSystemTest, SliderFollowsTheFingerFromThePressOnAndNotifiesOnChange) {
    GameObject& o = element("volume", nullptr, {160, 600, 400, 40});
    auto& counter = o.addComponent<Counter>();
    auto& slider = o.addComponent<Slider>();
    slider.maxValue = 10;
    slider.onValueChanged.bind<&Counter::onChange>(counter, "Counter.onChange");
    engine.runFrame(1.0 / 60);

    // The track runs from x 160 to 560, so the press at 260 is a quarter of the way and gives 2.5
    // of 10. At 460 it is three quarters, 7.5.
    down({260, 620});
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    EXPECT_TRUE(slider.dragging());
    EXPECT_EQ(counter.changes, 1);
    move({460, 900});  // far off vertically: the slider keeps the finger
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    move({460, 920});  // same x: no change, no notification
    EXPECT_EQ(counter.changes, 2);
    // The release position counts as well: 5000 lies far past the end of the track, so the value
    // is held at the maximum, and that is the third change.
    up({5000, 620});
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    EXPECT_FALSE(slider.dragging());
    EXPECT_EQ(counter.changes, 3);
}

// ---------------------------------------------------------------------------------------------
// Scroll views

class ScrollViewTest : public UiSystemTest {
  protected:
    // The base setup has to run first, because it creates the root that the list is placed under.
    void SetUp() override {
        UiSystemTest::SetUp();
        // A 400x400 viewport over ten 100-tall rows, the first at the top.
        GameObject& view = element("list", nullptr, {160, 400, 400, 400});
        view.addComponent<Image>();
        scroll = &view.addComponent<ScrollView>();
        content = &engine.createObject("content", &view);
        content->addComponent<RectTransform>().stretch();
        scroll->content = content;
        // Offsets are measured from the lower edge of the 400-tall content, so row 0 at 300
        // touches the top, row 3 sits at 0 and row 9 at -600, well below the viewport.
        for (int i = 0; i < 10; ++i)
            rows.push_back(&button("row" + std::to_string(i), content, {0, 300.0f - 100 * i, 400, 100}));
        engine.runFrame(1.0 / 60);
        engine.ui().layout();
    }
    ScrollView* scroll = nullptr;
    GameObject* content = nullptr;
    std::vector<Counter*> rows;
};

TEST_F(ScrollViewTest, RowsBelowTheViewportAreClippedUntilScrolledIn) {
    // The height comes from the rows, ten times 100, and not from the content's own rectangle,
    // which is stretched to the 400 of the view.
    EXPECT_FLOAT_EQ(scroll->contentHeight(), 1000);
    GameObject& row5 = rows[5]->gameObject();
    const Vec2 below = centerOf(row5);
    // Row 5 starts at 400 + 300 - 500 = 200, so its centre is at y 250, below the viewport's lower
    // edge at 400.
    EXPECT_EQ(below, Vec2(360, 250));
    EXPECT_TRUE(engine.ui().reachable(rows[0]->gameObject()));
    EXPECT_FALSE(engine.ui().reachable(row5));
    EXPECT_EQ(engine.ui().hitTest(below), nullptr);
    tap(below);
    EXPECT_EQ(rows[5]->clicks, 0);

    scroll->setScrollOffset(250);
    EXPECT_TRUE(engine.ui().reachable(row5));  // before the next layout too
    EXPECT_EQ(centerOf(row5), Vec2(360, 500));
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.ui().hitTest(centerOf(row5)), &row5);
    // The same 250 lifts row 0 to y 950, above the viewport's top at 800, so it is now the one
    // clipped.
    EXPECT_FALSE(engine.ui().reachable(rows[0]->gameObject()));
    tap(centerOf(row5));
    EXPECT_EQ(rows[5]->clicks, 1);
}

// An offset set from code beyond the end is brought into range at the next layout, and the whole content
// moves with it: a row's own label, and a small list inside a row, with what shows through it.
TEST_F(ScrollViewTest, AnOffsetBeyondTheEndBringsTheLastRowAndWhatItHoldsIntoView) {
    GameObject& row9 = rows[9]->gameObject();
    GameObject& label = element("label9", &row9, {10, 10, 80, 80});
    GameObject& inner = element("inner", &rows[8]->gameObject(), {200, 0, 200, 100});
    inner.addComponent<Image>();
    auto& innerScroll = inner.addComponent<ScrollView>();
    GameObject& innerContent = engine.createObject("innerContent", &inner);
    innerContent.addComponent<RectTransform>().stretch();
    innerScroll.content = &innerContent;
    GameObject& innerButton = button("innerButton", &innerContent, {0, 0, 200, 100}).gameObject();
    engine.runFrame(1.0 / 60);
    scroll->setScrollOffset(5000);
    // Asked before the next layout (as a press in the same frame would be) and after it: the same places.
    for (const char* when : {"before the layout", "after it"}) {
        EXPECT_EQ(centerOf(row9), Vec2(360, 450)) << when << ": the last row at the viewport's bottom";
        EXPECT_TRUE(engine.ui().reachable(row9)) << when;
        EXPECT_EQ(centerOf(label), Vec2(210, 450)) << when;
        EXPECT_EQ(centerOf(innerButton), Vec2(460, 550)) << when;
        EXPECT_TRUE(engine.ui().reachable(innerButton))
            << when << ": the inner list's window moved with its row";
        EXPECT_FALSE(engine.ui().reachable(rows[5]->gameObject())) << when;
        engine.runFrame(1.0 / 60);
        engine.ui().layout();
    }
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 600);
}

// A button whose middle lies off any edge of the screen cannot be pressed there.
TEST_F(UiSystemTest, AButtonOffTheScreenIsNotReachable) {
    struct Case {
        Rect r;
        bool reachable;
    };
    for (const Case& c : {Case{{300, 600, 100, 100}, true}, Case{{-90, 600, 100, 100}, false},
                          Case{{700, 600, 100, 100}, false}, Case{{300, -90, 100, 100}, false},
                          Case{{300, 1250, 100, 100}, false}}) {
        GameObject& b = button("b", nullptr, c.r).gameObject();
        EXPECT_EQ(engine.ui().reachable(b), c.reachable) << c.r.x << "," << c.r.y;
        b.setActive(false);
    }
}

// A viewport with nothing to scroll stays at its top, whatever offset it is given.
TEST_F(UiSystemTest, AScrollViewWithoutContentStaysAtItsTop) {
    GameObject& view = element("empty list", nullptr, {0, 0, 300, 300});
    auto& scroll = view.addComponent<ScrollView>();
    scroll.setScrollOffset(120);
    engine.runFrame(1.0 / 60);
    engine.ui().layout();
    EXPECT_FLOAT_EQ(scroll.scrollOffset(), 0);
    EXPECT_FLOAT_EQ(scroll.contentHeight(), 0);
}

TEST_F(ScrollViewTest, DraggingAButtonScrollsInsteadOfClicking) {
    const Vec2 at = centerOf(rows[1]->gameObject());
    down(at);
    EXPECT_TRUE(rows[1]->getComponent<Button>()->pressed());
    move(at + Vec2(0, 10));  // within the threshold: still a press
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
    move(at + Vec2(0, 150));
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 150);  // follows the finger from where it went down
    EXPECT_FALSE(rows[1]->getComponent<Button>()->pressed());
    up(at + Vec2(0, 150));
    // The row moved along with the finger and is still under it at the release, so it is the drag
    // that rules out the click, not the position.
    EXPECT_EQ(rows[1]->clicks, 0);
    EXPECT_EQ(rows[2]->clicks, 0);
    EXPECT_FLOAT_EQ(rows[1]->getComponent<RectTransform>()->canvasRect().y, 600 + 150);

    // Dragging far beyond the end stops at the last row.
    down(at);
    move(at + Vec2(0, 2000));
    up(at + Vec2(0, 2000));
    // This drag starts from the offset of 150 left by the first one. The limit is the content
    // height less the viewport, 1000 - 400 = 600, which puts row 9 exactly on the lower edge.
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 600);
    EXPECT_TRUE(engine.ui().reachable(rows[9]->gameObject()));
}

TEST_F(ScrollViewTest, WheelScrollsTheViewUnderThePointer) {
    engine.input().scroll({360, 600}, -2);  // toward the user: further down the list
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 2 * scroll->wheelStep);
    // Five notches back from an offset of two would go past the top, so the offset stops at 0.
    engine.input().scroll({360, 600}, 5);
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
    // Uses the direction that would scroll down from the top, so an offset still at 0 shows that
    // the pointer's place decided it.
    engine.input().scroll({20, 20}, -2);  // not over the list
    engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
}

TEST_F(ScrollViewTest, LandscapeScaleConvertsTheDragToCanvasUnits) {
    engine.input().setScreenSize({1280, 720});
    canvas->matchWidthOrHeight = 1;  // 0.5625 pixels per canvas unit
    engine.runFrame(1.0 / 60);
    // Read again after the screen change, since centres are in screen pixels and have moved with
    // the new scale.
    const Vec2 at = centerOf(rows[0]->gameObject());
    down(at);
    move(at + Vec2(0, 112.5f));
    up(at + Vec2(0, 112.5f));
    // The finger travelled 112.5 pixels, and 112.5 / 0.5625 is 200 canvas units, within the scroll
    // limit of 600.
    EXPECT_NEAR(scroll->scrollOffset(), 200, 1e-3f);
    EXPECT_EQ(rows[0]->clicks, 0);
}

}  // namespace
