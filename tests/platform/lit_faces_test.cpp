#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/camera.hpp"
#include "platform/lit_faces.hpp"
#include "platform/meshes.hpp"

namespace ls::platform {
namespace {

const FaceLight kLight{
    Vec3{-0.45f, 0.8f, -0.55f}.normalized(), {1, 1, 1}, {0.5f, 0.5f, 0.6f}, {0.3f, 0.3f, 0.3f}};
const float kNoTurn[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

Vec4 project(const Mat4& vp, Vec3 p) {
    const float* m = vp.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

// The normal matrix the renderer hands over: the cofactors of the model's 3x3, turned over when it
// mirrors.
std::vector<float> normalMatrixOf(const Mat4& model) {
    const Vec3 c0{model.m[0], model.m[1], model.m[2]}, c1{model.m[4], model.m[5], model.m[6]},
        c2{model.m[8], model.m[9], model.m[10]};
    Vec3 n0 = cross(c1, c2), n1 = cross(c2, c0), n2 = cross(c0, c1);
    if (dot(c0, n0) < 0) n0 = -n0, n1 = -n1, n2 = -n2;
    return {n0.x, n0.y, n0.z, n1.x, n1.y, n1.z, n2.x, n2.y, n2.z};
}

// The list keeps exactly the triangles the GL's back-face culling keeps (clockwise in window
// coordinates, glFrontFace(GL_CW)), for a cube seen from all round, turned, stretched and mirrored.
// Everything is near enough to cover many pixels, so only the facing decides.
TEST(LitFaces, KeepTheTrianglesTheGlCullingKeeps) {
    const FaceMesh cube{buildMesh("cube").vertices};
    const Quat turn = Quat::angleAxis(35, Vec3{0.3f, 1, 0.2f}.normalized());
    const std::vector<Vec3> round = {{0, 6, -4.5f}, {4, 1, 2}, {-3, -2, 3}, {0, 8, 6}};
    struct Case {
        const char* what;
        Mat4 model;
        std::vector<Vec3> eyes;
    } cases[] = {
        {"as built", Mat4::trs({0, 1, 6}, Quat{}, {1, 1, 1}), round},
        {"turned", Mat4::trs({0.5f, 1, 5}, turn, {1, 1, 1}), round},
        {"stretched", Mat4::trs({-1, 0.5f, 7}, turn, {3, 0.5f, 1.5f}), round},
        {"mirrored", Mat4::trs({1, 1, 6}, turn, {-1, 1, 1}), round},
        {"mirrored twice", Mat4::trs({0, 2, 6}, turn, {-1, -2, 1}), round},
        // A fifth of a unit across, seen from a fifth of a unit off its near face.
        {"small, seen close", Mat4::trs({0, 1, 6}, Quat{}, {0.2f, 0.2f, 0.2f}), {{0.02f, 1.03f, 5.7f}}},
    };
    for (const Case& c : cases) {
        for (const Vec3 eye : c.eyes) {
            SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(eye.x) + "," +
                         std::to_string(eye.y));
            Camera cam;
            cam.position = eye;
            const Vec3 target = {c.model.m[12], c.model.m[13], c.model.m[14]};
            const Vec3 d = (target - eye).normalized();
            cam.rotation = Quat::angleAxis(std::atan2(d.x, d.z) / kDegToRad, Vec3::up()) *
                           Quat::angleAxis(-std::asin(d.y) / kDegToRad, Vec3::right());
            ASSERT_LT((cam.forward() - d).length(), 1e-4f);
            const FaceView view{eye, cam.viewProjection(16.0f / 9.0f), 1280, 720};
            std::vector<LitCorner> out;
            const std::vector<float> normal = normalMatrixOf(c.model);
            appendFacingTriangles(cube, c.model.m, normal.data(), {1, 1, 1, 1}, 0, kLight, view, out);
            int expected = 0;
            std::vector<LitCorner> kept = out;
            for (size_t i = 0; i < cube.triangles.size(); i += 3) {
                Vec3 world[3];
                float wx[3], wy[3];
                for (int k = 0; k < 3; ++k) {
                    world[k] = c.model.transformPoint(cube.triangles[i + size_t(k)].position);
                    const Vec4 clip = project(view.viewProj, world[k]);
                    ASSERT_GT(clip.w, 0);
                    wx[k] = (clip.x / clip.w * 0.5f + 0.5f) * 1280;
                    wy[k] = (clip.y / clip.w * 0.5f + 0.5f) * 720;
                }
                const float area = (wx[1] - wx[0]) * (wy[2] - wy[0]) - (wx[2] - wx[0]) * (wy[1] - wy[0]);
                ASSERT_GT(std::fabs(area), 1.0f) << "seen edge on";
                bool listed = false;
                for (size_t j = 0; j + 2 < out.size(); j += 3)
                    listed = listed || ((out[j].position - world[0]).length() < 1e-4f &&
                                        (out[j + 1].position - world[1]).length() < 1e-4f &&
                                        (out[j + 2].position - world[2]).length() < 1e-4f);
                const bool glKeeps = area < 0;
                EXPECT_EQ(listed, glKeeps) << "triangle " << i / 3 << ", area " << area;
                expected += glKeeps ? 1 : 0;
            }
            EXPECT_EQ(out.size(), size_t(expected) * 3);
        }
    }
}

// Triangles that cover no pixel centre are left out, any that may cover one is kept. The view is a
// 10 x 10 pixel viewport looking down +z with w = z + 1, so at z = 0 a point's window coordinates are
// (5 x + 5, 5 y + 5) and pixel centres fall at x, y = -0.9, -0.7, ... 0.9.
TEST(LitFaces, LeaveOutTrianglesThatCoverNoPixelCentre) {
    FaceView view;
    view.viewer = {0, 0, -10};
    view.viewProj.at(3, 2) = 1;  // w = z + 1
    view.width = view.height = 10;
    // Clockwise in window coordinates (x right, y up): seen from -z, turned toward the viewer.
    auto tri = [](Vec3 a, Vec3 b, Vec3 c) {
        return std::vector<MeshVertex>{{a, {0, 0, -1}}, {b, {0, 0, -1}}, {c, {0, 0, -1}}};
    };
    struct Case {
        const char* what;
        std::vector<MeshVertex> triangle;
        bool kept;
    } cases[] = {
        {"small, between four centres", tri({-0.08f, -0.08f, 0}, {-0.06f, 0.08f, 0}, {0.08f, -0.08f, 0}),
         false},
        {"small, over the centre (0.1, 0.1)", tri({0, 0, 0}, {0.02f, 0.2f, 0}, {0.2f, 0, 0}), true},
        {"a thin sliver crossing a column of centres",
         tri({-0.105f, -0.8f, 0}, {-0.095f, 0.8f, 0}, {-0.098f, -0.8f, 0}), true},
        {"a corner on a centre", tri({0.1f, 0.1f, 0}, {0.12f, 0.18f, 0}, {0.18f, 0.12f, 0}), true},
        {"beyond the right edge", tri({1.05f, -0.5f, 0}, {1.1f, 0.5f, 0}, {1.5f, -0.5f, 0}), false},
        {"over the edge, its centres outside", tri({0.95f, -0.02f, 0}, {0.97f, 0.02f, 0}, {1.4f, -0.02f, 0}),
         false},
        // Clipped by the camera's plane, it reaches far across the screen; projected as it stands, its
        // corner behind the camera would land between the same four centres as the first.
        {"a corner behind the camera", tri({-0.08f, -0.08f, 0}, {0.08f, -0.08f, 0}, {0, -0.16f, -3}), true},
    };
    for (const Case& c : cases) {
        std::vector<LitCorner> out;
        const Mat4 model;
        appendFacingTriangles(FaceMesh(c.triangle), model.m, kNoTurn, {1, 1, 1, 1}, 0, kLight, view, out);
        EXPECT_EQ(out.size(), c.kept ? 3u : 0u) << c.what;
    }
}

// A wall's block far down the road keeps only the faces that still show a pixel: some of its
// bevels and corners are thinner than a pixel there. Near, it keeps every face turned toward the
// camera (as many as on a screen so large that every face covers a centre).
TEST(LitFaces, AFarBlockSendsOnlyTheFacesThatShowAPixel) {
    const FaceMesh block{buildMesh("block").vertices};
    Camera cam;  // the follow camera, behind and above the player at the origin
    auto sent = [&](float z, float pixels) {
        const FaceView view{cam.position, cam.viewProjection(16.0f / 9.0f), pixels * 16, pixels * 9};
        std::vector<LitCorner> out;
        const Mat4 model = Mat4::trs({0, 0.5f, z}, Quat{}, {1, 1, 1});
        appendFacingTriangles(block, model.m, kNoTurn, {1, 1, 1, 1}, 0, kLight, view, out);
        return out.size() / 3;
    };
    const size_t facing = sent(8, 1e5f);
    EXPECT_GE(facing, 10u);  // a face, two bevels and more
    EXPECT_LT(facing, block.triangles.size() / 3);
    EXPECT_EQ(sent(8, 80), facing);
    EXPECT_EQ(sent(120, 1e5f), facing);
    const size_t far = sent(120, 80);  // 1280 x 720
    EXPECT_LT(far, facing);
    EXPECT_GE(far, 2u);  // its front face still shows
}

// Each corner carries the fog at its own distance: none within fogStart, the exp2 curve beyond
// (the shader's, with the density folded into exp), and none at all without a density.
TEST(LitFaces, CornersCarryTheFogAtTheirDistance) {
    EXPECT_EQ(fogAt(29, 30, 0.012f), 0);
    EXPECT_NEAR(fogAt(130, 30, 0.012f), 1 - std::exp(-1.44f), 1e-6f);
    EXPECT_EQ(fogAt(500, 30, 0), 0);
    const FaceMesh floor{buildMesh("floor").vertices};
    Camera cam;
    FaceView view{cam.position, cam.viewProjection(16.0f / 9.0f), 1280, 720, 30, 0.012f};
    const Mat4 model = Mat4::trs({0, 0, 150}, Quat{}, {12, 1, 300});  // a road 300 long ahead
    std::vector<LitCorner> out;
    appendFacingTriangles(floor, model.m, normalMatrixOf(model).data(), {1, 1, 1, 1}, 0, kLight, view, out);
    ASSERT_FALSE(out.empty());
    float most = 0;
    for (const LitCorner& c : out) {
        EXPECT_FLOAT_EQ(c.fog, fogAt((c.position - cam.position).length(), 30, 0.012f));
        most = std::max(most, c.fog);
    }
    EXPECT_GT(most, 0.9f);  // its far end is deep in the fog
    view.fogDensity = 0;
    out.clear();
    appendFacingTriangles(floor, model.m, normalMatrixOf(model).data(), {1, 1, 1, 1}, 0, kLight, view, out);
    for (const LitCorner& c : out) EXPECT_EQ(c.fog, 0);
}

}  // namespace
}  // namespace ls::platform
#else
TEST(LitFaces, NeedThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
