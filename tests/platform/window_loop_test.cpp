/*
 * Checks how frame times are summed up and printed, and which pointer sequences close an ad
 * overlay. The overlay test keeps one overlay throughout, so a press left over from one sequence
 * would show up in the next. Without the platform backend a single skipped test takes their place.
 */
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <algorithm>
#include <numeric>
#include <random>

#include "platform/ad_overlay.hpp"
#include "platform/window_loop.hpp"

namespace ls::platform {
namespace {

TEST(WindowLoop, FrameStatsLine) {
    std::vector<double> ms(100);
    std::iota(ms.begin(), ms.end(), 1.0);
    // Shuffled with a fixed seed, so the summary cannot rely on the input order yet each run is
    // the same.
    std::shuffle(ms.begin(), ms.end(), std::mt19937(3));
    const FrameTimes t = WindowLoop::summarize(ms);
    EXPECT_EQ(t.count, 100u);
    // With an even count the upper middle value is taken: 51, not the average 50.5.
    EXPECT_DOUBLE_EQ(t.median, 51);
    EXPECT_DOUBLE_EQ(t.p99, 99);
    EXPECT_DOUBLE_EQ(t.max, 100);
    EXPECT_EQ(WindowLoop::statsLine(t), "frame ms: median 51.00 p99 99.00 max 100.00");
    // A single sample is its own 99th percentile, and an empty list gives a count of 0.
    EXPECT_DOUBLE_EQ(WindowLoop::summarize({4.0}).p99, 4);
    EXPECT_EQ(WindowLoop::summarize({}).count, 0u);
}

TEST(AdOverlay, OnlyAClickOnTheCloseButtonCloses) {
    AdOverlay ad;
    const PxRect close = AdOverlay::closeButton(1280, 720);
    const float cx = close.x + close.w * 0.5f, cy = close.y + close.h * 0.5f;
    auto ev = [](int finger, float x, float y, PointerKind k) { return PointerEvent{finger, x, y, k}; };
    // The press only arms the button and returns false; the release over it returns true.
    EXPECT_FALSE(ad.pointer(ev(0, cx, cy, PointerKind::Down), 1280, 720));
    EXPECT_TRUE(ad.closeHeld());
    EXPECT_TRUE(ad.pointer(ev(0, cx, cy, PointerKind::Up), 1280, 720));
    // Pressed elsewhere, or dragged off before release: nothing.
    EXPECT_FALSE(ad.pointer(ev(0, 10, 10, PointerKind::Down), 1280, 720));
    EXPECT_FALSE(ad.pointer(ev(0, cx, cy, PointerKind::Up), 1280, 720));
    ad.pointer(ev(0, cx, cy, PointerKind::Down), 1280, 720);
    ad.pointer(ev(0, 10, 10, PointerKind::Move), 1280, 720);
    EXPECT_FALSE(ad.pointer(ev(0, 10, 10, PointerKind::Up), 1280, 720));
    // Another finger cannot finish the first one's press; a cancel forgets it.
    ad.pointer(ev(1, cx, cy, PointerKind::Down), 1280, 720);
    EXPECT_FALSE(ad.pointer(ev(2, cx, cy, PointerKind::Up), 1280, 720));
    // After the cancel, even the same finger's release on the button closes nothing.
    ad.pointer(ev(1, cx, cy, PointerKind::Cancel), 1280, 720);
    EXPECT_FALSE(ad.pointer(ev(1, cx, cy, PointerKind::Up), 1280, 720));
}

}  // namespace
}  // namespace ls::platform
#else
TEST(WindowLoop, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
