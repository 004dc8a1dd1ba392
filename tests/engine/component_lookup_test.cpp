// Finding components by type: the first live match in attachment order, derived classes found by any
// of their bases (made with Behaviour, plain subclasses, abstract bases, interfaces), and nothing else.
#include <gtest/gtest.h>

#include "engine/box_collider.hpp"
#include "engine/engine.hpp"
#include "engine/reference_map.hpp"
#include "engine/sphere_collider.hpp"

#include <functional>
#include <string>
#include <vector>

using namespace ls;

namespace {

class Base : public Behaviour<Base> {};
class Mid : public Behaviour<Mid, Base> {};
// A subclass that does not go through Behaviour: it clones as a Mid but is still a Plain to C++.
class Plain : public Mid {};
// A Behaviour over a base that does not name itself: its chain above Hidden is unknown to the engine.
class Hidden : public Base {};
class Leaf : public Behaviour<Leaf, Hidden> {};

struct Sensor {
    virtual ~Sensor() = default;
    virtual int reading() const = 0;
};
class Probe : public Behaviour<Probe>, public Sensor {
  public:
    int reading() const override { return 42; }
};

class Holder : public Behaviour<Holder> {
  public:
    Base* held = nullptr;
    void remapReferences(ReferenceMap& map) override { map.remap(held); }
};

TEST(ComponentLookup, FindsAClassByItselfAndEachOfItsBasesOnly) {
    Engine engine;
    auto& a = engine.createObject("a");
    auto& box = a.addComponent<BoxCollider>();
    auto& mid = a.addComponent<Mid>();
    auto& b = engine.createObject("b");
    auto& plain = b.addComponent<Plain>();
    auto& c = engine.createObject("c");
    auto& probe = c.addComponent<Probe>();

    EXPECT_EQ(a.getComponent<Component>(), &box);
    EXPECT_EQ(a.getComponent<Collider>(), &box);
    EXPECT_EQ(a.getComponent<BoxCollider>(), &box);
    EXPECT_EQ(a.getComponent<SphereCollider>(), nullptr);
    EXPECT_EQ(a.getComponent<Base>(), &mid);
    EXPECT_EQ(a.getComponent<Mid>(), &mid);
    EXPECT_EQ(a.getComponent<Plain>(), nullptr);
    EXPECT_EQ(a.getComponent<Probe>(), nullptr);

    EXPECT_EQ(b.getComponent<Base>(), &plain);
    EXPECT_EQ(b.getComponent<Mid>(), &plain);
    EXPECT_EQ(b.getComponent<Plain>(), &plain);
    EXPECT_EQ(b.getComponent<Collider>(), nullptr);

    auto& leaf = b.addComponent<Leaf>();
    EXPECT_EQ(b.getComponent<Leaf>(), &leaf);
    EXPECT_EQ(b.getComponent<Hidden>(), &leaf);
    EXPECT_EQ(b.getComponents<Base>(), (std::vector<Base*>{&plain, &leaf}));
    EXPECT_EQ(b.getComponents<Mid>(), (std::vector<Mid*>{&plain}));

    Sensor* sensor = c.getComponent<Sensor>();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor, static_cast<Sensor*>(&probe));
    EXPECT_EQ(sensor->reading(), 42);
    EXPECT_EQ(c.getComponent<Base>(), nullptr);
    EXPECT_EQ(b.getComponent<Sensor>(), nullptr);
}

TEST(ComponentLookup, FirstLiveMatchInOrderAndDownTheTree) {
    Engine engine;
    auto& o = engine.createObject("o");
    auto& first = o.addComponent<Base>();
    auto& second = o.addComponent<Mid>();
    auto& child = engine.createObject("child", &o);
    auto& third = child.addComponent<Plain>();

    EXPECT_EQ(o.getComponent<Base>(), &first);
    EXPECT_EQ(o.getComponents<Base>(), (std::vector<Base*>{&first, &second}));
    EXPECT_EQ(o.getComponentsInChildren<Mid>(), (std::vector<Mid*>{&second, &third}));
    engine.destroy(first);
    EXPECT_EQ(o.getComponent<Base>(), &second);
    EXPECT_EQ(o.getComponentInChildren<Base>(), &second);
    engine.destroy(second);
    EXPECT_EQ(o.getComponent<Base>(), nullptr);
    EXPECT_EQ(o.getComponentInChildren<Base>(), &third);
}

TEST(ComponentLookup, ACopyPointsAtTheCopiedComponentThroughABasePointer) {
    Engine engine;
    auto& tmpl = engine.activeScene()->createTemplate("t");
    auto& target = engine.createObject("target", &tmpl);
    auto& mid = target.addComponent<Mid>();
    tmpl.addComponent<Holder>().held = &mid;

    auto& copy = engine.instantiate(tmpl);
    Base* held = copy.getComponent<Holder>()->held;
    EXPECT_NE(held, &mid);
    EXPECT_EQ(held, copy.child(0)->getComponent<Mid>());
}

// A reader may keep what a subtree search found while the tree revision stays: every change that can
// alter such a search's answer moves it, and a frame in which nothing changes leaves it alone.
TEST(ComponentLookup, TheTreeRevisionMovesWithEveryChangeASearchCouldSee) {
    Engine engine;
    auto& root = engine.createObject("root");
    auto& block = engine.createObject("block", &root);
    auto& label = engine.createObject("label", &block);
    label.addComponent<Mid>();
    auto& other = engine.createObject("other", &root);
    auto& spare = other.addComponent<Base>();
    engine.runFrame(1.0 / 60);
    {
        const auto before = engine.treeRevision();
        engine.runFrame(1.0 / 60);
        EXPECT_EQ(engine.treeRevision(), before) << "a quiet frame";
        EXPECT_EQ(block.getComponentInChildren<Base>(), label.getComponent<Mid>());
    }
    struct Change {
        std::string what;
        std::function<void()> act;
    };
    const std::vector<Change> changes = {
        {"a new object", [&] { engine.createObject("new", &block); }},
        {"a new component", [&] { block.addComponent<Plain>(); }},
        {"a component destroyed", [&] { engine.destroy(spare); }},
        {"switched off", [&] { label.setActive(false); }},
        {"switched on", [&] { label.setActive(true); }},
        {"a parent switched off", [&] { block.setActive(false); }},
        {"a parent switched on", [&] { block.setActive(true); }},
        {"moved to another parent", [&] { other.transform().setParent(&block.transform()); }},
        {"another tag", [&] { other.setTag("Wall"); }},
        {"a copy", [&] { engine.instantiate(block); }},
        {"an object destroyed", [&] { engine.destroy(label); }},
        {"a root made to survive loads", [&] { engine.dontDestroyOnLoad(root); }},
    };
    for (const auto& c : changes) {
        const auto before = engine.treeRevision();
        c.act();
        EXPECT_NE(engine.treeRevision(), before) << c.what;
        engine.runFrame(1.0 / 60);
    }
}

// A message reaches every component the object had when it was sent, in attachment order, however
// many there are: not the ones a handler adds, nor one a handler destroyed before its turn.
class Listener : public Behaviour<Listener> {
  public:
    std::vector<std::string>* heard = nullptr;
    std::string name;
    std::function<void()> onHeard;
    void onMessage(std::string_view message, float) override {
        heard->push_back(name + ":" + std::string(message));
        if (onHeard) onHeard();
    }
};

TEST(ComponentLookup, AMessageReachesTheComponentsOfTheMomentItWasSent) {
    for (int count : {3, 8, 9, 20}) {
        Engine engine;
        auto& o = engine.createObject("o");
        std::vector<std::string> heard, expected;
        std::vector<Listener*> all;
        for (int i = 0; i < count; ++i) {
            auto& l = o.addComponent<Listener>();
            l.heard = &heard;
            l.name = std::to_string(i);
            all.push_back(&l);
        }
        all[0]->onHeard = [&] {
            auto& extra = o.addComponent<Listener>();  // joins for the next message
            extra.heard = &heard;
            extra.name = "new";
            engine.destroy(*all[1]);
        };
        o.sendMessage("Hit", 1);
        for (int i = 0; i < count; ++i)
            if (i != 1) expected.push_back(std::to_string(i) + ":Hit");
        EXPECT_EQ(heard, expected) << count;
    }
}

}  // namespace
