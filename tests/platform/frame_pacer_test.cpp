#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/frame_pacer.hpp"

namespace ls::platform {
namespace {

constexpr double kHz60 = 1.0 / 60;

// Runs `frames` frames that each take `work` seconds of the loop's own (a swap that does not wait
// adds nothing), waiting as the pacer says; returns the time the last one began.
double play(FramePacer& pacer, double& now, int frames, double work) {
    double began = now;
    for (int i = 0; i < frames; ++i) {
        began = now;
        const double next = pacer.frameBegun(now);
        now = std::max(now + work, next);
    }
    return began;
}

TEST(FramePacer, PacesToTheDisplayOnlyOnceTheFramesOutrunIt) {
    // A swap that waits for a 60 Hz display: the frames come every 16.7 ms by themselves.
    FramePacer waits;
    waits.setRates(60, 0);
    double now = 0;
    play(waits, now, 200, kHz60);
    EXPECT_FALSE(waits.pacingToDisplay());
    EXPECT_EQ(waits.period(), 0);

    // Heavy frames slower than the display: nothing to pace. Once they get light, the pacer measures
    // the next intervals and, once most of the last ones were short, holds the frames to the display.
    FramePacer free;
    free.setRates(60, 0);
    now = 0;
    play(free, now, 100, 0.025);
    EXPECT_FALSE(free.pacingToDisplay());
    play(free, now, int(FramePacer::kProbeFrames) / 3, 0.002);
    EXPECT_FALSE(free.pacingToDisplay());
    play(free, now, int(FramePacer::kProbeFrames) / 2, 0.002);
    EXPECT_TRUE(free.pacingToDisplay());
    const double t0 = play(free, now, 1, 0.002);
    const double t1 = play(free, now, 600, 0.002);
    EXPECT_NEAR((t1 - t0) / 600, kHz60, 1e-9);

    // A cap above the display's rate does not hide a swap that does not wait.
    FramePacer capped;
    capped.setRates(60, 144);
    now = 0;
    play(capped, now, 100, 0.001);
    EXPECT_TRUE(capped.pacingToDisplay());
    // A calm screen woken by input is still never drawn faster than the display.
    capped.setCalm(FramePacer::Calm::Still);
    EXPECT_DOUBLE_EQ(capped.movingPeriod(), kHz60);
    EXPECT_DOUBLE_EQ(capped.period(), 1 / FramePacer::kStillHz);
    capped.setCalm(FramePacer::Calm::Moving);
    // Another display's rate is measured anew.
    capped.setRates(75, 144);
    EXPECT_FALSE(capped.pacingToDisplay());
    EXPECT_DOUBLE_EQ(capped.period(), 1.0 / 144);
}

TEST(FramePacer, KeepsFramesOnAnEvenGridThroughALateOneAndStartsAgainAfterAStall) {
    FramePacer p;
    p.setRates(60, 50);  // the cap: 20 ms steps whatever the swap does
    double now = 0;
    double next = p.frameBegun(now);
    EXPECT_DOUBLE_EQ(next, 0.020);
    // Each frame begins a little late (waking up): the grid stays, so no step grows.
    for (int i = 1; i <= 50; ++i) {
        now = next + 0.0003;
        next = p.frameBegun(now);
        EXPECT_NEAR(next, 0.020 * (i + 1), 1e-9) << i;
    }
    // One frame 15 ms late: the next one is still due on the grid, 5 ms later.
    now = next + 0.015;
    next = p.frameBegun(now);
    EXPECT_NEAR(next - now, 0.005, 1e-9);
    // A stall of more than a whole step: a new grid from there, not a burst of frames to catch up.
    now = next + 0.100;
    next = p.frameBegun(now);
    EXPECT_NEAR(next - now, 0.020, 1e-9);
}

TEST(FramePacer, CalmScreensAreDrawnAtLowerRates) {
    FramePacer p;
    p.setRates(60, 0);
    const struct {
        FramePacer::Calm calm;
        double period;
    } cases[] = {{FramePacer::Calm::Quiet, 1 / FramePacer::kQuietHz},
                 {FramePacer::Calm::Still, 1 / FramePacer::kStillHz},
                 {FramePacer::Calm::Moving, 0}};
    double now = 0;
    for (const auto& c : cases) {
        p.setCalm(c.calm);
        p.frameBegun(now);
        now += 1;  // a new grid each time
        EXPECT_NEAR(p.frameBegun(now) - now, c.period, 1e-12);
        now += 1;
    }
}

}  // namespace
}  // namespace ls::platform
#else
TEST(FramePacer, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
