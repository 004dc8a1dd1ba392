#include <gtest/gtest.h>

#include <cmath>

#ifdef LANESMASH_PLATFORM_TESTS
#include "engine/camera.hpp"
#include "platform/camera.hpp"
#include "platform/shader_program.hpp"

namespace ls::platform {
namespace {

Vec3 toNdc(const Mat4& m, Vec3 p) {
    const Vec4 c = m * Vec4{p.x, p.y, p.z, 1};
    return {c.x / c.w, c.y / c.w, c.z / c.w};
}

TEST(GlMath, GameCameraSeesTheTrackAheadWithRightOnTheRightAndUpOnTop) {
    Camera cam;  // the follow camera: player + (0, 6, -4.5), pitched 30 degrees down
    const Mat4 vp = cam.viewProjection(16.0f / 9.0f);
    // A point straight along the view axis lands in the centre of the screen.
    const Vec3 centre = toNdc(vp, cam.position + cam.forward() * 10.0f);
    EXPECT_NEAR(centre.x, 0, 1e-5f);
    EXPECT_NEAR(centre.y, 0, 1e-5f);
    // The player (origin) is below the centre; the track ahead is visible.
    const Vec3 player = toNdc(vp, {0, 0, 0});
    EXPECT_LT(player.y, 0);
    EXPECT_GT(player.y, -1);
    const Vec3 ahead = toNdc(vp, {0, 0, 20});
    EXPECT_GT(ahead.y, player.y);
    // The right lane (+x) shows right of the left lane: no mirroring.
    EXPECT_GT(toNdc(vp, {3, 0, 10}).x, toNdc(vp, {-3, 0, 10}).x);
    // Depth runs from -1 at the near plane to +1 at the far plane.
    EXPECT_NEAR(toNdc(vp, cam.position + cam.forward() * cam.nearZ).z, -1, 1e-4f);
    EXPECT_NEAR(toNdc(vp, cam.position + cam.forward() * cam.farZ).z, 1, 1e-3f);
}

TEST(GlMath, APhoneHeldUprightSeesTheThreeLanesAcrossItsWidth) {
    ls::Camera lens;  // the game's lens: 60 degrees, as wide as a square screen across
    lens.fitWidthAspect = 1;
    EXPECT_FLOAT_EQ(lens.verticalFieldOfView(16.0f / 9.0f), 60);  // wider screens keep the lens
    EXPECT_FLOAT_EQ(lens.lensShift(16.0f / 9.0f), 0);
    for (const float aspect : {720.0f / 1280.0f, 1080.0f / 2400.0f}) {
        SCOPED_TRACE(aspect);
        Camera cam;
        cam.fovY = lens.verticalFieldOfView(aspect);
        cam.shiftY = lens.lensShift(aspect);
        const Mat4 vp = cam.viewProjection(aspect);
        // The outer edges of the side lanes (x = +-4.5) at the player reach the screen's sides; the
        // unfitted lens put them far outside (|x| about 1.8 and more).
        for (const float x : {-4.5f, 4.5f}) {
            const float ndc = toNdc(vp, {x, 0, 0}).x;
            EXPECT_GT(std::fabs(ndc), 0.85f);
            EXPECT_LT(std::fabs(ndc), 1.2f);
        }
        // The player stands in the lower half, above the bottom; the view axis sits above the centre.
        const Vec3 player = toNdc(vp, {0, 0, 0});
        EXPECT_LT(player.y, -0.3f);
        EXPECT_GT(player.y, -0.9f);
        EXPECT_NEAR(toNdc(vp, cam.position + cam.forward() * 10.0f).y, -cam.shiftY, 1e-5f);
        EXPECT_GT(cam.shiftY, 0);
    }
}

TEST(GlMath, TrsMatchesTranslateRotateScaleAndViewUndoesThePlacement) {
    const Vec3 t{1, 2, 3}, s{2, 0.5f, 3};
    const Quat q = Quat::euler(20, 35, -10);
    const Mat4 a = Mat4::trs(t, q, s);
    const Mat4 b = Mat4::translation(t) * Mat4::rotation(q) * Mat4::scaling(s);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f);
    const Vec3 p{0.3f, -1, 2};
    const Vec3 viaQuat = t + q * scale(p, s);
    const Vec3 viaMat = a.transformPoint(p);
    EXPECT_NEAR(viaMat.x, viaQuat.x, 1e-5f);
    EXPECT_NEAR(viaMat.y, viaQuat.y, 1e-5f);
    EXPECT_NEAR(viaMat.z, viaQuat.z, 1e-5f);

    const Mat4 round = Mat4::view(t, q) * Mat4::trs(t, q, Vec3::one());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(round.at(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
}

TEST(GlMath, OrthoTopLeftMapsPixelCornersToClipCorners) {
    const Mat4 o = Mat4::orthoTopLeft(800, 600);
    const Vec3 tl = o.transformPoint({0, 0, 0}), br = o.transformPoint({800, 600, 0});
    EXPECT_FLOAT_EQ(tl.x, -1);
    EXPECT_FLOAT_EQ(tl.y, 1);
    EXPECT_FLOAT_EQ(br.x, 1);
    EXPECT_FLOAT_EQ(br.y, -1);
}

TEST(ShaderProgram, SourceCarriesTheVersionLineOfEachDialect) {
    const std::string desktop = ShaderProgram::source(GlslDialect::Desktop330, "void main() {}\n");
    const std::string es = ShaderProgram::source(GlslDialect::Es300, "void main() {}\n");
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    // ES fragment shaders have no default float precision; the prefix must give one.
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    EXPECT_EQ(desktop.find("precision"), std::string::npos);
    EXPECT_NE(es.find("void main() {}"), std::string::npos);
}

}  // namespace
}  // namespace ls::platform
#else
TEST(GlMath, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
