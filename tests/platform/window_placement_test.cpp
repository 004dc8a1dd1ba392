#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/window_placement.hpp"

namespace ls::platform {
namespace {

TEST(WindowPlacement, TheFirstWindowIsSizedForItsDisplay) {
    struct Case {
        ScreenRect usable;
        int w, h;
    } cases[] = {
        {{0, 0, 1920, 1050}, 1244, 700},   // a full-HD desktop under a panel
        {{0, 0, 3840, 2130}, 2524, 1420},  // 4K: not a 1280x720 postage stamp
        {{0, 0, 1280, 720}, 853, 480},    {{0, 0, 2560, 1600}, 1895, 1066},  // 16:10, two thirds high
        {{0, 0, 3440, 540}, 640, 360},   // a short, wide strip: the smallest window, 640x360
        {{0, 0, 1000, 1600}, 900, 506},  // portrait: nine tenths of the width
        {{0, 0, 500, 300}, 500, 300},    // smaller than 640x360: the whole area
    };
    for (const Case& c : cases) {
        const ScreenRect r = firstWindowSize(c.usable);
        EXPECT_EQ(r.w, c.w) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(r.h, c.h) << c.usable.w << "x" << c.usable.h;
    }
}

TEST(WindowPlacement, ARememberedPlaceIsKeptOnADisplayAndBroughtBackFromAGoneOne) {
    const std::vector<ScreenRect> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        WindowPlacementRequest in;
        std::optional<int> x, y;
        int w, h;
    } cases[] = {
        {"on the first display", {100, 80, 1280, 720, true}, 100, 80, 1280, 720},
        {"on the second display", {2000, 100, 1000, 700, true}, 2000, 100, 1000, 700},
        {"hanging off the bottom right: moved in", {1200, 500, 1000, 700, true}, 920, 350, 1000, 700},
        {"too large for its display: shrunk", {1950, 10, 1600, 1200, true}, 1920, 0, 1280, 1024},
        {"on a display unplugged since: centred", {4000, 100, 1000, 700, true}, {}, {}, 1000, 700},
        {"above every display: centred", {100, -900, 800, 600, true}, {}, {}, 800, 600},
        {"no position, too large: shrunk, centred", {{}, {}, 2500, 1400, true}, {}, {}, 1920, 1050},
        {"an asked-for size is kept", {{}, {}, 2500, 1400, false}, {}, {}, 2500, 1400},
    };
    for (const Case& c : cases) {
        const WindowPlacementResult r = placeWindow(c.in, two);
        EXPECT_EQ(r.x, c.x) << c.what;
        EXPECT_EQ(r.y, c.y) << c.what;
        EXPECT_EQ(r.width, c.w) << c.what;
        EXPECT_EQ(r.height, c.h) << c.what;
    }
    // No display known (the driver could not say): the request as it is.
    const WindowPlacementResult r = placeWindow({5000, 5000, 800, 600, true}, {});
    EXPECT_EQ(r.x, 5000);
    EXPECT_EQ(r.width, 800);
}

}  // namespace
}  // namespace ls::platform
#endif
