// World placement under a parent: setPosition gives the local position the parent's inverse
// placement makes of it, bit for bit, whatever way it takes there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/transform.hpp"

using namespace ls;

namespace {

// The local position of world point p under a parent at `at`, turned by r and scaled by s.
Vec3 inverseOf(Vec3 p, Vec3 at, Quat r, Vec3 s) {
    Vec3 l = r.conjugate() * (p - at);
    return {l.x / s.x, l.y / s.y, l.z / s.z};
}

bool sameBits(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TransformPlacement, SetPositionUnderAParentMatchesItsInverse) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec3 parentAt;
        Vec3 parentEuler;
        Vec3 parentScale;
        Vec3 p;
    };
    for (auto c : {
             Case{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-0.0f, 5, -7}},  // -0 comes back as +0
             Case{{1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1.5f, 2, 9}},    // a zero offset in y
             Case{{1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {4, -2, 1e30f}},
             Case{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {inf, 1, 1}},  // the full way makes NaN of it
             Case{{1, 2, 3}, {0, 90, 0}, {1, 1, 1}, {4, -2, 6}},
             Case{{1, 2, 3}, {0, 0, 0}, {2, 1, 1}, {4, -2, 6}},
         }) {
        Engine engine;
        GameObject& parent = engine.createObject("parent");
        parent.transform().setPosition(c.parentAt);
        parent.transform().setRotation(Quat::euler(c.parentEuler));
        parent.transform().setLocalScale(c.parentScale);
        GameObject& child = engine.createObject("child", &parent);
        child.transform().setPosition(c.p);
        const Vec3 want =
            inverseOf(c.p, parent.transform().position(), parent.transform().rotation(), c.parentScale);
        const Vec3 got = child.transform().localPosition();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(sameBits(got[i], want[i])) << "axis " << i << ": " << got[i] << " want " << want[i]
                                                   << " for p " << c.p.x << "," << c.p.y << "," << c.p.z;
    }
}

// Halfway between two turns is as far from each, at half their angle, for turns about every axis.
TEST(TransformPlacement, SlerpHalfwayIsHalfTheAngleFromEachEnd) {
    const Quat a = Quat::euler({10, 20, 30}), b = Quat::euler({50, -40, 70});
    const Quat mid = slerp(a, b, 0.5f);
    const float whole = angleBetween(a, b);
    EXPECT_NEAR(angleBetween(a, mid), whole / 2, 0.05f);
    EXPECT_NEAR(angleBetween(mid, b), whole / 2, 0.05f);
    EXPECT_LT(angleBetween(slerp(a, b, 0.25f), a), whole / 4 + 0.05f);
}

// The angles of a rotation come back out of it, the roll too; a point under a scaled parent comes back to
// its local place; a child moved to a scaled parent keeps its size and place in the world.
TEST(TransformPlacement, AnglesPointsAndScalesComeBackThroughTheParent) {
    // The last two look straight down and up (the lock, where the roll folds into the turn).
    for (const Vec3 e :
         {Vec3{10, 20, 30}, Vec3{0, 0, 45}, Vec3{-20, 135, 5}, Vec3{90, 30, 20}, Vec3{-90, 200, 0}}) {
        const Vec3 back = Quat::euler(e).eulerAngles();
        EXPECT_LT(angleBetween(Quat::euler(back), Quat::euler(e)), 0.1f) << e.x << "," << e.y << "," << e.z;
    }
    Engine engine;
    GameObject& parent = engine.createObject("parent");
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setLocalScale({2, 4, 0.5f});
    const Vec3 local{3, 1, 2};
    const Vec3 world = parent.transform().position() + Vec3{6, 4, 1};
    const Vec3 got = parent.transform().inverseTransformPoint(world);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], local[i], 1e-5f) << "axis " << i;

    GameObject& child = engine.createObject("child");
    child.transform().setLocalScale({3, 3, 3});
    child.transform().setPosition({5, 6, 7});
    child.transform().setParent(&parent.transform());
    const Vec3 size = child.transform().lossyScale();
    const Vec3 place = child.transform().position();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(size[i], 3, 1e-5f) << "axis " << i;
        EXPECT_NEAR(place[i], 5 + i, 1e-5f) << "axis " << i << ": the child stays where it was in the world";
    }
}

}  // namespace
