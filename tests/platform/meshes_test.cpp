#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <algorithm>
#include <cmath>

#include "platform/meshes.hpp"

namespace ls::platform {
namespace {

struct Bounds {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Bounds bounds(const MeshData& m) {
    Bounds b;
    for (const auto& v : m.vertices) {
        b.lo = min(b.lo, v.position);
        b.hi = max(b.hi, v.position);
    }
    return b;
}

TEST(Meshes, EveryBuiltinIsAFlatShadedTriangleListWoundLikeItsNormals) {
    const auto& names = builtinMeshNames();
    for (const char* required :
         {"cube",  "block",   "floor",     "laneLine", "buildingTower", "buildingStep", "buildingHouse",
          "arch",  "checker", "itemPower", "itemHeal", "itemBig",       "bonusWall",    "head",
          "torso", "arm",     "leg",       "shard",    "disc",          "sphere"})
        EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;

    for (const MeshData& m : buildAllMeshes()) {
        SCOPED_TRACE(m.name);
        ASSERT_FALSE(m.vertices.empty());
        ASSERT_EQ(m.vertices.size() % 3, 0u);
        double volume = 0;
        for (size_t i = 0; i < m.vertices.size(); i += 3) {
            const Vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position,
                       c = m.vertices[i + 2].position;
            const Vec3 n = m.vertices[i].normal;
            // Flat: one normal per face, unit length, agreeing with the winding the renderer culls by.
            EXPECT_NEAR(n.length(), 1.0f, 1e-4f);
            EXPECT_EQ(m.vertices[i + 1].normal, n);
            EXPECT_EQ(m.vertices[i + 2].normal, n);
            EXPECT_GT(dot(cross(b - a, c - a), n), 0.0f);
            // One tint per face as well: the renderer lights a face once and fills it with that.
            EXPECT_EQ(m.vertices[i + 1].tint, m.vertices[i].tint);
            EXPECT_EQ(m.vertices[i + 2].tint, m.vertices[i].tint);
            volume += double(dot(a, cross(b, c))) / 6.0;
        }
        // Outward-facing faces enclose a positive volume; an inside-out piece would subtract.
        if (m.closed) {
            EXPECT_GT(volume, 1e-4);
        }
    }
}

TEST(Meshes, PivotsSitWhereTheSceneCodeExpectsThem) {
    struct Case {
        const char* name;
        float loY, hiY, tolerance;
    };
    const Case cases[] = {
        {"cube", -0.5f, 0.5f, 1e-5f}, {"block", -0.5f, 0.5f, 1e-5f}, {"floor", -1.0f, 0.0f, 1e-5f},
        {"head", 0.0f, 0.52f, 1e-5f}, {"torso", 0.0f, 0.6f, 1e-5f},  {"arm", -0.62f, 0.0f, 1e-5f},
        {"leg", -0.66f, 0.0f, 1e-5f}, {"arch", 0.0f, 1.0f, 1e-5f},   {"sphere", -0.5f, 0.5f, 1e-3f},
        {"disc", 0.0f, 0.0f, 1e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bounds b = bounds(buildMesh(c.name));
        EXPECT_NEAR(b.lo.y, c.loY, c.tolerance);
        EXPECT_NEAR(b.hi.y, c.hiY, c.tolerance);
    }
    const Bounds cube = bounds(buildMesh("cube"));
    EXPECT_EQ(cube.lo, Vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(cube.hi, Vec3(0.5f, 0.5f, 0.5f));
    // The disc faces up so blob shadows and similar decals are seen from above.
    for (const auto& v : buildMesh("disc").vertices) EXPECT_GT(v.normal.y, 0.99f);
}

TEST(Meshes, CheckerAlternatesDarkAndLightSquaresAndUnknownNamesAreEmpty) {
    const MeshData m = buildMesh("checker");
    int dark = 0, light = 0;
    for (size_t i = 0; i < m.vertices.size(); i += 36) (m.vertices[i].tint.x < 0.5f ? dark : light)++;
    EXPECT_EQ(dark, 8);
    EXPECT_EQ(light, 8);
    EXPECT_TRUE(buildMesh("noSuchMesh").vertices.empty());
}

}  // namespace
}  // namespace ls::platform
#else
TEST(Meshes, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
