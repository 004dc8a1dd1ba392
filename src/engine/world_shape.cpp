/*
 * Decides whether two world-space shapes touch or overlap; exact contact counts as overlap.
 * shapesOverlap picks a test by the pair of kinds: two boxes go to a separating-axis test, and the
 * other pairs compare a distance with a radius or a sum of radii. The functions keep no state, so
 * they can be called in any order. Box rotations must be unit quaternions, because the conjugate
 * is used as the inverse.
 */
#include "engine/world_shape.hpp"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

// Projects p onto the line and clamps the parameter to the segment; a zero-length segment gives a
// instead of dividing by zero.
Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = ab.sqrLength();
    float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

// Finds the parameters s and t of the closest points on the two segments, then measures between
// them. Segments of almost no length are treated as points, which keeps a and e from being
// divisors near zero.
float segmentSegmentDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrLength(), e = d2.sqrLength(), f = dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return (p1 - p2).length();
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = dot(d1, d2), denom = a * e - b * b;
            // Parallel segments make denom about zero; any s serves as a start then, so 0 is taken
            // and t follows from it.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // The closest point lies past an end of the second segment, so t is pinned to that end
            // and s is solved again for it.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length();
}

// Distance from a point to an oriented box (0 inside).
float pointBoxDistance(Vec3 p, const WorldShape& box) {
    // Turns the point into the box's own axes. With half extents of 1, a local point (3, 0.5, -1)
    // exceeds the box only on x, by 2, so the distance is 2.
    Vec3 local = box.rotation.conjugate() * (p - box.center);
    Vec3 h = box.halfExtents;
    Vec3 d{std::max(std::fabs(local.x) - h.x, 0.0f), std::max(std::fabs(local.y) - h.y, 0.0f),
           std::max(std::fabs(local.z) - h.z, 0.0f)};
    return d.length();
}

// Whether a segment comes within r of a convex box. The distance from a point moving along the
// segment to the box is convex in the segment parameter, so a golden-section search finds its
// minimum; the answer is the nearest of both ends and the search's last midpoint. An end already
// within r settles it before the search.
bool segmentBoxWithin(Vec3 a, Vec3 b, const WorldShape& box, float r) {
    auto f = [&](float t) { return pointBoxDistance(a + (b - a) * t, box); };
    const float f0 = f(0), f1 = f(1);
    // The NaN check keeps this exit in step with the last line: std::min starts from f0 and
    // nothing compares less than NaN, so a NaN start gives false there too.
    if (f0 <= r || (f1 <= r && !std::isnan(f0))) return true;
    float lo = 0, hi = 1;
    constexpr float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float v1 = f(x1), v2 = f(x2);
    // Each pass keeps about 0.618 of the interval and reuses one of the two samples, so only one
    // new distance is computed. The width falls below 1e-5 after about 24 passes; 40 is just a
    // ceiling.
    for (int i = 0; i < 40 && hi - lo > 1e-5f; ++i) {
        if (v1 < v2) {
            hi = x2;
            x2 = x1;
            v2 = v1;
            x1 = hi - g * (hi - lo);
            v1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            v1 = v2;
            x2 = lo + g * (hi - lo);
            v2 = f(x2);
        }
    }
    return std::min({f0, f1, f((lo + hi) * 0.5f)}) <= r;
}

// Separating-axis test: the boxes are apart exactly when some axis among the 6 face normals and 9
// edge cross products shows a gap.
bool boxBox(const WorldShape& A, const WorldShape& B) {
    Vec3 a[3] = {A.rotation * Vec3::right(), A.rotation * Vec3::up(), A.rotation * Vec3::forward()};
    Vec3 b[3] = {B.rotation * Vec3::right(), B.rotation * Vec3::up(), B.rotation * Vec3::forward()};
    Vec3 t = B.center - A.center;
    auto separated = [&](Vec3 axis) {
        float len2 = axis.sqrLength();
        if (len2 < 1e-10f) return false;  // parallel edges: covered by the face axes
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += A.halfExtents[i] * std::fabs(dot(a[i], axis));
            rb += B.halfExtents[i] * std::fabs(dot(b[i], axis));
        }
        // The axis need not be normalized, since its length scales both sides alike.
        return std::fabs(dot(t, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a[i]) || separated(b[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(cross(a[i], b[j]))) return false;
    return true;
}

}  // namespace

bool shapesOverlap(const WorldShape& s, const WorldShape& t) {
    using K = WorldShape::Kind;
    if (s.kind == K::Box && t.kind == K::Box) return boxBox(s, t);
    // Swaps the pair so that a box comes first; the swapped call cannot swap again.
    if (s.kind != K::Box && t.kind == K::Box) return shapesOverlap(t, s);
    if (s.kind == K::Box) {
        if (t.kind == K::Sphere) return pointBoxDistance(t.center, s) <= t.radius;
        return segmentBoxWithin(t.a, t.b, s, t.radius);
    }
    // Spheres are capsules of zero length.
    Vec3 sa = s.kind == K::Sphere ? s.center : s.a, sb = s.kind == K::Sphere ? s.center : s.b;
    Vec3 ta = t.kind == K::Sphere ? t.center : t.a, tb = t.kind == K::Sphere ? t.center : t.b;
    float r = s.radius + t.radius;
    // Compares squares, which spares the square root.
    if (s.kind == K::Sphere && t.kind == K::Sphere) return (s.center - t.center).sqrLength() <= r * r;
    if (s.kind == K::Sphere) return (closestOnSegment(ta, tb, s.center) - s.center).length() <= r;
    if (t.kind == K::Sphere) return (closestOnSegment(sa, sb, t.center) - t.center).length() <= r;
    return segmentSegmentDistance(sa, sb, ta, tb) <= r;
}

}  // namespace ls
