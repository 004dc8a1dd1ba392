// Checks the window's screenshots of a knock-back for the comfort options:
//   platform_window_comfort_check camera BEFORE DURING still|moved
//     the white lane lines, found on two rows near the bottom, stand where they stood before the hit
//     (still: within a pixel) or have moved with a shaking camera (moved: by 3 pixels or more). The
//     lines run along the track, so the knock-back's move backwards leaves them where they are. The
//     rows lie above the reach of the edges' flash.
//   platform_window_comfort_check corner FILE
//     no dark pixels in the lower right corner (the clear's last shot: nothing cut open by the near
//     plane there, only the bonus stretch's floor).
//   platform_window_comfort_check size FILE WxH
//     the picture is WxH.
//   platform_window_comfort_check edge FILE flash|steady
//     red at the screen's left and right edges: a flash reaches in from them (flash), or none does and
//     only a thin steady frame lies at the very edge (steady).
// Prints what it measured; exit 0 when it passes.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    const unsigned char* at(int x, int y) const { return px.data() + (std::size_t(y) * w + x) * 3; }
};

bool load(const char* path, Picture& out) {
    int n = 0;
    unsigned char* data = stbi_load(path, &out.w, &out.h, &n, 3);
    if (!data) {
        std::fprintf(stderr, "%s: cannot read: %s\n", path, stbi_failure_reason());
        return false;
    }
    out.px.assign(data, data + std::size_t(out.w) * out.h * 3);
    stbi_image_free(data);
    return true;
}

// The middle of each white run along row `y`, in the picture's middle three quarters (the player's
// figure, in its middle, is never white).
std::vector<double> lines(const Picture& p, int y) {
    std::vector<double> out;
    int start = -1;
    for (int x = p.w / 8; x <= p.w * 7 / 8; ++x) {
        const unsigned char* c = p.at(x, y);
        const bool white = x < p.w * 7 / 8 && c[0] > 230 && c[1] > 230 && c[2] > 230;
        if (white && start < 0) start = x;
        if (!white && start >= 0) {
            if (x - start >= 2) out.push_back((start + x - 1) / 2.0);
            start = -1;
        }
    }
    return out;
}

// Pixels tinted red (red well above green and blue) in the columns [from, to) of both sides, over
// the middle half of the height, as a share of them.
double redShare(const Picture& p, int from, int to) {
    long red = 0, all = 0;
    for (int y = p.h / 4; y < p.h * 3 / 4; ++y)
        for (int d = from; d < to; ++d)
            for (int x : {d, p.w - 1 - d}) {
                const unsigned char* c = p.at(x, y);
                red += c[0] > c[1] + 30 && c[0] > c[2] + 25;
                ++all;
            }
    return all ? double(red) / double(all) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "camera" && argc == 5) {
        Picture before, during;
        if (!load(argv[2], before) || !load(argv[3], during)) return 1;
        const bool still = std::string(argv[4]) == "still";
        double worst = 0;
        bool matched = true;
        for (int y : {before.h * 84 / 100, before.h * 89 / 100}) {
            const std::vector<double> a = lines(before, y), b = lines(during, y);
            std::printf("row %d: lines before", y);
            for (double x : a) std::printf(" %.1f", x);
            std::printf(", during");
            for (double x : b) std::printf(" %.1f", x);
            std::printf("\n");
            if (a.size() < 2 || a.size() != b.size()) {
                matched = false;
                continue;
            }
            for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        }
        std::printf("the lines moved by %.1f pixels at most\n", worst);
        if (still && (!matched || worst > 1)) {
            std::fprintf(stderr, "%s: the camera moved during the hit\n", argv[3]);
            return 1;
        }
        if (!still && matched && worst < 3) {
            std::fprintf(stderr, "%s: the camera did not shake during the hit\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (mode == "edge" && argc == 4) {
        Picture p;
        if (!load(argv[2], p)) return 1;
        const int rim = std::max(2, p.h / 240);  // the steady frame's outer pixels
        const double outer = redShare(p, 0, rim), inner = redShare(p, p.h / 60, p.h / 24);
        std::printf("%s: red at the edges %.0f%% (outer %d px), %.0f%% from %d to %d px in\n", argv[2],
                    100 * outer, rim, 100 * inner, p.h / 60, p.h / 24);
        if (std::string(argv[3]) == "flash") {
            if (inner < 0.3) {
                std::fprintf(stderr, "%s: no red flash at the edges\n", argv[2]);
                return 1;
            }
        } else {
            if (inner > 0.02) {
                std::fprintf(stderr, "%s: a red flash reaches in from the edges\n", argv[2]);
                return 1;
            }
            if (outer < 0.5) {
                std::fprintf(stderr, "%s: no steady frame at the edges\n", argv[2]);
                return 1;
            }
        }
        return 0;
    }
    if (mode == "corner" && argc == 3) {
        Picture p;
        if (!load(argv[2], p)) return 1;
        long dark = 0;
        for (int y = p.h * 78 / 100; y < p.h; ++y)
            for (int x = p.w * 85 / 100; x < p.w; ++x) {
                const unsigned char* c = p.at(x, y);
                dark += 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2] < 70;
            }
        std::printf("%s: %ld dark pixels in the lower right corner\n", argv[2], dark);
        if (dark > 0) {
            std::fprintf(stderr, "%s: dark geometry in the lower right corner\n", argv[2]);
            return 1;
        }
        return 0;
    }
    int wantW = 0, wantH = 0;
    if (mode == "size" && argc == 4 && std::sscanf(argv[3], "%dx%d", &wantW, &wantH) == 2) {
        Picture p;
        if (!load(argv[2], p)) return 1;
        std::printf("%s: %dx%d\n", argv[2], p.w, p.h);
        if (p.w != wantW || p.h != wantH) {
            std::fprintf(stderr, "%s: not %dx%d\n", argv[2], wantW, wantH);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: %s camera BEFORE DURING still|moved | edge FILE flash|steady | size FILE WxH\n",
                 argv[0]);
    return 2;
}
