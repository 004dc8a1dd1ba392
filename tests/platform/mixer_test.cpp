#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <SDL.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "game/sound/sound_bank.hpp"
#include "platform/mixer.hpp"

namespace ls::platform {
namespace {

std::shared_ptr<AudioClip> constant(float value, int samples, int rate = 44100) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->setSamples(std::vector<float>(size_t(samples), value));
    return c;
}

MixVoice voice(std::shared_ptr<const AudioClip> clip, float volume, bool loop = false) {
    MixVoice v;
    v.clip = std::move(clip);
    v.volume = volume;
    v.loop = loop;
    return v;
}

// A buffer through a fresh limiter (what a quiet mix sees: no gain reduction held over).
void mix(std::vector<MixVoice>& voices, float* out, int frames, int channels, int rate, float master) {
    PeakLimiter limiter;
    mixVoices(voices, out, frames, channels, rate, master, limiter);
}

double dbfs(double x) {
    return 20 * std::log10(std::max(x, 1e-12));
}

TEST(VolumeCurve, DecibelsFromOneDownToSilence) {
    EXPECT_FLOAT_EQ(volumeToGain(1), 1);
    EXPECT_NEAR(dbfs(volumeToGain(0.1f)), -5, 0.01);
    EXPECT_NEAR(dbfs(volumeToGain(0.01f)), -10, 0.01);
    EXPECT_EQ(volumeToGain(0), 0);
    EXPECT_EQ(volumeToGain(-1), 0);
    EXPECT_FLOAT_EQ(volumeToGain(7), 1);
    for (float v = 0.01f; v <= 1; v += 0.01f) EXPECT_GT(volumeToGain(v), volumeToGain(v - 0.01f));
}

// The game's real clips through the mixer at every slider setting: the bus never passes the
// limiter's ceiling, and at the game's volumes (music 0.1, effects 0.07) the music sits near
// -20 dBFS RMS with every effect 6-10 dB above it: the pairs a wall plays and the single sounds.
TEST(PeakLimiter, HoldsThePeakAtEverySliderAndTheDefaultMixLandsInItsWindow) {
    const auto& bank = game::SoundBank::get();
    constexpr int kRate = 44100, kBuffer = 1024;
    struct Level {
        double peak = 0, musicRms = 0, hitRms = 0;
    };
    using Hit = std::vector<const char*>;
    // After two seconds of music alone, a hit every half second, the given hits in turn.
    auto run = [&](float music, float effects, const std::vector<Hit>& hits, const char* tune = "inGameBgm") {
        std::vector<MixVoice> voices = {voice(bank.clip(tune), volumeToGain(music), true)};
        PeakLimiter limiter;
        std::vector<float> out(2 * kBuffer);
        Level level;
        // The hits' level: the loudest stretch of four buffers (93 ms) while they play.
        double musicEnergy = 0, loudestHit = 0;
        std::array<double, 4> recent{};
        std::size_t musicFrames = 0, next = 0;
        for (int b = 0; b < 8 * kRate / kBuffer; ++b) {
            const double t = double(b * kBuffer) / kRate;
            const bool hitting = t >= 2;
            if (hitting && b % (kRate / 2 / kBuffer) == 0)
                for (const char* name : hits[next++ % hits.size()])
                    voices.push_back(voice(bank.clip(name), volumeToGain(effects) * kEffectsBusGain));
            mixVoices(voices, out.data(), kBuffer, 2, kRate, 1.0f, limiter);
            std::erase_if(voices, [](const MixVoice& v) { return v.finished; });
            for (float s : out) level.peak = std::max(level.peak, double(std::fabs(s)));
            double energy = 0;
            for (int i = 0; i < kBuffer; ++i) {
                const double m = 0.5 * (out[2 * i] + out[2 * i + 1]);
                energy += m * m;
            }
            recent[std::size_t(b) % recent.size()] = energy;
            if (hitting) {
                double stretch = 0;
                for (double e : recent) stretch += e;
                loudestHit = std::max(loudestHit, stretch / double(recent.size() * kBuffer));
            } else if (t >= 0.5) {  // past the music's fade-in
                musicEnergy += energy;
                musicFrames += kBuffer;
            }
        }
        level.musicRms = dbfs(std::sqrt(musicEnergy / double(musicFrames)));
        level.hitRms = dbfs(std::sqrt(loudestHit));
        return level;
    };
    // A break (crush and attack) and a knock-back (dontCrush and knockBack) in turn, as the game plays them.
    const std::vector<Hit> walls = {{"crush", "attack"}, {"dontCrush", "knockBack"}};
    for (float music : {0.0f, 0.1f, 0.5f, 1.0f})
        for (float effects : {0.0f, 0.07f, 0.5f, 1.0f}) {
            const Level l = run(music, effects, walls);
            EXPECT_LE(l.peak, PeakLimiter::kCeiling + 1e-6) << music << " " << effects;
        }
    const Level defaults = run(0.1f, 0.07f, walls);
    EXPECT_NEAR(defaults.musicRms, -20, 2.5);
    struct Case {
        Hit hit;
        const char* tune;
    } cases[] = {{{"crush", "attack"}, "inGameBgm"}, {{"dontCrush", "knockBack"}, "inGameBgm"},
                 {{"powerUp"}, "inGameBgm"},         {{"heal"}, "inGameBgm"},
                 {{"finishCrush"}, "finishBgm"},     {{"uiStart"}, "inGameBgm"}};
    for (const Case& c : cases) {
        const Level l = run(0.1f, 0.07f, {c.hit}, c.tune);
        EXPECT_GE(l.hitRms - l.musicRms, 6) << c.hit[0] << ": " << l.hitRms << " over " << l.musicRms;
        EXPECT_LE(l.hitRms - l.musicRms, 10) << c.hit[0] << ": " << l.hitRms << " over " << l.musicRms;
    }
}

TEST(PeakLimiter, QuietMixPassesUntouchedLoudOneIsHeldThenRecovers) {
    PeakLimiter limiter;
    std::vector<float> quiet(2 * 64, 0.5f);
    limiter.process(quiet.data(), 64, 2, 44100);
    for (float s : quiet) EXPECT_FLOAT_EQ(s, 0.5f);
    std::vector<float> loud(2 * 64, 3.0f);
    limiter.process(loud.data(), 64, 2, 44100);
    for (float s : loud) EXPECT_LE(s, PeakLimiter::kCeiling + 1e-6f);
    EXPECT_NEAR(loud.back(), PeakLimiter::kCeiling, 1e-4f);
    // A quarter of a second later the gain is most of the way back.
    std::vector<float> after(2 * 11025, 0.1f);
    limiter.process(after.data(), 11025, 2, 44100);
    EXPECT_GT(limiter.gain(), 0.75f);
}

TEST(MixVoices, MusicIsWidenedWithItsMonoSumKept) {
    auto ramp = std::make_shared<AudioClip>();
    std::vector<float> wave;
    for (int i = 0; i < 4410; ++i) wave.push_back(0.5f * std::sin(float(i) * 0.37f));
    ramp->setSamples(wave);
    std::vector<MixVoice> v = {voice(ramp, 1.0f, true), voice(ramp, 1.0f)};
    std::vector<float> out(2 * 2000);
    mix(v, out.data(), 2000, 2, 44100, 0.5f);
    double side = 0;
    for (int i = 0; i < 2000; ++i) {
        // The loop's mono sum plus the one-shot's (centred) equals both voices' samples.
        EXPECT_NEAR(out[2 * i] + out[2 * i + 1], 2 * 0.5f * (ramp->sample(std::size_t(i)) * 2), 1e-5f);
        side += std::fabs(out[2 * i] - out[2 * i + 1]);
    }
    EXPECT_GT(side / 2000, 0.02);
}

TEST(MixVoices, SumsVoicesAtTheirVolumesIntoBothChannels) {
    std::vector<MixVoice> v = {voice(constant(0.5f, 100), 0.4f), voice(constant(-0.25f, 100), 0.8f)};
    v[1].loop = true;
    float out[20];
    mix(v, out, 10, 2, 44100, 1.0f);
    for (float s : out) EXPECT_NEAR(s, 0.5f * 0.4f - 0.25f * 0.8f, 1e-6f);
    // Master gain scales the mix; muted output is silent but voices keep moving.
    mix(v, out, 10, 2, 44100, 0.0f);
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_NEAR(v[0].position, 20.0, 1e-9);
}

TEST(MixVoices, OneShotsFinishAtTheirEndAndLoopsWrap) {
    std::vector<MixVoice> v = {voice(constant(1.0f, 5), 0.5f), voice(constant(1.0f, 5), 0.5f, true)};
    float out[16];
    mix(v, out, 8, 2, 44100, 1.0f);
    EXPECT_TRUE(v[0].finished);
    EXPECT_FALSE(v[1].finished);
    EXPECT_NEAR(v[1].position, 3.0, 1e-9);  // 8 frames through a 5-sample loop
    // Frames 0-4 hold both voices, frames 5-7 only the loop.
    EXPECT_NEAR(out[2 * 4], 0.89f, 1e-6f);  // 1.0 held to the limiter's ceiling
    // The loop alone, while the limiter recovers from the peak a moment before.
    EXPECT_GT(out[2 * 6], 0.4f);
    EXPECT_LE(out[2 * 6], 0.5f);
}

TEST(MixVoices, ResamplesClipsAtOtherRatesToTheirTrueLength) {
    // 100 samples at 22050 Hz last 200 frames at 44100 Hz.
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 22050;
    std::vector<float> rising;
    for (int i = 0; i < 100; ++i) rising.push_back(float(i) / 200.0f);
    ramp->setSamples(rising);
    std::vector<MixVoice> v = {voice(ramp, 1.0f)};
    std::vector<float> out(2 * 199);
    mix(v, out.data(), 199, 2, 44100, 1.0f);
    EXPECT_FALSE(v[0].finished);
    // Linear interpolation: halfway between samples 10 and 11 at frame 21.
    EXPECT_NEAR(out[2 * 21], (10.5f) / 200.0f, 1e-5f);
    mix(v, out.data(), 2, 2, 44100, 1.0f);
    EXPECT_TRUE(v[0].finished);
}

TEST(MixVoices, VolumeChangesRampInsteadOfJumping) {
    std::vector<MixVoice> v = {voice(constant(0.5f, 1000), 1.0f, true)};
    float out[2 * 64];
    mix(v, out, 64, 2, 44100, 1.0f);
    v[0].volume = 0.0f;
    mix(v, out, 64, 2, 44100, 1.0f);
    for (int i = 1; i < 64; ++i) EXPECT_LE(std::fabs(out[2 * i] - out[2 * (i - 1)]), 0.5f / 32.0f);
    EXPECT_NEAR(out[2 * 63], 0.0f, 1e-6f);
}

TEST(MixVoices, ChannelLayoutsOtherThanStereo) {
    const auto clip = constant(0.25f, 100);
    const float level = clip->sample(0);  // a quarter, as 16 bits keep it
    std::vector<MixVoice> v = {voice(clip, 1.0f)};
    float mono[4];
    mix(v, mono, 4, 1, 44100, 1.0f);
    for (float s : mono) EXPECT_FLOAT_EQ(s, level);
    float quad[16];
    mix(v, quad, 4, 4, 44100, 1.0f);
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(quad[f * 4 + 0], level);
        EXPECT_FLOAT_EQ(quad[f * 4 + 1], level);
        EXPECT_FLOAT_EQ(quad[f * 4 + 2], 0.0f);
        EXPECT_FLOAT_EQ(quad[f * 4 + 3], 0.0f);
    }
    // Broken clips end instead of reading out of bounds.
    auto bad = constant(1, 10, 0);
    std::vector<MixVoice> b = {voice(bad, 1), voice(std::make_shared<AudioClip>(), 1), voice(nullptr, 1)};
    mix(b, quad, 4, 4, 44100, 1.0f);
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
