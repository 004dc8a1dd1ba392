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

}  // namespace
