// Checks a screenshot of the windowed game for the smoke test:
//   platform_window_smoke_check FILE lobby|run|clear|ad
// The picture must be 1280x720, far from blank, and show the colours of that moment: the lobby's
// track, hero and orange start button, the run's light floor and the black blocks, the clear panel's white
// card, gold title and green button, the first house ad's dimmed screen, navy card and orange button.
// Prints what it measured; exit 0 when it passes.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>
#include <cstdio>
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE lobby|run|clear|ad\n", argv[0]);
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
    if (w != 1280 || h != 720) fail("not 1280x720");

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
    stbi_image_free(px);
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
    } else {
        fail("unknown kind");
    }
    return ok ? 0 : 1;
}
