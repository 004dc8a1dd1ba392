#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/mixer.hpp"

namespace ls::platform {
namespace {

std::shared_ptr<AudioClip> constant(float value, int samples, int rate = 44100) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->samples.assign(size_t(samples), value);
    return c;
}

MixVoice voice(std::shared_ptr<const AudioClip> clip, float volume, bool loop = false) {
    MixVoice v;
    v.clip = std::move(clip);
    v.volume = volume;
    v.loop = loop;
    return v;
}

TEST(SoftClip, TransparentBelowTheKneeBoundedAndMonotonicAbove) {
    for (float x : {0.0f, 0.3f, -0.5f, 0.8f}) EXPECT_FLOAT_EQ(softClip(x), x);
    float last = softClip(0.8f);
    for (float x = 0.81f; x < 20; x += 0.05f) {
        const float y = softClip(x);
        EXPECT_GT(y, last - 1e-7f);
        EXPECT_LE(y, 1.0f);
        EXPECT_FLOAT_EQ(softClip(-x), -y);
        last = y;
    }
}

TEST(MixVoices, SumsVoicesAtTheirVolumesIntoBothChannels) {
    std::vector<MixVoice> v = {voice(constant(0.5f, 100), 0.4f), voice(constant(-0.25f, 100), 0.8f)};
    v[1].loop = true;
    float out[20];
    mixVoices(v, out, 10, 2, 44100, 1.0f);
    for (float s : out) EXPECT_NEAR(s, 0.5f * 0.4f - 0.25f * 0.8f, 1e-6f);
    // Master gain scales the mix; muted output is silent but voices keep moving.
    mixVoices(v, out, 10, 2, 44100, 0.0f);
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_NEAR(v[0].position, 20.0, 1e-9);
}

TEST(MixVoices, OneShotsFinishAtTheirEndAndLoopsWrap) {
    std::vector<MixVoice> v = {voice(constant(1.0f, 5), 0.5f), voice(constant(1.0f, 5), 0.5f, true)};
    float out[16];
    mixVoices(v, out, 8, 2, 44100, 1.0f);
    EXPECT_TRUE(v[0].finished);
    EXPECT_FALSE(v[1].finished);
    EXPECT_NEAR(v[1].position, 3.0, 1e-9);  // 8 frames through a 5-sample loop
    // Frames 0-4 hold both voices, frames 5-7 only the loop.
    EXPECT_NEAR(out[2 * 4], softClip(1.0f), 1e-6f);
    EXPECT_NEAR(out[2 * 6], 0.5f, 1e-6f);
}

TEST(MixVoices, ResamplesClipsAtOtherRatesToTheirTrueLength) {
    // 100 samples at 22050 Hz last 200 frames at 44100 Hz.
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 22050;
    for (int i = 0; i < 100; ++i) ramp->samples.push_back(float(i) / 200.0f);
    std::vector<MixVoice> v = {voice(ramp, 1.0f)};
    std::vector<float> out(2 * 199);
    mixVoices(v, out.data(), 199, 2, 44100, 1.0f);
    EXPECT_FALSE(v[0].finished);
    // Linear interpolation: halfway between samples 10 and 11 at frame 21.
    EXPECT_NEAR(out[2 * 21], (10.5f) / 200.0f, 1e-5f);
    mixVoices(v, out.data(), 2, 2, 44100, 1.0f);
    EXPECT_TRUE(v[0].finished);
}

TEST(MixVoices, VolumeChangesRampInsteadOfJumping) {
    std::vector<MixVoice> v = {voice(constant(0.5f, 1000), 1.0f, true)};
    float out[2 * 64];
    mixVoices(v, out, 64, 2, 44100, 1.0f);
    v[0].volume = 0.0f;
    mixVoices(v, out, 64, 2, 44100, 1.0f);
    for (int i = 1; i < 64; ++i) EXPECT_LE(std::fabs(out[2 * i] - out[2 * (i - 1)]), 0.5f / 32.0f);
    EXPECT_NEAR(out[2 * 63], 0.0f, 1e-6f);
}

TEST(MixVoices, ChannelLayoutsOtherThanStereo) {
    std::vector<MixVoice> v = {voice(constant(0.25f, 100), 1.0f)};
    float mono[4];
    mixVoices(v, mono, 4, 1, 44100, 1.0f);
    for (float s : mono) EXPECT_FLOAT_EQ(s, 0.25f);
    float quad[16];
    mixVoices(v, quad, 4, 4, 44100, 1.0f);
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(quad[f * 4 + 0], 0.25f);
        EXPECT_FLOAT_EQ(quad[f * 4 + 1], 0.25f);
        EXPECT_FLOAT_EQ(quad[f * 4 + 2], 0.0f);
        EXPECT_FLOAT_EQ(quad[f * 4 + 3], 0.0f);
    }
    // Broken clips end instead of reading out of bounds.
    auto bad = constant(1, 10, 0);
    std::vector<MixVoice> b = {voice(bad, 1), voice(std::make_shared<AudioClip>(), 1), voice(nullptr, 1)};
    mixVoices(b, quad, 4, 4, 44100, 1.0f);
    for (const auto& x : b) EXPECT_TRUE(x.finished);
}

TEST(Mixer, WithoutADeviceVoicesStillEndOnTime) {
    Mixer m;                                        // never opened: the silent path
    m.play(1, constant(0.1f, 44100), 1.0f, false);  // one second
    m.play(2, constant(0.1f, 4410), 1.0f, true);
    m.play(3, nullptr, 1.0f, false);
    EXPECT_TRUE(m.isPlaying(1));
    EXPECT_TRUE(m.isPlaying(2));
    EXPECT_FALSE(m.isPlaying(3));
    m.advanceSilent(0.6);
    EXPECT_TRUE(m.isPlaying(1));
    m.advanceSilent(0.6);
    EXPECT_FALSE(m.isPlaying(1));
    EXPECT_TRUE(m.isPlaying(2));
    m.play(2, constant(0.1f, 10), 1.0f, false);  // replaying a handle restarts it
    m.stop(2);
    EXPECT_FALSE(m.isPlaying(2));
    m.stop(42);  // unknown handles are fine
    m.setMuted(true);
    EXPECT_TRUE(m.muted());
}

TEST(Mixer, ConcurrentCommandsAgainstTheAudioThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer m;
    const std::string note = m.open();
    if (!m.hasDevice()) GTEST_SKIP() << note;
    EXPECT_GT(m.sampleRate(), 0);
    const auto clip = constant(0.2f, 2000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    int n = 0;
    while (std::chrono::steady_clock::now() < until) {
        m.play(n % 8, clip, 0.5f, n % 3 == 0);
        m.setVolume((n + 3) % 8, 0.2f);
        if (n % 5 == 0) m.stop((n + 1) % 8);
        (void)m.isPlaying(n % 8);
        ++n;
    }
    m.stopAll();
    for (int h = 0; h < 8; ++h) EXPECT_FALSE(m.isPlaying(h));
    m.close();
    SDL_Quit();
}

}  // namespace
}  // namespace ls::platform
#else
TEST(Mixer, NeedsThePlatformBackend) {
    GTEST_SKIP() << "built without LANESMASH_PLATFORM";
}
#endif
