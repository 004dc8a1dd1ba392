#include <gtest/gtest.h>

#include <cmath>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/camera.hpp"
#include "platform/meshes.hpp"
#include "platform/renderer.hpp"

namespace ls::platform {
namespace {

// Instances wholly outside the view are left out before any corner is shaded; one that reaches
// into the view by any amount must still be drawn.
TEST(ViewCulling, OnlySpheresWhollyOutsideTheViewAreLeftOut) {
    Camera cam;  // the follow camera: (0, 6, -4.5), pitched down, 60 degrees, near 0.1, far 250
    const Mat4 vp = cam.viewProjection(16.0f / 9.0f);
    const Vec3 eye = cam.position, fwd = cam.forward(), right = cam.right(), up = cam.up();
    // At distance 10 the view is 10.26 wide on each side (tan 30 degrees * 16/9 * 10) and 5.77 high;
    // its side planes slant, so a sphere centred 14 aside is 2.6 from the plane, one at 11 reaches it.
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool shown;
    } cases[] = {
        {"ahead, in the middle", eye + fwd * 10, 0.5f, true},
        {"the player at the origin", {0, 0, 0}, 1, true},
        {"behind the camera", eye - fwd * 10, 2, false},
        {"behind but reaching past the near plane", eye - fwd * 2, 2.5f, true},
        {"beyond the far plane", eye + fwd * 300, 10, false},
        {"beyond the far plane but reaching into it", eye + fwd * 255, 10, true},
        {"wholly right of the view", eye + fwd * 10 + right * 14, 2, false},
        {"right of the view, its edge inside", eye + fwd * 10 + right * 11, 2, true},
        {"wholly left of the view", eye + fwd * 10 - right * 14, 2, false},
        {"wholly above the view", eye + fwd * 10 + up * 9, 2, false},
        {"wholly below the view", eye + fwd * 10 - up * 9, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(sphereInView(vp, c.centre, c.radius), c.shown) << c.what;
}

// The sky is drawn only above this line: a line too low costs time, one too high leaves the clear's
// flat colour where the sky's gradient should be.
TEST(ViewCulling, HorizonLineFollowsPitchLensShiftAndRoll) {
    const float tan10 = std::tan(10 * kDegToRad), tan30 = std::tan(30 * kDegToRad);
    struct Case {
        const char* what;
        Quat rotation;
        float shift;
        float horizon;
    } cases[] = {
        {"level: the middle of the screen", Quat{}, 0, 0},
        {"pitched down by half the view: the top edge", Quat::angleAxis(30, Vec3::right()), 0, 1},
        {"pitched down further: off the top", Quat::angleAxis(50, Vec3::right()), 0, 1},
        {"pitched up 10 degrees: below the middle", Quat::angleAxis(-10, Vec3::right()), 0, -tan10 / tan30},
        {"level, the lens shifted up", Quat{}, 0.2f, -0.2f},
        {"rolled on its side: the whole screen", Quat::angleAxis(90, Vec3::forward()), 0, -1},
    };
    for (const Case& c : cases) {
        Camera cam;
        cam.rotation = c.rotation;
        cam.shiftY = c.shift;
        EXPECT_NEAR(horizonNdcY(cam, 16.0f / 9.0f), c.horizon, 1e-4f) << c.what;
    }
    // Rolled a little, the line slants: its lower end counts.
    Camera rolled;
    rolled.rotation = Quat::angleAxis(10, Vec3::forward());
    const float tilt = std::tan(10 * kDegToRad) * 16.0f / 9.0f;  // rise across half the width, in NDC
    EXPECT_NEAR(horizonNdcY(rolled, 16.0f / 9.0f), -tilt, 0.02f);
}

// Each corner is shaded once however many triangles share it, and the shared list draws exactly
// the triangles it came from: same corners, same order (the last corner lights a flat face).
TEST(SharedCorners, DrawTheSameTrianglesWithEqualCornersShadedOnce) {
    for (const MeshData& m : buildAllMeshes()) {
        SCOPED_TRACE(m.name);
        const SharedCorners s = shareCorners(m.vertices);
        ASSERT_EQ(s.indices.size(), m.vertices.size());
        for (size_t i = 0; i < s.indices.size(); ++i) {
            ASSERT_LT(s.indices[i], s.vertices.size());
            const MeshVertex& v = s.vertices[s.indices[i]];
            EXPECT_EQ(v.position, m.vertices[i].position);
            EXPECT_EQ(v.normal, m.vertices[i].normal);
            EXPECT_EQ(v.tint, m.vertices[i].tint);
        }
        EXPECT_LE(s.vertices.size(), m.vertices.size());
    }
    // A cube: 12 triangles, 36 corners, 6 faces of 4 corners each (a corner of two faces keeps both
    // normals).
    const SharedCorners cube = shareCorners(buildMesh("cube").vertices);
    EXPECT_EQ(cube.indices.size(), 36u);
    EXPECT_EQ(cube.vertices.size(), 24u);
}

}  // namespace
}  // namespace ls::platform
#else
TEST(Renderer, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
