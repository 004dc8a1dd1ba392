/*
 * Builds a fixed set of named meshes in code as flat-shaded triangle lists. One table pairs each
 * name with a function that draws through a Builder; buildMesh runs the matching one, and the list
 * of names is read from the same table, so the two cannot drift apart. The Builder writes straight
 * into the mesh it was given and stamps its current tint on the corners it adds, so the order of
 * tint changes and shape calls inside an entry matters. Every shape ends in tri, which turns each
 * triangle away from a reference point that the caller must choose on the inner side of the
 * surface.
 */
#include "platform/meshes.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace ls::platform {
namespace {

struct P2 {
    float x, y;
};

// Every shape is a union of convex (or star-shaped) pieces. Each face is oriented away from its
// piece's centre, so no piece can end up inside out whatever order its corners are listed in.
class Builder {
  public:
    // Keeps a reference, so the mesh must outlive the Builder.
    explicit Builder(MeshData& mesh) : mesh_(mesh) {}

    Vec3 tint{1, 1, 1};

    // Windows on the outer walls between two heights (see WindowGrid).
    void windows(float bottom, float top, int columns, int rows, float paneTint) {
        // Adds no triangles, it only records the grid. The panes are slightly blue: a tint of 0.72
        // gives a blue of about 0.749.
        mesh_.windows = {columns, rows, bottom, top, {paneTint, paneTint, paneTint * 1.04f}};
    }

    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 ref) {
        Vec3 n = cross(b - a, c - a);
        // The cross product is twice the triangle's area long. One this small has no dependable
        // direction to normalise, so the triangle is dropped; callers may therefore pass collapsed
        // corners.
        if (n.sqrLength() < 1e-12f) return;
        const Vec3 centroid = (a + b + c) / 3.0f;
        // A normal that points toward the reference means the corners run the wrong way. Swapping
        // two of them reverses the winding, and the normal is negated to match, so winding and
        // normal agree for culling and for lighting.
        if (dot(n, centroid - ref) < 0) {
            std::swap(b, c);
            n = -n;
        }
        n = n.normalized();
        // All three corners carry the face normal and none is shared with a neighbour, which is
        // what keeps the facets flat.
        mesh_.vertices.push_back({a, n, tint});
        mesh_.vertices.push_back({b, n, tint});
        mesh_.vertices.push_back({c, n, tint});
    }

    // Corners in cyclic order.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 ref) {
        // Split along the diagonal from a to c, each half oriented by itself. Four corners that
        // are not in one plane give a fold along that diagonal.
        tri(a, b, c, ref);
        tri(a, c, d, ref);
    }

    enum Face { kNone = -1, kMinusX, kPlusX, kMinusY, kPlusY, kMinusZ, kPlusZ };

    // A box; `hidden` leaves out a face nothing can see (one pressed against a wall). With `slices`,
    // its four faces along z are cut across into that many strips, all at the same depths (no corner
    // of one face lies on an edge of another), so the fog taken at the corners follows a long face
    // (the road, stretched along z by hundreds of units) closely.
    void box(Vec3 lo, Vec3 hi, Face hidden = kNone, int slices = 1) {
        // The centre of the whole box serves every strip too: a side face's normal has no z part,
        // so a strip's distance along z does not change which way it is turned.
        const Vec3 c = (lo + hi) * 0.5f;
        for (int k = 0; k < slices; ++k) {
            const float z0 = lo.z + (hi.z - lo.z) * float(k) / float(slices);
            // The last strip ends on hi.z itself, not on a rounded sum, so it meets the end face
            // without a crack.
            const float z1 = k + 1 == slices ? hi.z : lo.z + (hi.z - lo.z) * float(k + 1) / float(slices);
            // Bit 0 of the index picks x, bit 1 y and bit 2 z, so p(5) is high x, low y, far z.
            // Neighbours in each quad below differ in one bit, which keeps the corners in cyclic
            // order.
            auto p = [&](int i) { return Vec3{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? z1 : z0}; };
            if (hidden != kMinusX) quad(p(0), p(2), p(6), p(4), c);
            if (hidden != kPlusX) quad(p(1), p(3), p(7), p(5), c);
            if (hidden != kMinusY) quad(p(0), p(1), p(5), p(4), c);
            if (hidden != kPlusY) quad(p(2), p(3), p(7), p(6), c);
        }
        // The two end faces are added once, outside the strips. A whole box is 12 triangles with
        // one slice and 516 with 64.
        auto p = [&](int i) { return Vec3{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}; };
        if (hidden != kMinusZ) quad(p(0), p(1), p(3), p(2), c);
        if (hidden != kPlusZ) quad(p(4), p(5), p(7), p(6), c);
    }

    // A box with its edges chamfered by `bevel`, which catches the light on every edge.
    void bevelBox(Vec3 centre, Vec3 half, float bevel) {
        // Stays below half of each side, so the flat faces keep some width: a half extent of 0.05
        // limits a bevel of 0.06 to 0.0245. A bevel of 0 collapses the strips and corner
        // triangles, which tri then drops, leaving a plain box.
        bevel = std::min({bevel, half.x * 0.49f, half.y * 0.49f, half.z * 0.49f});
        const Vec3 in = half - Vec3{bevel, bevel, bevel};
        // The corner point near axis `a`'s face for signs s.
        auto corner = [&](int a, Vec3 s) {
            // Full extent along axis a, pulled in by the bevel along the other two. Each corner of
            // the box thus becomes three points: with half 0.5 and bevel 0.06, corner(0, {1, 1,
            // 1}) is (0.5, 0.44, 0.44) from the centre.
            Vec3 p{s.x * in.x, s.y * in.y, s.z * in.z};
            p[a] = s[a] * half[a];
            return centre + p;
        };
        for (int a = 0; a < 3; ++a)
            for (float sa : {-1.0f, 1.0f}) {
                const int b = (a + 1) % 3, c = (a + 2) % 3;
                Vec3 s;
                s[a] = sa;
                std::array<Vec3, 4> q;
                // The sign pairs walk round the face's rim, as quad needs; swapping the last two
                // would cross the face over itself.
                const float sb[4] = {-1, 1, 1, -1}, sc[4] = {-1, -1, 1, 1};
                for (int i = 0; i < 4; ++i) {
                    s[b] = sb[i];
                    s[c] = sc[i];
                    q[i] = corner(a, s);
                }
                quad(q[0], q[1], q[2], q[3], centre);
            }
        // Edge strips between the faces of axes a and b.
        for (int a = 0; a < 3; ++a) {
            // The pairs (x, y), (y, z) and (z, x) come up once each, and four sign choices apiece
            // give the 12 edges, each strip running along the remaining axis c.
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            for (float sa : {-1.0f, 1.0f})
                for (float sb : {-1.0f, 1.0f}) {
                    Vec3 lo, hi;
                    lo[a] = hi[a] = sa;
                    lo[b] = hi[b] = sb;
                    lo[c] = -1;
                    hi[c] = 1;
                    quad(corner(a, lo), corner(a, hi), corner(b, hi), corner(b, lo), centre);
                }
        }
        // One triangle closes each of the eight corners between the three strips that meet there,
        // for 44 triangles in all.
        for (int i = 0; i < 8; ++i) {
            Vec3 s{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
            tri(corner(0, s), corner(1, s), corner(2, s), centre);
        }
    }

    // A polygon in the xy plane (star-shaped about `c`) extruded from z0 to z1.
    void extrude(const std::vector<P2>& poly, P2 c, float z0, float z1) {
        // The reference sits midway between the ends, so both caps turn outward, and the sides do
        // too as long as c sees the whole outline.
        const Vec3 ref{c.x, c.y, (z0 + z1) * 0.5f};
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            // The last point joins back to the first, so outlines are listed without repeating
            // their start.
            const P2 a = poly[i], b = poly[(i + 1) % n];
            tri({c.x, c.y, z0}, {a.x, a.y, z0}, {b.x, b.y, z0}, ref);
            tri({c.x, c.y, z1}, {a.x, a.y, z1}, {b.x, b.y, z1}, ref);
            quad({a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}, ref);
        }
    }

    // An outline in the xy plane pulled to a point in front and behind: the faceted look of a
    // low-poly star or heart.
    void faceted(const std::vector<P2>& outline, P2 c, float depth) {
        // The outline lies at z 0 and the points at -depth and +depth, so the shape is twice depth
        // thick. Each edge gives two triangles: the star's 10 corners make 20.
        const Vec3 ref{c.x, c.y, 0};
        const Vec3 front{c.x, c.y, -depth}, back{c.x, c.y, depth};
        const size_t n = outline.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec3 a{outline[i].x, outline[i].y, 0}, b{outline[(i + 1) % n].x, outline[(i + 1) % n].y, 0};
            tri(a, b, front, ref);
            tri(a, b, back, ref);
        }
    }

  private:
    MeshData& mesh_;
};

void icosphere(Builder& b, float radius, int subdivisions) {
    // The golden ratio: with it the 12 corners below form a regular icosahedron, all edges equal.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Corners go onto the unit sphere first; midpoints are then pushed out to the same sphere, and
    // the radius is applied only at the end.
    for (auto& p : v) p = p.normalized();
    for (int s = 0; s < subdivisions; ++s) {
        // Two triangles share each edge, so its midpoint is remembered and made once. The map
        // starts afresh each round because splitting replaces the edges.
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int c) {
            // Sorted, because the neighbour walks the same edge the other way. The pair refers to
            // the lambda's own parameters, which is enough for this call; the map stores copies.
            auto key = std::minmax(a, c);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(((v[a] + v[c]) * 0.5f).normalized());
            return mid[key] = int(v.size()) - 1;
        };
        std::vector<std::array<int, 3>> next;
        for (auto& tr : f) {
            int a = midpoint(tr[0], tr[1]), c = midpoint(tr[1], tr[2]), d = midpoint(tr[2], tr[0]);
            // Three triangles at the old corners and one in the middle, so each round multiplies
            // the count by four: 20 become 80 after one.
            next.push_back({tr[0], a, d});
            next.push_back({tr[1], c, a});
            next.push_back({tr[2], d, c});
            next.push_back({a, c, d});
        }
        f = std::move(next);
    }
    for (auto& tr : f) b.tri(v[tr[0]] * radius, v[tr[1]] * radius, v[tr[2]] * radius, {});
}

std::vector<P2> starOutline(int points, float outer, float inner) {
    std::vector<P2> o;
    for (int i = 0; i < points * 2; ++i) {
        // Even steps are tips and odd ones notches, starting straight up. Five points give 10
        // corners 36 degrees apart, and an outer radius of 0.5 puts the first at (0, 0.5).
        const float r = i % 2 == 0 ? outer : inner;
        const float a = kPi * 0.5f + float(i) * kPi / float(points);
        o.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return o;
}

std::vector<P2> heartOutline(float size) {
    std::vector<P2> o;
    const int n = 20;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n) * 2.0f * kPi;
        const float s = std::sin(t);
        const float x = 16 * s * s * s;
        // The curve runs from -17 at the bottom to about 12 at the top.
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // Adding 2.5 centres the height near 0, about -14.5 to 14.4. The width is 32, so a size of
        // 1 gives a heart about 0.94 wide and 0.85 high.
        o.push_back({x / 34.0f * size, (y + 2.5f) / 34.0f * size});
    }
    return o;
}

// The strips of the meshes stretched into the road: a track of 600 units in strips under 10 long.
constexpr int kLongSlices = 64;

using Maker = std::function<void(Builder&)>;

const std::vector<std::pair<std::string, Maker>>& makers() {
    // Built on the first call and kept. Its order is also the order of builtinMeshNames and
    // buildAllMeshes.
    static const std::vector<std::pair<std::string, Maker>> list = {
        {"cube",
         [](Builder& b) {
             b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
         }},
        {"block",
         [](Builder& b) {
             b.bevelBox({}, {0.5f, 0.5f, 0.5f}, 0.06f);
         }},
        // Stretched along z into the road and its lines (kLongSlices strips: see Builder::box).
        {"floor",
         [](Builder& b) {
             // The top face is at y 0 and the body hangs below it, so things placed at height 0
             // stand on the surface.
             b.box({-0.5f, -1.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, Builder::kNone, kLongSlices);
         }},
        {"laneLine",
         [](Builder& b) {
             // Rises just above y 0, so its top does not share a plane with the floor's and
             // flicker against it.
             b.box({-0.5f, 0.0f, -0.5f}, {0.5f, 0.012f, 0.5f}, Builder::kNone, kLongSlices);
         }},
        {"checker",
         [](Builder& b) {
             const int cols = 8, rows = 2;
             for (int r = 0; r < rows; ++r)
                 for (int c = 0; c < cols; ++c) {
                     // Neighbouring tiles differ by one in r + c, so light and dark alternate both
                     // ways.
                     const float v = (r + c) % 2 == 0 ? 1.0f : 0.08f;
                     b.tint = {v, v, v};
                     b.box({-0.5f + float(c) / cols, 0.0f, -0.5f + float(r) / rows},
                           {-0.5f + float(c + 1) / cols, 0.02f, -0.5f + float(r + 1) / rows});
                 }
         }},
        {"buildingTower",
         [](Builder& b) {
             b.box({-0.5f, 0, -0.5f}, {0.5f, 2.6f, 0.5f});
             b.tint = {0.85f, 0.85f, 0.88f};
             b.box({-0.42f, 2.6f, -0.42f}, {0.42f, 2.8f, 0.42f});
             // The range ends below the top of the walls at 2.6, leaving the narrower roof block
             // without windows.
             b.windows(0.2f, 2.5f, 3, 7, 0.72f);
         }},
        {"buildingStep",
         [](Builder& b) {
             b.box({-0.5f, 0, -0.5f}, {0.5f, 1.0f, 0.5f});
             b.box({-0.5f, 1.0f, -0.1f}, {0.2f, 1.7f, 0.5f});
             b.tint = {0.85f, 0.85f, 0.88f};
             b.box({-0.35f, 1.7f, 0.05f}, {0.05f, 1.85f, 0.35f});
             b.tint = {1, 1, 1};
             // Only the lower block's height, which ends at 1.0, is covered.
             b.windows(0.1f, 0.95f, 3, 3, 0.74f);
         }},
        {"buildingHouse",
         [](Builder& b) {
             b.box({-0.5f, 0, -0.5f}, {0.5f, 0.8f, 0.5f});
             b.tint = {0.8f, 0.55f, 0.5f};
             // The roof overhangs the walls by 0.08 at the sides and 0.05 at the ends. Its centre
             // (0, 1.0) has to stay inside the triangle for extrude to turn the faces outward.
             b.extrude({{-0.58f, 0.8f}, {0.58f, 0.8f}, {0.0f, 1.35f}}, {0.0f, 1.0f}, -0.55f, 0.55f);
             b.tint = {1, 1, 1};
             b.windows(0.1f, 0.75f, 2, 2, 0.72f);
         }},
        {"arch",
         [](Builder& b) {
             b.bevelBox({-0.45f, 0.45f, 0}, {0.05f, 0.45f, 0.06f}, 0.015f);
             b.bevelBox({0.45f, 0.45f, 0}, {0.05f, 0.45f, 0.06f}, 0.015f);
             // Starts at 0.84, below the posts' tops at 0.9, so the pieces overlap and leave no
             // gap.
             b.bevelBox({0, 0.92f, 0}, {0.55f, 0.08f, 0.07f}, 0.015f);
             const int n = 12;
             for (int i = 0; i < n; ++i)
                 for (int r = 0; r < 2; ++r) {
                     const float v = (i + r) % 2 == 0 ? 0.08f : 1.0f;
                     b.tint = {v, v, v};
                     const float x0 = -0.54f + 1.08f * float(i) / n, x1 = -0.54f + 1.08f * float(i + 1) / n;
                     const float y0 = 0.855f + 0.065f * float(r), y1 = y0 + 0.065f;
                     // Thin plates standing 0.005 out from the beam's front and back, so the
                     // checks do not share a plane with it. Twelve columns of 0.09 span -0.54 to
                     // 0.54.
                     b.box({x0, y0, -0.075f}, {x1, y1, -0.07f});
                     b.box({x0, y0, 0.07f}, {x1, y1, 0.075f});
                 }
         }},
        {"itemPower",
         [](Builder& b) {
             b.bevelBox({0, -0.05f, 0}, {0.28f, 0.26f, 0.22f}, 0.06f);
             for (int i = 0; i < 4; ++i)
                 b.bevelBox({-0.21f + 0.14f * float(i), 0.2f, -0.02f}, {0.075f, 0.11f, 0.22f}, 0.03f);
             b.bevelBox({-0.3f, -0.06f, -0.12f}, {0.08f, 0.17f, 0.1f}, 0.03f);
             b.tint = {0.85f, 0.85f, 0.85f};
             b.bevelBox({0, -0.38f, 0}, {0.22f, 0.08f, 0.18f}, 0.03f);
         }},
        {"itemHeal",
         [](Builder& b) {
             b.faceted(heartOutline(1.0f), {0, 0}, 0.18f);
         }},
        {"itemBig",
         [](Builder& b) {
             b.faceted(starOutline(5, 0.5f, 0.22f), {0, 0}, 0.16f);
         }},
        {"bonusWall",
         [](Builder& b) {
             b.bevelBox({}, {0.5f, 0.5f, 0.15f}, 0.04f);
         }},
        {"head",
         [](Builder& b) {
             b.bevelBox({0, 0.25f, 0}, {0.25f, 0.25f, 0.25f}, 0.05f);
             b.tint = {0.1f, 0.1f, 0.12f};
             // The two dark boxes stand out of the +z side, which makes that the front.
             b.box({-0.13f, 0.24f, 0.25f}, {-0.06f, 0.33f, 0.27f});
             b.box({0.06f, 0.24f, 0.25f}, {0.13f, 0.33f, 0.27f});
             b.tint = {0.25f, 0.2f, 0.2f};
             b.box({-0.25f, 0.42f, -0.26f}, {0.25f, 0.52f, 0.26f});  // hair band
         }},
        {"torso",
         [](Builder& b) {
             b.bevelBox({0, 0.3f, 0}, {0.3f, 0.3f, 0.17f}, 0.05f);
             b.tint = {0.3f, 0.3f, 0.35f};
             // Larger than the body by 0.005 on each side, so the belt's faces lie outside the
             // torso's and do not flicker.
             b.box({-0.305f, 0.0f, -0.175f}, {0.305f, 0.08f, 0.175f});  // belt
         }},
        {"arm",
         [](Builder& b) {
             // Hangs down from y 0, so a rotation about the origin swings it from its upper end;
             // leg is laid out the same way.
             b.bevelBox({0, -0.25f, 0}, {0.1f, 0.25f, 0.1f}, 0.03f);
             b.tint = {1.0f, 0.86f, 0.72f};
             b.bevelBox({0, -0.55f, 0}, {0.09f, 0.07f, 0.09f}, 0.025f);
         }},
        {"leg",
         [](Builder& b) {
             b.bevelBox({0, -0.27f, 0}, {0.12f, 0.27f, 0.12f}, 0.03f);
             b.tint = {0.25f, 0.25f, 0.3f};
             // Shifted along +z, so the foot points the way the head faces.
             b.bevelBox({0, -0.6f, 0.04f}, {0.13f, 0.06f, 0.17f}, 0.025f);
         }},
        {"shard",
         [](Builder& b) {
             // An irregular wedge: two skewed triangles joined by three sides.
             const Vec3 lo[3] = {{-0.5f, -0.3f, -0.35f}, {0.45f, -0.4f, -0.2f}, {-0.1f, -0.25f, 0.5f}};
             const Vec3 hi[3] = {{-0.35f, 0.35f, -0.2f}, {0.3f, 0.25f, -0.3f}, {0.05f, 0.4f, 0.3f}};
             Vec3 c;
             // The mean of all six corners, a point inside the wedge for tri and quad to turn the
             // faces away from.
             for (int i = 0; i < 3; ++i) c += (lo[i] + hi[i]) / 6.0f;
             b.tri(lo[0], lo[1], lo[2], c);
             b.tri(hi[0], hi[1], hi[2], c);
             for (int i = 0; i < 3; ++i) b.quad(lo[i], lo[(i + 1) % 3], hi[(i + 1) % 3], hi[i], c);
         }},
        {"disc",
         [](Builder& b) {
             const int n = 20;
             for (int i = 0; i < n; ++i) {
                 const float a0 = float(i) / n * 2 * kPi, a1 = float(i + 1) / n * 2 * kPi;
                 // A single sheet. The reference below it makes the triangles face up, so with
                 // back faces culled it cannot be seen from underneath.
                 b.tri({0, 0, 0}, {0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)},
                       {0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)}, {0, -1, 0});
             }
         }},
        {"sphere", [](Builder& b) { icosphere(b, 0.5f, 1); }},
    };
    return list;
}

}  // namespace

const std::vector<std::string>& builtinMeshNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Copied from the table once; the list lives until the program ends, so callers may hold
        // on to the reference.
        for (auto& [name, make] : makers()) n.push_back(name);
        return n;
    }();
    return names;
}

MeshData buildMesh(std::string_view name) {
    MeshData mesh;
    // An unknown name is no error: the mesh comes back with that name and no triangles.
    mesh.name = std::string(name);
    for (auto& [n, make] : makers())
        if (n == name) {
            Builder b(mesh);
            make(b);
            // The disc alone is an open sheet; the other entries are put together from closed
            // pieces.
            mesh.closed = name != "disc";
        }
    return mesh;
}

std::vector<MeshData> buildAllMeshes() {
    std::vector<MeshData> all;
    // Same order as builtinMeshNames, so an index into one fits the other.
    for (auto& name : builtinMeshNames()) all.push_back(buildMesh(name));
    return all;
}

}  // namespace ls::platform
