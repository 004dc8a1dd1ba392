// Checks a screenshot of the windowed game for the smoke test:
//   platform_window_smoke_check FILE lobby|run|clear|ad [WxH [NOTCH]]
// The picture must be WxH (default 1280x720), far from blank, and show the colours of that moment: the
// lobby's track, hero and orange start button, the run's light floor and the black blocks, the clear panel's
// white card, gold title and green button, the first house ad's dimmed screen, navy card and orange
// button. A portrait picture (taller than wide) is also held to the phone's layout: the lobby's title
// card whole, inside the screen's sides; the run's lanes across the whole width at the player and the
// road ahead under the sky; no button (the run's orange pause button) in the top NOTCH rows, the pause
// button just below them. Prints what it measured; exit 0 when it passes.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

bool near(const unsigned char* p, Rgb c, int tolerance) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
           std::abs(p[2] - c.b) <= tolerance;
}

}  // namespace

int main(int argc, char** argv) {
    int wantW = 1280, wantH = 720, notch = 0;
    if ((argc < 3 || argc > 5) || (argc >= 4 && std::sscanf(argv[3], "%dx%d", &wantW, &wantH) != 2) ||
        (argc == 5 && std::sscanf(argv[4], "%d", &notch) != 1)) {
        std::fprintf(stderr, "usage: %s FILE lobby|run|clear|ad [WxH [NOTCH]]\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[2];
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
    if (!px) {
        std::fprintf(stderr, "%s: cannot read: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    bool ok = true;
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s (%s): %s\n", argv[1], kind.c_str(), what);
        ok = false;
    };
    if (w != wantW || h != wantH) fail("not the size asked for");
    const bool portrait = h > w;

    const long total = long(w) * h;
    std::set<int> colours;
    double sum = 0, sum2 = 0;
    long white = 0, black = 0, sky = 0, orange = 0, gold = 0, green = 0, card = 0, dim = 0, navy = 0,
         track = 0;
    for (long i = 0; i < total; ++i) {
        const unsigned char* p = px + i * 3;
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
        sum += l;
        sum2 += l * l;
        if (p[0] > 215 && p[1] > 215 && p[2] > 205) ++white;
        if (p[0] < 45 && p[1] < 45 && p[2] < 55) ++black;
        if (p[2] > 200 && p[0] < 170 && p[2] > p[0] + 50) ++sky;
        if (p[0] > 200 && p[1] > 70 && p[1] < 150 && p[2] < 60) ++orange;
        if (p[0] > 220 && p[1] > 160 && p[1] < 220 && p[2] < 80) ++gold;
        if (near(p, {46, 189, 97}, 40)) ++green;
        // The track's cool grey-blue tint, lit (a little lighter under the lobby's view).
        if (near(p, {185, 200, 232}, 36) && p[2] > p[0] + 25) ++track;
        const long x = i % w;
        if (x > w / 3 && x < 2 * w / 3 && p[0] > 225 && p[1] > 225 && p[2] > 225) ++card;
        if (l < 50) ++dim;
        // The "Lane Smash" house card: navy (20, 26, 56) shading to three quarters of it at the bottom.
        if (p[0] >= 10 && p[0] <= 26 && p[1] >= 15 && p[1] <= 32 && p[2] >= 36 && p[2] <= 64 &&
            p[2] > p[0] + 20)
            ++navy;
    }
    // Portrait layout: measured on rows and columns.
    auto isWhite = [](const unsigned char* p) { return p[0] > 215 && p[1] > 215 && p[2] > 205; };
    auto isOrange = [](const unsigned char* p) { return p[0] > 200 && p[1] > 70 && p[1] < 150 && p[2] < 60; };
    auto at = [&](int x, int y) { return px + (long(y) * w + x) * 3; };
    long sideWhite = 0, notchOrange = 0, belowNotchOrange = 0, skyTop = 0;
    int floorLeft = w, floorRight = -1;
    if (portrait) {
        const int side = std::max(1, w * 3 / 100);
        auto isCard = [](const unsigned char* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; };
        for (int y = 0; y < h; ++y) {
            // A row through the title card (white across its middle): the card must not reach the sides.
            // Other rows show the 3D set, whose lane lines and windows may be white anywhere.
            const bool cardRow = isCard(at(w / 4, y)) && isCard(at(w / 2, y)) && isCard(at(3 * w / 4, y));
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = at(x, y);
                if (cardRow && (x < side || x >= w - side) && isWhite(p)) ++sideWhite;
                if (x > w * 3 / 4 && isOrange(p)) {
                    if (y < notch)
                        ++notchOrange;
                    else if (y < notch + h / 6)
                        ++belowNotchOrange;
                }
                if (y < h / 3 && p[2] > 200 && p[0] < 190 && p[2] > p[0] + 30) ++skyTop;
            }
        }
        // The road (its grey-blue tint and white lines) across the row 7/8 down, just behind the player
        // (the Big state's camera stands further back, so the buildings reach lower on the screen).
        auto isRoad = [](const unsigned char* p) {
            return (p[0] > 215 && p[1] > 215 && p[2] > 205) ||
                   (std::abs(p[0] - 185) <= 36 && std::abs(p[1] - 200) <= 36 && std::abs(p[2] - 232) <= 36 &&
                    p[2] > p[0] + 25);
        };
        const int row = h * 7 / 8;
        for (int x = 0; x < w; ++x)
            if (isRoad(at(x, row))) {
                floorLeft = std::min(floorLeft, x);
                floorRight = std::max(floorRight, x);
            }
        std::printf(
            "%s: portrait | white in the outer columns %ld, orange in the notch %ld, below it %ld, "
            "sky in the top third %.1f%%, road at 7/8 from x %d to %d\n",
            argv[1], sideWhite, notchOrange, belowNotchOrange, 100.0 * double(skyTop) / (double(w) * h / 3),
            floorLeft, floorRight);
    }
    const double mean = sum / double(total);
    const double stddev = std::sqrt(std::max(0.0, sum2 / double(total) - mean * mean));
    auto pct = [&](long k) { return 100.0 * double(k) / double(total); };
    std::printf(
        "%s: %dx%d colours %zu luma mean %.1f sd %.1f | white %.1f%% black %.1f%% sky %.1f%% orange %.2f%% "
        "gold %.2f%% green %.2f%% card %.1f%% dim %.1f%% navy %.1f%% track %.1f%%\n",
        argv[1], w, h, colours.size(), mean, stddev, pct(white), pct(black), pct(sky), pct(orange), pct(gold),
        pct(green), pct(card), pct(dim), pct(navy), pct(track));

    if (colours.size() < 200) fail("too few distinct colours: blank or flat");
    if (stddev < 12) fail("too little contrast: blank or flat");
    if (kind == "lobby") {
        // The windows stand over the 3D set: the hero on its tinted track under a blue sky.
        if (pct(track) < 20) fail("no track behind the menu");
        if (pct(sky) < 1) fail("no blue sky or hero");
        if (pct(orange) < 1) fail("no orange start button");
        if (pct(card) < 2) fail("no white title card");
    } else if (kind == "run") {
        if (pct(white) + pct(track) < 10) fail("no light floor or white blocks");
        if (pct(black) < 0.5) fail("no black blocks");
    } else if (kind == "clear") {
        // The card sits low and leaves the top to the runner: about 8% of the window.
        if (pct(card) < 5) fail("no white clear card");
        if (pct(gold) < 0.2) fail("no gold title");
        if (pct(green) < 0.5) fail("no green next-stage button");
    } else if (kind == "ad") {
        if (pct(dim) < 50) fail("the screen behind the ad is not dimmed");
        if (pct(navy) < 4) fail("no navy ad card");
        if (pct(orange) < 0.5) fail("no orange call-to-action button");
        if (pct(card) > 2) fail("a white clear card shows through the ad");
        // Its words stay on it: behind the card the screen is dimmed, so a white pixel beside the
        // card's columns (found on its middle row) is a line of text that ran off its side.
        auto isNavy = [](const unsigned char* p) {
            return p[0] >= 10 && p[0] <= 26 && p[1] >= 15 && p[1] <= 32 && p[2] >= 36 && p[2] <= 64;
        };
        int left = w, right = -1;
        for (int x = 0; x < w; ++x)
            if (isNavy(at(x, h / 2))) left = std::min(left, x), right = std::max(right, x);
        long spilled = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x < left - 2 || x > right + 2) && isWhite(at(x, y))) ++spilled;
        if (right < 0) fail("no ad card across the middle row");
        if (spilled > 0) fail("the ad card's text runs off its sides");
    } else {
        fail("unknown kind");
    }
    if (portrait && kind == "lobby" && sideWhite > 0) fail("the title card is cut off at the screen's sides");
    if (portrait && kind == "run") {
        if (floorLeft > w / 20 || floorRight < w - 1 - w / 20)
            fail("the lanes do not span the width at the player");
        if (100.0 * double(skyTop) / (double(w) * h / 3) < 5) fail("no sky above the road ahead");
        if (notchOrange > 0) fail("the pause button reaches into the notch");
        if (belowNotchOrange < long(w) * h / 2000) fail("no pause button just below the notch");
    }
    stbi_image_free(px);  // the ad's check reads the pixels to the end
    return ok ? 0 : 1;
}
