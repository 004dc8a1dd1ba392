/*
 * Checks what ParticleField::emit yields for an effect at a chosen moment. The clock is filled in
 * by hand, so no test has to wait. One helper builds a played clock, the other emits into a fresh
 * list with a fixed origin and seventh-value argument, so two lists differ only through effect and
 * clock.
 */
#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include "platform/particle_field.hpp"

namespace ls::platform {
namespace {

ParticleField::Clock playedAt(double play, double now, double stop = -1) {
    ParticleField::Clock c;
    c.everPlayed = true;
    c.playTime = play;
    c.now = now;
    // The default of -1 lies before a play time of 0 or later, so the effect counts as still
    // playing.
    if (stop >= play) {
        c.stopped = true;
        c.stopTime = stop;
    }
    return c;
}

std::vector<Billboard> emit(const ParticleEffect& fx, const ParticleField::Clock& c) {
    std::vector<Billboard> out;
    ParticleField::emit(fx, c, {0, 1, 0}, 7, out);
    return out;
}

TEST(ParticleField, ABurstThrowsItsCountOnceAndFades) {
    ParticleEffect fx;
    fx.shape = ParticleEffect::Shape::Burst;
    // For a burst this is the head count: 24 at ages 0.05 and 0.3, none at 0.4.
    fx.rate = 24;
    fx.lifetime = 0.35f;
    EXPECT_TRUE(emit(fx, ParticleField::Clock{}).empty());  // never played
    const auto early = emit(fx, playedAt(2, 2.05));
    const auto later = emit(fx, playedAt(2, 2.3));
    ASSERT_EQ(early.size(), 24u);
    ASSERT_EQ(later.size(), 24u);
    EXPECT_LT(later[0].color.a, early[0].color.a);
    EXPECT_GT(distance(later[0].position, Vec3{0, 1, 0}), distance(early[0].position, Vec3{0, 1, 0}));
    EXPECT_TRUE(emit(fx, playedAt(2, 2.4)).empty());
    // Same moment, same picture; different particles go different ways.
    const auto again = emit(fx, playedAt(2, 2.05));
    EXPECT_EQ(again[5].position, early[5].position);
    EXPECT_NE(early[5].position, early[6].position);
}

TEST(ParticleField, ALoopingEffectEmitsAtItsRateUntilStoppedThenDrainsAway) {
    ParticleEffect fx;
    fx.shape = ParticleEffect::Shape::Rising;
    fx.looping = true;
    fx.rate = 40;
    fx.lifetime = 0.9f;
    // Alive are the births of the last 0.9 s: 40 x 0.9 = 36.
    const auto steady = emit(fx, playedAt(0, 5));
    EXPECT_NEAR(double(steady.size()), 36, 1);
    for (const Billboard& b : steady) EXPECT_GE(b.position.y, 1.0f);  // rising from the emitter
    // At 5.5 only births between 4.6 and the stop at 5 survive: 0.4 x 40 = 16.
    const auto draining = emit(fx, playedAt(0, 5.5, 5));
    EXPECT_NEAR(double(draining.size()), 16, 1);
    EXPECT_TRUE(emit(fx, playedAt(0, 6, 5)).empty());
    // A one-shot stops emitting after its duration.
    fx.looping = false;
    fx.duration = 0.5f;
    // Births from 0.1 to 0.5 remain, again 16.
    EXPECT_NEAR(double(emit(fx, playedAt(0, 1.0)).size()), 16, 1);
}

TEST(ParticleField, AFloodIsCappedPerEffect) {
    ParticleEffect fx;
    fx.shape = ParticleEffect::Shape::Ring;
    fx.looping = true;
    fx.rate = 100000;
    fx.lifetime = 2;
    // Uncapped, 100000 x 2 s would mean 200000 particles.
    EXPECT_EQ(emit(fx, playedAt(0, 10)).size(), std::size_t(ParticleField::kMaxPerEffect));
}

}  // namespace
}  // namespace ls::platform
#else
TEST(ParticleField, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
