// The frame's order of hooks, execution order, activation and destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"

using namespace ls;

namespace {

// One log shared by all recording components, so the order of hooks across different objects can
// be read from positions in it.
std::vector<std::string> g_events;

// The order is a template parameter, so each value gives a class of its own with its own
// kExecutionOrder. Lower values run first: Early at -100 goes before Plain at 0.
template <int Order>
class Recorder : public Behaviour<Recorder<Order>> {
  public:
    static constexpr int kExecutionOrder = Order;
    std::string label;
    explicit Recorder(std::string l = "r") : label(std::move(l)) {}
    void awake() override { g_events.push_back(label + ".awake"); }
    void start() override { g_events.push_back(label + ".start"); }
    void fixedUpdate() override { g_events.push_back(label + ".fixed"); }
    void update() override {
        g_events.push_back(label + ".update");
        // update runs every frame, but the routine loops forever, so the flag keeps it to one per
        // component.
        if (!routineStarted) {
            routineStarted = true;
            // The base class depends on the template parameter, so its member is only found
            // through this.
            this->startRoutine(tick());
        }
    }
    void lateUpdate() override { g_events.push_back(label + ".late"); }
    Routine tick() {
        for (;;) {
            // The wait comes before the push, so starting the routine logs nothing and each resume
            // adds exactly one event.
            co_await nextFrame();
            g_events.push_back(label + ".routine");
        }
    }
    bool routineStarted = false;
};
using Plain = Recorder<0>;

// Hears only the switching on and off, and the end.
class Lifecycle : public Behaviour<Lifecycle> {
  public:
    void onEnable() override { g_events.push_back("enable"); }
    void onDisable() override { g_events.push_back("disable"); }
    void onDestroy() override { g_events.push_back("destroy"); }
};
using Early = Recorder<-100>;

// Gives the first occurrence, or -1 if the event never happened. Over several frames the result
// refers to the earliest one unless the log was cleared in between.
int indexOf(const std::string& e) {
    for (int i = 0; i < int(g_events.size()); ++i)
        if (g_events[i] == e) return i;
    return -1;
}

class FrameLoop : public ::testing::Test {
  protected:
    // The log is global and outlives each test's engine, so it has to be emptied here or events
    // from an earlier test would shift every index.
    void SetUp() override {
        g_events.clear();
        engine.log().setEchoToStderr(false);
    }
    Engine engine;
};

TEST_F(FrameLoop, SceneAwakensAllBeforeStartAndTellsObserversInBetween) {
    engine.registerScene(0, "One", [](Scene& s) {
        // The object with the later execution order is made first, so creation order alone would
        // put a before b and fail the expected list.
        s.createObject("a").addComponent<Plain>("a");
        s.createObject("b").addComponent<Early>("b");
    });
    engine.addSceneLoadedObserver([](Scene& s) { g_events.push_back("loaded:" + s.name()); });
    engine.loadSceneNow(0);
    engine.runFrame(1.0 / 50);
    // Execution order first (b runs before a), every awake before the notification, before any start.
    std::vector<std::string> head(g_events.begin(), g_events.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"b.awake", "a.awake", "loaded:One", "b.start", "a.start"}));
    // This also requires a fixed step in the first frame: without one, a.fixed has index -1 and
    // the check fails.
    EXPECT_LT(indexOf("a.start"), indexOf("a.fixed"));
    EXPECT_LT(indexOf("b.fixed"), indexOf("a.fixed"));
    EXPECT_LT(indexOf("a.fixed"), indexOf("a.update"));
    engine.runFrame(1.0 / 50);
    // Routines resume after the updates and before the late updates of the same frame.
    EXPECT_LT(indexOf("a.update"), indexOf("a.routine"));
    // Something must follow the routine's event, and the next check shows that the frame ends with
    // the late update.
    EXPECT_LT(indexOf("a.routine"), int(g_events.size()) - 1);
    EXPECT_EQ(g_events.back(), "a.late");
}

TEST_F(FrameLoop, HierarchyOrderBreaksTiesParentBeforeChild) {
    auto& parent = engine.createObject("p");
    auto& child = engine.createObject("c", &parent);
    auto& sibling = engine.createObject("s");
    // The components are attached in reverse, s then c then p, so attachment order cannot produce
    // the expected p, c, s.
    sibling.addComponent<Plain>("s");
    child.addComponent<Plain>("c");
    parent.addComponent<Plain>("p");
    g_events.clear();
    engine.runFrame(1.0 / 60);
    std::vector<std::string> starts;
    for (auto& e : g_events)
        if (e.ends_with(".start")) starts.push_back(e);
    EXPECT_EQ(starts, (std::vector<std::string>{"p.start", "c.start", "s.start"}));
}

TEST_F(FrameLoop, PassOrderFollowsTheHierarchyThroughDestroysAndMoves) {
    auto& a = engine.createObject("a");
    auto& b = engine.createObject("b");
    auto& c = engine.createObject("c");
    for (GameObject* o : {&a, &b, &c}) {
        // The label equals the object's name, so the lists from updates and tagged can be compared
        // with the same expected values.
        o->addComponent<Plain>(o->name());
        o->setTag("T");
    }
    // Runs one frame and returns the labels in the order their updates ran.
    auto updates = [&]() {
        g_events.clear();
        engine.runFrame(1.0 / 60);
        std::vector<std::string> out;
        for (auto& e : g_events)
            if (e.ends_with(".update")) out.push_back(e.substr(0, e.find('.')));
        return out;
    };
    // The tag search is a second view of the hierarchy order and needs no frame, so it also shows
    // whether a change is visible at once.
    auto tagged = [&]() {
        std::vector<std::string> out;
        for (GameObject* o : engine.findAllWithTag("T")) out.push_back(o->name());
        return out;
    };
    EXPECT_EQ(updates(), (std::vector<std::string>{"a", "b", "c"}));
    engine.destroy(b);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(tagged(), (std::vector<std::string>{"a", "c"}));
    // Moved under c, a now comes after it in depth-first order.
    a.transform().setParent(&c.transform(), true);
    // Asked before the next frame runs, so the search must already see the new parent.
    EXPECT_EQ(tagged(), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(updates(), (std::vector<std::string>{"c", "a"}));
    auto& d = engine.createObject("d");
    d.addComponent<Plain>("d");
    engine.destroy(a);
    // a was c's child and is gone, while d is a newer root and so comes after c.
    EXPECT_EQ(updates(), (std::vector<std::string>{"c", "d"}));
}

// Objects and components made frame after frame (new roots, children of new and of older objects,
// components on older objects, copies, destroys) run in the same order as the same scene made at once.
TEST_F(FrameLoop, PassOrderOfObjectsMadeOverManyFramesIsTheOrderOfOneScene) {
    using Late = Recorder<50>;
    // Carries out the same steps in an engine of its own, either with a frame after each step or
    // all before the first frame. Any difference between the results comes from adding to an order
    // that was already in use.
    auto build = [](bool framesBetween) {
        Engine e;
        e.log().setEchoToStderr(false);
        // Each step looks objects up by name, so no reference has to be carried from one step to
        // the next.
        auto find = [&](const char* name) { return e.find(name); };
        const std::vector<std::function<void()>> steps = {
            [&] {
                auto& r1 = e.createObject("r1");
                r1.addComponent<Plain>("r1");
                // The child has the earlier execution order, so it runs before its parent; the
                // hierarchy only decides between equal orders.
                e.createObject("r1c", &r1).addComponent<Early>("r1c");
            },
            [&] {
                e.createObject("r2").addComponent<Early>("r2");
                find("r1")->addComponent<Late>("r1+");
                e.createObject("r1d", find("r1")).addComponent<Plain>("r1d");
            },
            [&] {
                auto& r3 = e.createObject("r3");
                r3.addComponent<Plain>("r3");
                auto& a = e.createObject("r3a", &r3);
                a.addComponent<Early>("r3a");
                e.createObject("r3b", &a).addComponent<Plain>("r3b");
                // With frames in between, r2 has already run when it is destroyed; without them it
                // goes before its first frame.
                e.destroy(*find("r2"));
            },
            [&] {
                e.createObject("r4").addComponent<Plain>("r4");
                e.createObject("r3c", find("r3")).addComponent<Early>("r3c");
                // The copy is renamed so that the name r1 stays with the original.
                e.instantiate(*find("r1")).setName("copy");
                e.createObject("r5").addComponent<Late>("r5");
            },
            [&] {
                e.createObject("r6").addComponent<Early>("r6");
                find("r4")->addComponent<Early>("r4+");
                e.createObject("r6a", find("r6")).addComponent<Plain>("r6a");
                e.destroy(*find("r3a"));
            },
        };
        for (auto& step : steps) {
            step();
            if (framesBetween) e.runFrame(1.0 / 60);
        }
        // One unrecorded frame first, so that starts and destroys left from the last step are done
        // in both variants before the compared frame.
        e.runFrame(1.0 / 60);
        g_events.clear();
        e.runFrame(1.0 / 60);
        std::vector<std::string> out;
        // By the end one variant has run seven frames and the other two, so they can differ in how
        // much time is left towards the next fixed step. Only the hooks that run once per frame
        // are compared.
        for (auto& ev : g_events)
            if (ev.ends_with(".update") || ev.ends_with(".late")) out.push_back(ev);  // fixed steps vary
        return out;
    };
    const auto atOnce = build(false);
    EXPECT_EQ(build(true), atOnce);
    // Guards against both variants being wrong in the same way: among the components at -100, r1c
    // is first in depth-first order because it sits under the first root.
    EXPECT_EQ(atOnce.front(), "r1c.update");
}

TEST_F(FrameLoop, InactiveObjectAwakensOnFirstActivation) {
    auto& parent = engine.createObject("p");
    parent.setActive(false);
    auto& child = engine.createObject("c", &parent);
    child.addComponent<Plain>("c");
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(indexOf("c.awake"), -1);
    parent.setActive(true);
    // Index 0 right after setActive, with no frame run, means awake is called inside the
    // activation itself and is the first event logged.
    EXPECT_EQ(indexOf("c.awake"), 0);
    engine.runFrame(1.0 / 60);
    EXPECT_GE(indexOf("c.start"), 0);
}

TEST_F(FrameLoop, DestroyTakesEffectAtEndOfFrame) {
    auto& o = engine.createObject("victim");
    o.setTag("T");
    o.addComponent<Plain>("v");
    engine.runFrame(1.0 / 60);
    engine.destroy(o);
    EXPECT_TRUE(o.destroyed());  // still in memory, hooks stopped
    // The tag search skips the object as soon as it is marked, before a frame has ended.
    EXPECT_EQ(engine.findWithTag("T"), nullptr);
    g_events.clear();
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(engine.find("victim"), nullptr);
}

// A component hears that it is switched off before it hears its end, once, and only if it was on.
TEST_F(FrameLoop, AnEndingComponentIsSwitchedOffFirstIfItWasOn) {
    using Events = std::vector<std::string>;
    auto& alone = engine.createObject("alone").addComponent<Lifecycle>();
    auto& withItsObject = engine.createObject("with its object").addComponent<Lifecycle>();
    auto& off = engine.createObject("off").addComponent<Lifecycle>();
    engine.runFrame(1.0 / 60);
    off.gameObject().setActive(false);
    alone.setEnabled(false);
    alone.setEnabled(true);
    // Three enables as the objects come to life, then a disable from switching off the object of
    // off, then alone's disable and enable.
    EXPECT_EQ(g_events, (Events{"enable", "enable", "enable", "disable", "disable", "enable"}));
    g_events.clear();
    off.setEnabled(false);
    off.setEnabled(true);
    EXPECT_TRUE(g_events.empty()) << "a switch on an inactive object is heard when the object comes on";
    // The log is read straight after each destroy with no frame in between, so the hooks must run
    // inside the call. The component named off is enabled, but its object is inactive, so it gets
    // no disable.
    for (auto [end, want] :
         {std::pair<std::function<void()>, Events>{[&] { engine.destroy(alone); }, {"disable", "destroy"}},
          {[&] { engine.destroy(withItsObject.gameObject()); }, {"disable", "destroy"}},
          {[&] { engine.destroy(off); }, {"destroy"}}}) {
        g_events.clear();
        end();
        EXPECT_EQ(g_events, want);
    }
}

TEST_F(FrameLoop, DelayedDestroyCountsScaledTime) {
    auto& o = engine.createObject("later");
    engine.destroy(o, 1.0);
    engine.time().setTimeScale(0);
    // Two seconds of frames at time scale 0, twice the delay, must not count towards it.
    for (int i = 0; i < 120; ++i) engine.runFrame(1.0 / 60);
    EXPECT_NE(engine.find("later"), nullptr);
    engine.time().setTimeScale(1);
    // Sixty frames of 1/60 add up to one second only up to rounding; the extra frame takes the
    // clock clearly past the delay.
    for (int i = 0; i < 61; ++i) engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.find("later"), nullptr);
}

// Marks its object as a survivor from awake, so the mark is set while the scene is being brought
// up and needs no call from the test.
class Persistent : public Behaviour<Persistent> {
  public:
    void awake() override { engine().dontDestroyOnLoad(gameObject()); }
};

TEST_F(FrameLoop, SurvivorsOutliveTwoSceneLoads) {
    engine.registerScene(0, "Lobby", [](Scene& s) {
        s.createObject("keeper").addComponent<Persistent>();
        s.createObject("local");
    });
    engine.registerScene(1, "Game", [](Scene& s) { s.createObject("gameLocal"); });
    engine.loadSceneNow(0);
    // The address is kept to show later that the same object survived, not one rebuilt under the
    // same name.
    GameObject* keeper = engine.find("keeper");
    ASSERT_NE(keeper, nullptr);
    engine.loadScene(1);
    // loadScene is followed by a frame before anything is checked, whereas the result of
    // loadSceneNow is read at once.
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.find("local"), nullptr);
    EXPECT_EQ(engine.find("keeper"), keeper);
    engine.loadScene(0);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.find("gameLocal"), nullptr);
    // Loading Lobby again runs its builder again, which makes another object named keeper; the
    // lookup must still return the first one.
    EXPECT_EQ(engine.find("keeper"), keeper);
    EXPECT_EQ(engine.activeScene()->name(), "Lobby");
}

}  // namespace
