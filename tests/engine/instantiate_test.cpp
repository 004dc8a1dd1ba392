// Templates: copies remap references inside the copied tree, keep outside ones, and never touch the
// template; materials are per instance.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/reference_map.hpp"

using namespace ls;

namespace {

class Link : public Behaviour<Link> {
  public:
    GameObject* inside = nullptr;
    Link* peer = nullptr;
    GameObject* outside = nullptr;
    int value = 0;
    bool awoken = false;
    void awake() override { awoken = true; }
    void remapReferences(ReferenceMap& map) override {
        map.remap(inside);
        map.remap(peer);
        map.remap(outside);
    }
};

TEST(Instantiate, CopiesRemapInternalReferencesAndLeaveTheTemplate) {
    Engine engine;
    auto& world = engine.createObject("world");
    auto& tmpl = engine.activeScene()->createTemplate("wall");
    auto& child = engine.createObject("block", &tmpl);
    auto& rootLink = tmpl.addComponent<Link>();
    auto& childLink = child.addComponent<Link>();
    rootLink.inside = &child;
    rootLink.peer = &childLink;
    rootLink.outside = &world;
    rootLink.value = 7;
    child.addComponent<MeshRenderer>("block", Color::black());

    auto& copy = engine.instantiate(tmpl, {0, 0, 20}, Quat::identity());
    auto* link = copy.getComponent<Link>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->inside, copy.child(0));
    EXPECT_EQ(link->peer, copy.child(0)->getComponent<Link>());
    EXPECT_EQ(link->outside, &world);
    EXPECT_EQ(link->value, 7);
    EXPECT_TRUE(link->awoken);
    EXPECT_FALSE(rootLink.awoken);
    EXPECT_EQ(copy.transform().position(), (Vec3{0, 0, 20}));

    copy.child(0)->getComponent<MeshRenderer>()->material().color = Color::white();
    auto& second = engine.instantiate(tmpl);
    EXPECT_EQ(child.getComponent<MeshRenderer>()->material().color, Color::black());
    EXPECT_EQ(second.child(0)->getComponent<MeshRenderer>()->material().color, Color::black());
    // Templates are not part of the scene graph.
    EXPECT_EQ(engine.findAllWithTag("Untagged").size(), 5u);
}

// A component that makes a copy of its own while its copy's references are mapped (a spawner filling
// its pool): both copies come out mapped to their own trees, and copies after them too.
class Spawner : public Behaviour<Spawner> {
  public:
    GameObject* inside = nullptr;
    GameObject* pooled = nullptr;
    const GameObject* pattern = nullptr;
    void remapReferences(ReferenceMap& map) override {
        if (pattern) pooled = &engine().instantiate(*pattern);
        map.remap(inside);  // after the other copy
    }
};

TEST(Instantiate, ACopyMadeWhileACopyIsMappedIsMappedOnItsOwn) {
    Engine engine;
    auto& pattern = engine.activeScene()->createTemplate("pattern");
    auto& part = engine.createObject("part", &pattern);
    pattern.addComponent<Link>().inside = &part;
    auto& tmpl = engine.activeScene()->createTemplate("spawner");
    auto& inner = engine.createObject("inner", &tmpl);
    auto& spawner = tmpl.addComponent<Spawner>();
    spawner.inside = &inner;
    spawner.pattern = &pattern;
    for (int i = 0; i < 2; ++i) {
        auto& copy = engine.instantiate(tmpl);
        auto* s = copy.getComponent<Spawner>();
        EXPECT_EQ(s->inside, copy.child(0)) << i;
        ASSERT_NE(s->pooled, nullptr);
        EXPECT_EQ(s->pooled->getComponent<Link>()->inside, s->pooled->child(0)) << i;
    }
    auto& plain = engine.instantiate(pattern);
    EXPECT_EQ(plain.getComponent<Link>()->inside, plain.child(0));
}

}  // namespace
