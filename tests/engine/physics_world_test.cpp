// Trigger physics: step counts, contact delivery, oriented boxes, sphere queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/box_collider.hpp"
#include "engine/capsule_collider.hpp"
#include "engine/engine.hpp"
#include "engine/physics_world.hpp"
#include "engine/rigidbody.hpp"
#include "engine/sphere_collider.hpp"

using namespace ls;

namespace {

class StepCounter : public Behaviour<StepCounter> {
  public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

class ContactLog : public Behaviour<ContactLog> {
  public:
    std::vector<std::string> hits;
    void onTriggerEnter(Collider& other) override { hits.push_back(other.gameObject().name()); }
};

TEST(PhysicsSteps, StepsPerFrameFollowTheAccumulator) {
    struct Case {
        double frame;
        float scale;
        int frames;
        int expected;
    };
    // 0.02 s steps: 1/60 s frames carry over; a long stall is clamped to 1/3 s; time scale 0 stops.
    for (auto c : {Case{0.02, 1, 10, 10}, Case{1.0 / 60, 1, 60, 50}, Case{0.05, 1, 2, 5}, Case{5.0, 1, 1, 16},
                   Case{1.0 / 60, 0, 60, 0}, Case{0.02, 0.5f, 10, 5}, Case{0.007, 1, 300, 105},
                   Case{1.0 / 144, 0.3f, 500, 52}}) {
        Engine engine;
        auto& counter = engine.createObject("c").addComponent<StepCounter>();
        engine.time().setTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) {
            // The forecast the bot and the harness time their touches by is the frame's own count.
            const int forecast = engine.physicsStepsFor(c.frame), before = counter.steps;
            engine.runFrame(c.frame);
            ASSERT_EQ(counter.steps - before, forecast) << "frame " << c.frame << " #" << i;
        }
        EXPECT_EQ(counter.steps, c.expected) << "frame " << c.frame << " scale " << c.scale;
    }
}

struct Track {
    Engine engine;
    GameObject& player = engine.createObject("player");
    Rigidbody& body = player.addComponent<Rigidbody>();
    ContactLog& log = player.addComponent<ContactLog>();
    Track() {
        auto& capsule = player.addComponent<CapsuleCollider>();
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        capsule.setCenter({0, 0.9f, 0});
    }
    BoxCollider& block(std::string name, Vec3 at, bool trigger = true) {
        auto& o = engine.createObject(std::move(name));
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({2.8f, 2, 1});
        box.setTrigger(trigger);
        return box;
    }
    void runTo(float z) {
        for (int i = 0; i < 400 && player.transform().position().z < z; ++i) {
            body.movePosition(player.transform().position() + Vec3{0, 0, 0.2f});
            engine.runFrame(0.02);
        }
    }
};

TEST(PhysicsContacts, TriggerEnterOncePerPairAndNotWhenSolid) {
    Track t;
    auto& a = t.block("a", {0, 1, 5});
    t.block("solid", {0, 1, 10}, false);
    auto& c = t.block("c", {0, 1, 15});
    c.setTrigger(false);
    t.runTo(5);
    t.engine.runFrame(0.02);
    EXPECT_EQ(t.log.hits, (std::vector<std::string>{"a"}));
    // Still overlapping: no second delivery; switching to solid ends the pair, back to trigger
    // while overlapping starts it again.
    a.setTrigger(false);
    t.engine.runFrame(0.02);
    a.setTrigger(true);
    t.engine.runFrame(0.02);
    t.runTo(20);
    EXPECT_EQ(t.log.hits, (std::vector<std::string>{"a", "a"}));
}

TEST(PhysicsContacts, BothSidesHearTheContact) {
    Track t;
    auto& box = t.block("item", {0, 1, 3});
    auto& itemLog = box.gameObject().addComponent<ContactLog>();
    t.runTo(4);
    EXPECT_EQ(itemLog.hits, (std::vector<std::string>{"player"}));
}

TEST(PhysicsContacts, StaticShapesFollowTheirPlacementAndSize) {
    // The player stands still; static triggers come to it: one moved with its parent, one moved
    // itself, one grown by its size after its shape was first worked out.
    Track t;
    GameObject& group = t.engine.createObject("group");
    group.transform().setPosition({0, 0, 20});
    GameObject& carried = t.engine.createObject("carried", &group);
    carried.transform().setLocalPosition({0, 1, 0});
    auto& box = carried.addComponent<BoxCollider>();
    box.setSize({2.8f, 2, 1});
    box.setTrigger(true);
    auto& slid = t.block("slid", {0, 1, 10});
    auto& grown = t.block("grown", {0, 1, -3});
    grown.setSize({1, 1, 1});
    t.engine.runFrame(0.02);
    EXPECT_TRUE(t.log.hits.empty());

    group.transform().setPosition({0, 0, 0});
    t.engine.runFrame(0.02);
    EXPECT_EQ(t.log.hits, (std::vector<std::string>{"carried"}));
    slid.transform().setPosition({0, 1, 0.5f});
    t.engine.runFrame(0.02);
    EXPECT_EQ(t.log.hits, (std::vector<std::string>{"carried", "slid"}));
    grown.setSize({1, 1, 6.5f});  // now reaches from z -6.25 to 0.25
    t.engine.runFrame(0.02);
    EXPECT_EQ(t.log.hits, (std::vector<std::string>{"carried", "slid", "grown"}));
}

TEST(PhysicsShapes, OrientedBoxAt35DegreesYaw) {
    // A 1 x 1 x 4 box turned 35 deg about y reaches where its axis-aligned bounds suggest it
    // does not, and misses points those bounds include.
    WorldShape box;
    box.kind = WorldShape::Kind::Box;
    box.rotation = Quat::euler(0, 35, 0);
    box.halfExtents = {0.5f, 0.5f, 2};
    WorldShape probe;
    probe.kind = WorldShape::Kind::Sphere;
    probe.radius = 0.1f;
    Vec3 along = box.rotation * Vec3{0, 0, 1.9f};
    probe.center = along;
    EXPECT_TRUE(shapesOverlap(box, probe));
    probe.center = {-along.x, 0, along.z};  // mirrored across the box's axis: outside
    EXPECT_FALSE(shapesOverlap(box, probe));
    WorldShape other = box;
    other.rotation = Quat::identity();
    other.halfExtents = {0.5f, 0.5f, 0.5f};
    other.center = box.rotation * Vec3{0.9f, 0, 1.5f};
    EXPECT_TRUE(shapesOverlap(box, other));
    other.center = box.rotation * Vec3{1.3f, 0, 1.5f} + Vec3{0.1f, 0, 0};
    EXPECT_FALSE(shapesOverlap(box, other));
}

TEST(PhysicsShapes, CapsuleAgainstTurnedBox) {
    // A flat 2 x 0.2 x 2 box turned 45 deg about z; capsules of radius 0.1 placed by their two ends.
    WorldShape box;
    box.kind = WorldShape::Kind::Box;
    box.rotation = Quat::euler(0, 0, 45);
    box.halfExtents = {1, 0.1f, 1};
    struct Case {
        Vec3 a, b;
        bool hit;
        const char* what;
    };
    const Vec3 n = box.rotation * Vec3::up();  // the box's face normal
    for (auto c : {Case{n * 0.15f, n * 3, true, "first end touches"},
                   Case{n * 3, n * 0.15f, true, "second end touches"},
                   Case{n * 0.15f + Vec3{0, 0, 0.5f}, n * 0.15f - Vec3{0, 0, 0.5f}, true, "lies on the face"},
                   Case{n * 2 - Vec3{0, 0, 3}, -n * 2 + Vec3{0, 0, 3}, true, "crosses the middle, ends far"},
                   Case{n * 2 + Vec3{0, 0, 1.5f}, -n * 2 + Vec3{0, 0, 1.5f}, false, "passes beside an edge"},
                   Case{n * 0.25f + Vec3{0, 0, -3}, n * 0.25f + Vec3{0, 0, 3}, false, "parallel above"}}) {
        WorldShape capsule;
        capsule.kind = WorldShape::Kind::Capsule;
        capsule.a = c.a;
        capsule.b = c.b;
        capsule.center = (c.a + c.b) * 0.5f;
        capsule.radius = 0.1f;
        EXPECT_EQ(shapesOverlap(box, capsule), c.hit) << c.what;
        EXPECT_EQ(shapesOverlap(capsule, box), c.hit) << c.what << " (sides swapped)";
    }
}

TEST(PhysicsShapes, ACapsuleFollowsItsObjectsPlaceTurnAndScale) {
    // Upright in its object (along y), 4 tall, radius 0.5, its centre half a unit up; the object is at
    // (1, 2, 3), lies on its side (90 deg about z) and is scaled 2 x 3 x 1. The world capsule takes the
    // widest cross scale for its radius and the axis scale for its length: radius 1, ends 10 apart,
    // both on the object's turned axis, which now runs along x through the object's height.
    Engine engine;
    GameObject& o = engine.createObject("lying");
    o.transform().setPosition({1, 2, 3});
    o.transform().setEulerAngles({0, 0, 90});
    o.transform().setLocalScale({2, 3, 1});
    auto& capsule = o.addComponent<CapsuleCollider>();
    capsule.setDirection(1);
    capsule.setRadius(0.5f);
    capsule.setHeight(4);
    capsule.setCenter({0, 0.5f, 0});
    const WorldShape w = capsule.worldShape();
    EXPECT_FLOAT_EQ(w.radius, 1);
    EXPECT_NEAR(distance(w.a, w.b), 10, 1e-4);
    EXPECT_NEAR(std::abs(w.center.x - 1), 1.5f, 1e-4) << "the centre, 1.5 up the scaled axis, lies along x";
    for (Vec3 p : {w.center, w.a, w.b}) {
        EXPECT_NEAR(p.y, 2, 1e-4);
        EXPECT_NEAR(p.z, 3, 1e-4);
    }
    EXPECT_NEAR(distance(w.a, w.center), 5, 1e-4);
    EXPECT_NEAR(distance(w.b, w.center), 5, 1e-4);
}

// Capsules against capsules, spheres and a box, each placed so that its true gap (found here by walking
// both shapes finely) lies in the middle of a segment, at an end, or between parallel or crossing
// segments: a radius just over the gap touches, one just under misses.
TEST(PhysicsShapes, CapsulesTouchExactlyWhenTheirGapIsCovered) {
    auto capsule = [](Vec3 a, Vec3 b, bool pointsStayCapsules) {
        WorldShape w;
        w.kind = a.x == b.x && a.y == b.y && a.z == b.z && !pointsStayCapsules ? WorldShape::Kind::Sphere
                                                                               : WorldShape::Kind::Capsule;
        w.a = a;
        w.b = b;
        w.center = (a + b) * 0.5f;
        return w;
    };
    WorldShape box;
    box.kind = WorldShape::Kind::Box;
    box.center = {0, 0, 0};
    box.halfExtents = {1, 0.5f, 2};
    auto boxGap = [&](Vec3 p) {
        const Vec3 d{std::max(std::fabs(p.x) - 1, 0.0f), std::max(std::fabs(p.y) - 0.5f, 0.0f),
                     std::max(std::fabs(p.z) - 2, 0.0f)};
        return d.length();
    };
    auto along = [](const WorldShape& w, float t) { return w.a + (w.b - w.a) * t; };
    struct Case {
        Vec3 a, b, c, d;  // the first shape's ends, the second's
        char with;        // 's': equal ends make a sphere; 'c': a capsule of no length (a short collider's);
                          // 'b': the first shape against the box
        const char* what;
    };
    for (const Case& k : {
             Case{{-2, 0, 0}, {2, 0, 0}, {0, 1, -2}, {0, 1, 2}, 's', "crossing, nearest in both middles"},
             Case{{-2, 0, 0}, {2, 0, 0}, {3, 0.5f, 1}, {5, 0.5f, 3}, 's', "nearest at the ends"},
             Case{{0, 0, 0}, {0, 0, 4}, {0.6f, 0.2f, 2}, {0.6f, 0.2f, 7}, 's', "parallel, overlapping runs"},
             Case{{0, 0, 0}, {0, 0, 4}, {1, 1, 6}, {1, 1, -1}, 's', "parallel, reversed"},
             Case{{1, 2, 3}, {4, 0, 1}, {0, 0, 0}, {-1, 3, 5}, 's', "skew, one end nearest"},
             Case{{-2, 0, 0}, {2, 0, 0}, {0.5f, 0.7f, 0}, {0.5f, 0.7f, 0}, 's', "a sphere by the middle"},
             Case{{0.5f, 0.7f, 0}, {0.5f, 0.7f, 0}, {-2, 0, 0}, {2, 0, 0}, 's', "the sphere first"},
             Case{{-2, 0, 0}, {2, 0, 0}, {2.5f, 0.3f, 0}, {2.5f, 0.3f, 0}, 's', "a sphere past an end"},
             Case{{-1, 0, 0}, {-1, 0, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}, 's', "two spheres"},
             Case{{-3, 1.3f, -3}, {3, 1.3f, 3.5f}, {}, {}, 'b', "over the box, nearest inside the run"},
             Case{{1.4f, -3, 0.3f}, {1.4f, 3, -0.6f}, {}, {}, 'b', "beside the box, ends far"},
             Case{{2, 2, 3}, {5, 4, 6}, {}, {}, 'b', "off a corner, nearest at an end"},
             Case{
                 {-6, 0.9f, -1}, {1.3f, 0.6f, 0.5f}, {}, {}, 'b', "toward an edge, nearest near the far end"},
             Case{{1, 1, 1}, {1, 1, 1}, {-2, 0, 0}, {2, 0, 0}, 'c', "no length by a long one"},
             Case{{-2, 0, 0}, {2, 0, 0}, {3, 0.4f, 0}, {3, 0.4f, 0}, 'c', "a long one by one of no length"},
             Case{{0, 0, 0}, {0, 0, 0}, {0.3f, 0.4f, 0}, {0.3f, 0.4f, 0}, 'c', "two of no length"},
         }) {
        const bool againstBox = k.with == 'b';
        const WorldShape s = capsule(k.a, k.b, k.with == 'c'), t = capsule(k.c, k.d, k.with == 'c');
        float gap = 1e9f;
        if (againstBox)
            for (int i = 0; i <= 20000; ++i) gap = std::min(gap, boxGap(along(s, i / 20000.0f)));
        else
            for (int i = 0; i <= 1000; ++i)
                for (int j = 0; j <= 1000; ++j)
                    gap = std::min(gap, distance(along(s, i / 1000.0f), along(t, j / 1000.0f)));
        ASSERT_GT(gap, 0.05f) << k.what;
        const float margin = againstBox ? 0.003f : 0.01f;
        for (float r : {gap - margin, gap + margin}) {
            WorldShape first = s;
            first.radius = againstBox ? r : r / 2;
            WorldShape second = againstBox ? box : t;
            second.radius = againstBox ? 0 : r / 2;
            EXPECT_EQ(shapesOverlap(first, second), r > gap) << k.what << ", radii adding to " << r;
            EXPECT_EQ(shapesOverlap(second, first), r > gap) << k.what << " (sides swapped), " << r;
        }
    }
}

TEST(PhysicsQueries, OverlapSphereIsInCreationOrder) {
    Engine engine;
    std::vector<std::string> names{"c", "a", "b"};
    for (int i = 0; i < 3; ++i) {
        auto& o = engine.createObject(names[i]);
        o.transform().setPosition({float(2 - i), 0, 0});
        o.addComponent<SphereCollider>().setTrigger(i % 2 == 0);
    }
    auto& far = engine.createObject("far");
    far.transform().setPosition({20, 0, 0});
    far.addComponent<BoxCollider>();
    auto hits = engine.physics().overlapSphere({0, 0, 0}, 3);
    std::vector<std::string> got;
    for (auto* c : hits) got.push_back(c->gameObject().name());
    EXPECT_EQ(got, names);
}

}  // namespace
