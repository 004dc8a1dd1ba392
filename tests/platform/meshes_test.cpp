#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/meshes.hpp"

namespace ls::platform {
namespace {

struct Bounds {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

struct P2 {
    float x, y;
};

// Inside or on the edge of a triangle.
bool inside(const std::array<P2, 3>& t, P2 q) {
    auto side = [&](P2 a, P2 b) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    const float d0 = side(t[0], t[1]), d1 = side(t[1], t[2]), d2 = side(t[2], t[0]);
    const float eps = 1e-6f;
    return (d0 >= -eps && d1 >= -eps && d2 >= -eps) || (d0 <= eps && d1 <= eps && d2 <= eps);
}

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

// The renderer paints a building's windows on the faces that lie on its outer walls (|x| or |z| =
// 0.5, level normal): every point of the window band on each of the four walls must be on such a
// face, or panes would be cut off or hang over a roof.
TEST(Meshes, BuildingsCarryTheirWindowsOnFacesCoveringTheBandOfEachWall) {
    for (const MeshData& m : buildAllMeshes()) {
        SCOPED_TRACE(m.name);
        const bool building = m.name.rfind("building", 0) == 0;
        EXPECT_EQ(m.windows.columns > 0, building);
        if (!building) continue;
        const WindowGrid& w = m.windows;
        EXPECT_GT(w.rows, 0);
        EXPECT_LT(w.bottom, w.top);
        EXPECT_LT(w.tint.x, 0.9f);  // panes darker than their wall
        for (const Vec3 normal : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
            SCOPED_TRACE(::testing::Message() << "wall facing " << normal.x << "," << normal.z);
            // The wall's faces in 2D (across, up).
            std::vector<std::array<P2, 3>> faces;
            for (size_t i = 0; i < m.vertices.size(); i += 3) {
                if (m.vertices[i].normal != normal) continue;
                std::array<P2, 3> t;
                bool onWall = true;
                for (int k = 0; k < 3; ++k) {
                    const Vec3 p = m.vertices[i + size_t(k)].position;
                    onWall = onWall && std::fabs(dot(p, normal) - 0.5f) < 1e-4f;
                    t[size_t(k)] = {normal.x != 0 ? p.z : p.x, p.y};
                }
                if (onWall) faces.push_back(t);
            }
            int uncovered = 0;
            for (int i = 0; i <= 20; ++i)
                for (int j = 0; j <= 20; ++j) {
                    const P2 q{-0.5f + 0.05f * float(i) * 0.999f + 0.0005f,
                               w.bottom + (w.top - w.bottom) * float(j) / 20.0f};
                    if (std::none_of(faces.begin(), faces.end(), [&](auto& t) { return inside(t, q); }))
                        ++uncovered;
                }
            EXPECT_EQ(uncovered, 0);
        }
    }
}

// The road's meshes are cut into strips along z, so the fog taken at their corners follows them
// (no edge much longer than a strip), and the strips meet corner to corner: no corner lies inside
// another triangle's edge, where the GL could leave a pixel between the two.
TEST(Meshes, TheRoadsMeshesAreStripsThatMeetCornerToCorner) {
    for (const char* name : {"floor", "laneLine"}) {
        const MeshData m = buildMesh(name);
        float longest = 0;
        for (std::size_t i = 0; i + 2 < m.vertices.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                const Vec3 a = m.vertices[i + k].position, b = m.vertices[i + (k + 1) % 3].position;
                longest = std::max(longest, std::abs(b.z - a.z));
                for (const auto& v : m.vertices) {
                    const Vec3 p = v.position;
                    const float t = dot(p - a, b - a) / (b - a).sqrLength();
                    if (t <= 1e-4f || t >= 1 - 1e-4f) continue;
                    EXPECT_GT((a + (b - a) * t - p).length(), 1e-5f) << name << ": a corner inside an edge";
                }
            }
        EXPECT_LE(longest, 1.0f / 60) << name;  // 600 units stretched: strips of 10 at most
    }
}

}  // namespace
}  // namespace ls::platform
#else
TEST(Meshes, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
