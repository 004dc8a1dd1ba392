#include "platform/icon.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace ls::platform {

namespace {

struct Rgb {
    float r, g, b;
};
struct Point {
    float x, y;
};

// A convex polygon in unit coordinates (y down) with one colour, or a colour per height.
struct Shape {
    std::vector<Point> corners;
    Rgb top, bottom;
};

bool inside(const std::vector<Point>& poly, Point p) {
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        positive |= cross > 0;
        negative |= cross < 0;
    }
    return !(positive && negative);
}

Shape box(float x0, float y0, float x1, float y1, Rgb c) {
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, c};
}

// Inside the rounded square the icon sits on (corner radius r, a small margin all round).
bool insideTile(Point p) {
    constexpr float m = 0.03f, r = 0.2f;
    const float cx = std::clamp(p.x, m + r, 1 - m - r), cy = std::clamp(p.y, m + r, 1 - m - r);
    return std::hypot(p.x - cx, p.y - cy) <= r && p.x >= m && p.x <= 1 - m && p.y >= m && p.y <= 1 - m;
}

std::vector<Shape> scene() {
    constexpr float horizon = 0.40f;
    const Rgb floor{0.86f, 0.80f, 0.72f}, line{1, 1, 1}, black{0.08f, 0.08f, 0.1f};
    std::vector<Shape> s;
    s.push_back({{{0, 0}, {1, 0}, {1, horizon}, {0, horizon}}, {0.33f, 0.66f, 0.98f}, {0.78f, 0.9f, 1.0f}});
    s.push_back({{{0, horizon}, {1, horizon}, {1, 1}, {0, 1}}, {0.62f, 0.82f, 0.62f}, {0.46f, 0.72f, 0.46f}});
    // The track narrows toward its vanishing point; its two lane lines meet there too.
    const float vx = 0.5f, half = 0.06f;
    s.push_back({{{vx - half, horizon}, {vx + half, horizon}, {1.05f, 1}, {-0.05f, 1}}, floor, floor});
    for (float lane : {-1.0f / 6, 1.0f / 6}) {
        const float farX = vx + lane * 2 * half, nearX = 0.5f + lane * 1.1f;
        s.push_back(
            {{{farX - 0.003f, horizon}, {farX + 0.003f, horizon}, {nearX + 0.018f, 1}, {nearX - 0.018f, 1}},
             line,
             line});
    }
    // The wall ahead: the weak block white, the two others black.
    const float wy0 = 0.25f, wy1 = 0.45f, wx0 = 0.2f, w = (1 - 2 * wx0) / 3;
    s.push_back(box(wx0, wy0, wx0 + w - 0.01f, wy1, black));
    s.push_back(box(wx0 + w + 0.005f, wy0, wx0 + 2 * w - 0.005f, wy1, {0.97f, 0.97f, 0.97f}));
    s.push_back(box(wx0 + 2 * w + 0.01f, wy0, 1 - wx0, wy1, black));
    // The runner from behind in the middle lane: legs mid-stride, an arm swung forward, a big head.
    const Rgb shirt{1.0f, 0.43f, 0.05f}, trousers{0.16f, 0.27f, 0.66f}, skin{1.0f, 0.8f, 0.6f},
        hair{0.3f, 0.18f, 0.1f};
    const std::size_t runnerFrom = s.size();
    s.push_back({{{0.41f, 0.76f}, {0.48f, 0.76f}, {0.46f, 0.93f}, {0.39f, 0.93f}}, trousers, trousers});
    s.push_back({{{0.52f, 0.76f}, {0.59f, 0.76f}, {0.62f, 0.88f}, {0.55f, 0.88f}}, trousers, trousers});
    s.push_back({{{0.33f, 0.59f}, {0.38f, 0.58f}, {0.35f, 0.75f}, {0.30f, 0.74f}}, shirt, shirt});
    s.push_back({{{0.62f, 0.58f}, {0.67f, 0.59f}, {0.72f, 0.70f}, {0.67f, 0.72f}}, shirt, shirt});
    s.push_back(box(0.38f, 0.57f, 0.62f, 0.79f, shirt));
    s.push_back(box(0.40f, 0.40f, 0.60f, 0.58f, skin));
    s.push_back(box(0.40f, 0.40f, 0.60f, 0.53f, hair));
    // Drawn at 0.8 of that size, feet kept on the near end of the track.
    for (std::size_t i = runnerFrom; i < s.size(); ++i)
        for (Point& p : s[i].corners) p = {0.5f + (p.x - 0.5f) * 0.8f, 0.95f + (p.y - 0.93f) * 0.8f};
    return s;
}

}  // namespace

std::vector<std::uint8_t> renderIcon(int size) {
    if (size < 1) return {};
    static const std::vector<Shape> shapes = scene();
    constexpr int kSub = 4;  // 4 x 4 samples a pixel: smooth edges at 48 px too
    std::vector<std::uint8_t> out(std::size_t(size) * std::size_t(size) * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const Point p{(float(px) + (float(sx) + 0.5f) / kSub) / float(size),
                                  (float(py) + (float(sy) + 0.5f) / kSub) / float(size)};
                    if (!insideTile(p)) continue;
                    Rgb c{0, 0, 0};
                    for (const Shape& s : shapes) {
                        if (!inside(s.corners, p)) continue;
                        float y0 = 1, y1 = 0;
                        for (Point q : s.corners) y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
                        const float t = y1 > y0 ? std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
                        c = {s.top.r + (s.bottom.r - s.top.r) * t, s.top.g + (s.bottom.g - s.top.g) * t,
                             s.top.b + (s.bottom.b - s.top.b) * t};
                    }
                    r += c.r, g += c.g, b += c.b, covered += 1;
                }
            std::uint8_t* o = &out[(std::size_t(py) * std::size_t(size) + std::size_t(px)) * 4];
            // Colour averaged over the covered samples only, so the edge does not darken.
            const float n = std::max(covered, 1.0f);
            o[0] = std::uint8_t(std::lround(255 * r / n));
            o[1] = std::uint8_t(std::lround(255 * g / n));
            o[2] = std::uint8_t(std::lround(255 * b / n));
            o[3] = std::uint8_t(std::lround(255 * covered / (kSub * kSub)));
        }
    return out;
}

}  // namespace ls::platform
