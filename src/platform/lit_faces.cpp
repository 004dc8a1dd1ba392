#include "platform/lit_faces.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ls::platform {

namespace {

// The colour of a face of colour `base` (the corner's tint times the instance's colour) with world
// normal `normal` (any length): the sun on it and the sky's and ground's ambient, blended toward the
// flat colour by `emission`. The mesh shader lights the instanced meshes the same way.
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

}  // namespace

FaceMesh::FaceMesh(std::vector<MeshVertex> triangleList) : triangles(std::move(triangleList)) {
    planes.reserve(triangles.size() / 3);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec3 a = triangles[i].position;
        const Vec3 n = cross(triangles[i + 1].position - a, triangles[i + 2].position - a);
        planes.push_back({n.x, n.y, n.z, dot(n, a)});
    }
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
        const float toWindow = 0.5f / clip[k].w;
        const float x = (clip[k].x * toWindow + 0.5f) * view.width;
        const float y = (clip[k].y * toWindow + 0.5f) * view.height;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Centre i of 0 .. size - 1 is at i + 0.5. Counted from one, and the upper bound clamped to
    // 0 .. size, the last centre at or below it is the integer part (a non-negative value), and the
    // bounds hold a centre when that one is at or above the lower bound.
    auto none = [](float lo, float hi, float size) {
        const float first = std::max(lo - 0.5f - kMargin + 1, 1.0f);
        const float last = float(int(std::clamp(hi - 0.5f + kMargin + 1, 0.0f, size)));
        return last < first;
    };
    return none(x0, x1, view.width) || none(y0, y1, view.height);
}

}  // namespace

float fogAt(float distance, float start, float density) {
    const float d = std::max(distance - start, 0.0f) * density;
    return 1.0f - std::exp(-d * d);
}

void appendFacingTriangles(const FaceMesh& mesh, const float model[16], const float normal[9], Color color,
                           float emission, const FaceLight& faceLight, const FaceView& view,
                           std::vector<LitCorner>& out) {
    const Vec3 c0{model[0], model[1], model[2]}, c1{model[4], model[5], model[6]},
        c2{model[8], model[9], model[10]}, t{model[12], model[13], model[14]};
    const Vec3 n0{normal[0], normal[1], normal[2]}, n1{normal[3], normal[4], normal[5]},
        n2{normal[6], normal[7], normal[8]};
    // The viewer in the mesh's own space, times |det|: the normal matrix is the model's cofactors
    // times the determinant's sign, so its transpose is |det| times the model's inverse. A triangle
    // faces the viewer, once placed, by the sign of det times its plane's value there.
    const Vec3 fromT = view.viewer - t;
    const Vec3 viewer{dot(n0, fromT), dot(n1, fromT), dot(n2, fromT)};
    const float absDet = dot(c0, n0);
    const float sign = dot(c0, cross(c1, c2)) < 0 ? -1.0f : 1.0f;
    const float* vp = view.viewProj.m;
    auto place = [&](Vec3 p) { return c0 * p.x + c1 * p.y + c2 * p.z + t; };
    auto project = [&](Vec3 p) {
        return Vec4{vp[0] * p.x + vp[4] * p.y + vp[8] * p.z + vp[12],
                    vp[1] * p.x + vp[5] * p.y + vp[9] * p.z + vp[13],
                    vp[2] * p.x + vp[6] * p.y + vp[10] * p.z + vp[14],
                    vp[3] * p.x + vp[7] * p.y + vp[11] * p.z + vp[15]};
    };
    const std::vector<MeshVertex>& triangles = mesh.triangles;
    // Room for every triangle, cut back to those sent at the end.
    const std::size_t start = out.size();
    out.resize(start + triangles.size());
    LitCorner* sent = out.data() + start;
    for (std::size_t i = 0, f = 0; i + 2 < triangles.size(); i += 3, ++f) {
        // Plainly turned away in the mesh's own space (by a margin wider than the placed test's):
        // left out before its corners are placed.
        const Vec4& plane = mesh.planes[f];
        const Vec3 n{plane.x, plane.y, plane.z};
        const float local = sign * (dot(n, viewer) - absDet * plane.w);
        if (local < 0 &&
            local * local > 1e-8f * n.sqrLength() * (viewer - triangles[i].position * absDet).sqrLength())
            continue;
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
        const Vec3 nw = n0 * last.normal.x + n1 * last.normal.y + n2 * last.normal.z;
        const Color lit =
            litFace({last.tint.x * color.r, last.tint.y * color.g, last.tint.z * color.b, color.a}, nw,
                    emission, faceLight);
        auto fog = [&](Vec3 p) { return fogAt((p - view.viewer).length(), view.fogStart, view.fogDensity); };
        *sent++ = {a, lit, fog(a)};
        *sent++ = {b, lit, fog(b)};
        *sent++ = {c, lit, fog(c)};
    }
    out.resize(std::size_t(sent - out.data()));
}

}  // namespace ls::platform
