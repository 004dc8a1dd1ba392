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

}  // namespace
