#include "platform/lit_faces.hpp"

#include <algorithm>
#include <cmath>

namespace ls::platform {

Color litFace(Color base, Vec3 normal, float emission, const FaceLight& light) {
    const Vec3 n = normal.normalized();
    const float sun = std::max(dot(n, light.sunDirection), 0.0f);
    const float up = n.y * 0.5f + 0.5f;
    const float e = std::clamp(emission, 0.0f, 1.0f);
    auto channel = [&](float b, float ground, float sky, float sunColor) {
        const float ambient = ground + (sky - ground) * up;
        const float lit = b * (ambient + sunColor * sun);
        return lit + (b - lit) * e;
    };
    return {channel(base.r, light.groundAmbient.r, light.skyAmbient.r, light.sunColor.r),
            channel(base.g, light.groundAmbient.g, light.skyAmbient.g, light.sunColor.g),
            channel(base.b, light.groundAmbient.b, light.skyAmbient.b, light.sunColor.b), base.a};
}

namespace {

// Whether a triangle, all three corners in front of the camera, covers no pixel centre: the
// centres (i + 0.5, j + 0.5) of the viewport inside its bounds on screen are none. The bounds are
// widened by a margin far above the rounding of either side's projection (the GL snaps corners to
// 1/256 of a pixel).
bool coversNoPixelCentre(const Vec4 clip[3], const FaceView& view) {
    constexpr float kMargin = 1.0f / 32;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (int k = 0; k < 3; ++k) {
        const float x = (clip[k].x / clip[k].w * 0.5f + 0.5f) * view.width;
        const float y = (clip[k].y / clip[k].w * 0.5f + 0.5f) * view.height;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // The first and last column (row) of centres inside [x0, x1], within the viewport.
    const float firstX = std::max(std::ceil(x0 - 0.5f - kMargin), 0.0f);
    const float lastX = std::min(std::floor(x1 - 0.5f + kMargin), view.width - 1);
    const float firstY = std::max(std::ceil(y0 - 0.5f - kMargin), 0.0f);
    const float lastY = std::min(std::floor(y1 - 0.5f + kMargin), view.height - 1);
    return lastX < firstX || lastY < firstY;
}

}  // namespace

void appendFacingTriangles(const std::vector<MeshVertex>& triangles, const float model[16],
                           const float normal[9], Color color, float emission, const FaceLight& light,
                           const FaceView& view, std::vector<LitCorner>& out) {
    const Vec3 c0{model[0], model[1], model[2]}, c1{model[4], model[5], model[6]},
        c2{model[8], model[9], model[10]}, t{model[12], model[13], model[14]};
    const Vec3 n0{normal[0], normal[1], normal[2]}, n1{normal[3], normal[4], normal[5]},
        n2{normal[6], normal[7], normal[8]};
    const float* vp = view.viewProj.m;
    auto place = [&](Vec3 p) { return c0 * p.x + c1 * p.y + c2 * p.z + t; };
    auto project = [&](Vec3 p) {
        return Vec4{vp[0] * p.x + vp[4] * p.y + vp[8] * p.z + vp[12],
                    vp[1] * p.x + vp[5] * p.y + vp[9] * p.z + vp[13],
                    vp[2] * p.x + vp[6] * p.y + vp[10] * p.z + vp[14],
                    vp[3] * p.x + vp[7] * p.y + vp[11] * p.z + vp[15]};
    };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec3 a = place(triangles[i].position), b = place(triangles[i + 1].position),
                   c = place(triangles[i + 2].position);
        // Clockwise on screen is outward by the right-hand rule, as placed (a mirroring model turns
        // both). Only a triangle plainly turned away is left out.
        const Vec3 outward = cross(b - a, c - a), toViewer = view.viewer - a;
        const float facing = dot(outward, toViewer);
        if (facing < 0 && facing * facing > 1e-10f * outward.sqrLength() * toViewer.sqrLength()) continue;
        // A corner at or behind the camera's plane is clipped by the GL; such a triangle is kept.
        const Vec4 clip[3] = {project(a), project(b), project(c)};
        if (clip[0].w > 1e-6f && clip[1].w > 1e-6f && clip[2].w > 1e-6f && coversNoPixelCentre(clip, view))
            continue;
        const MeshVertex& last = triangles[i + 2];  // flat: the last corner's normal and tint
        const Vec3 n = n0 * last.normal.x + n1 * last.normal.y + n2 * last.normal.z;
        const Color lit =
            litFace({last.tint.x * color.r, last.tint.y * color.g, last.tint.z * color.b, color.a}, n,
                    emission, light);
        out.push_back({a, lit});
        out.push_back({b, lit});
        out.push_back({c, lit});
    }
}

}  // namespace ls::platform
