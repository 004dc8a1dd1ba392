#include <gtest/gtest.h>

#ifdef LANESMASH_PLATFORM_TESTS
#include <SDL.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>

#include "game/context/preferences.hpp"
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
    MusicDuck duck;
    mixVoices(voices, out, frames, channels, rate, master, limiter, duck);
}

double dbfs(double x) {
    return 20 * std::log10(std::max(x, 1e-12));
}

// The sliders as the mixer plays them: a steady tone's level out of the mix (music a looping voice,
// effects a one-shot on the effects bus, each alone) at each slider position. Even steps in decibels
// over 40 dB, then down to silence.
TEST(VolumeCurve, SliderPositionsAgainstMeasuredLevels) {
    const auto tone = constant(0.25f, 8000);
    auto level = [&](float slider, bool music) {
        std::vector<MixVoice> v = {music ? voice(tone, volumeToGain(slider), true)
                                         : voice(tone, volumeToGain(slider) * kEffectsBusGain)};
        std::vector<float> out(2 * 4000);
        mix(v, out.data(), 4000, 2, 44100, 1.0f);
        double energy = 0;
        for (int i = 2000; i < 4000; ++i) {
            const double mono = 0.5 * (out[2 * i] + out[2 * i + 1]);  // the music's widening cancels
            energy += mono * mono;
        }
        return dbfs(std::sqrt(energy / 2000) / tone->sample(0));
    };
    struct Row {
        float slider;
        double db;  // the music's; the effects sit 1.5 dB over it
    } rows[] = {{1.0f, 0},   {0.9f, -4},   {0.75f, -10},   {0.5f, -20},   {0.25f, -30},
                {0.1f, -36}, {0.05f, -44}, {0.02f, -53.2}, {0.01f, -59.6}};
    for (const Row& r : rows) {
        EXPECT_NEAR(level(r.slider, true), r.db, 0.1) << "music at " << r.slider;
        EXPECT_NEAR(level(r.slider, false), r.db + 1.5, 0.1) << "effects at " << r.slider;
    }
    EXPECT_LT(level(0, true), -200) << "silence at the far left";
    EXPECT_LT(level(0, false), -200);
    EXPECT_EQ(volumeToGain(-1), 0);
    EXPECT_FLOAT_EQ(volumeToGain(7), 1);
    for (float v = 0.01f; v <= 1; v += 0.01f) EXPECT_GT(volumeToGain(v), volumeToGain(v - 0.01f));
}

// The music under an effect, buffer by buffer: a steady tone for music and a silent one-shot of 0.3 s,
// so what comes out is the music's gain alone. It eases down 5 dB within a few tens of milliseconds,
// holds while the effect lasts and comes back after it, never by a step (a click).
TEST(MusicDuck, TheMusicStepsBackUnderAnEffectAndComesBackSmoothly) {
    constexpr int kRate = 44100, kBuffer = 441;  // 10 ms
    auto run = [&](float effectVolume) {
        const auto tone = constant(0.5f, 4410);
        const float level = tone->sample(0);
        std::vector<MixVoice> voices = {voice(tone, 1.0f, true)};
        PeakLimiter limiter;
        MusicDuck duck;
        std::vector<float> out(2 * kBuffer);
        std::vector<double> db;  // the music's level at the end of each 10 ms
        float previous = level, largestStep = 0;
        for (int b = 0; b < 100; ++b) {
            if (b == 10) voices.push_back(voice(constant(0, kRate * 3 / 10), effectVolume));
            mixVoices(voices, out.data(), kBuffer, 2, kRate, 1.0f, limiter, duck);
            std::erase_if(voices, [](const MixVoice& v) { return v.finished; });
            for (int i = 0; i < kBuffer; ++i) {
                const float mono = 0.5f * (out[2 * i] + out[2 * i + 1]);
                largestStep = std::max(largestStep, std::fabs(mono - previous));
                previous = mono;
            }
            db.push_back(dbfs(0.5 * (out[2 * kBuffer - 2] + out[2 * kBuffer - 1]) / level));
        }
        return std::pair(db, largestStep);
    };
    const auto [db, step] = run(1.0f);
    // Milliseconds after the effect starts (it ends at 300), and the music's level then.
    struct Row {
        int ms;
        double db, within;
    } rows[] = {{0, 0, 0.01},      {10, -2.5, 0.1},  {20, -3.8, 0.1},  {50, -4.9, 0.1}, {290, -5, 0.01},
                {340, -3.85, 0.1}, {500, -1.5, 0.1}, {700, -0.5, 0.1}, {890, -0.2, 0.1}};
    // db[b] is the level at the end of buffer b; the effect starts with buffer 10.
    for (const Row& r : rows) EXPECT_NEAR(db[std::size_t(9 + r.ms / 10)], r.db, r.within) << r.ms << " ms";
    // The steepest sample-to-sample change is the attack's first: a small fraction of the duck.
    EXPECT_LT(step, 0.5f * 0.44f * 0.01f);
    // An effect turned all the way down, or one 26 dB under the music, ducks nothing; 14 dB under, it does.
    for (float unheard : {0.0f, 0.05f}) {
        const auto [quiet, quietStep] = run(unheard);
        for (double d : quiet) EXPECT_NEAR(d, 0, 1e-4) << unheard;
        EXPECT_EQ(quietStep, 0.0f) << unheard;
    }
    EXPECT_NEAR(run(0.2f).first[30], -5, 0.01);
}

// The game's real clips through the mixer. A hit every half second after two seconds of music; the
// hits' level is their loudest 93 ms mixed alone, the music's under them is the same mix with each
// hit's clip silent (so the music ducks just as it does under the real one). The bus never passes the
// limiter's ceiling; the hits stand out of the music under them at every slider setting, and the
// default mix lands in its window.
TEST(PeakLimiter, HoldsThePeakAndTheHitsStandOutOfTheMusicAtEverySlider) {
    const auto& bank = game::SoundBank::get();
    constexpr int kRate = 44100, kBuffer = 1024;
    using Hit = std::vector<const char*>;
    std::map<const ls::AudioClip*, std::shared_ptr<ls::AudioClip>> silent;
    auto silenced = [&](const ls::AudioClipPtr& clip) {
        auto& quiet = silent[clip.get()];
        if (!quiet) {
            quiet = std::make_shared<ls::AudioClip>(*clip);
            std::fill(quiet->pcm.begin(), quiet->pcm.end(), std::int16_t(0));
        }
        return quiet;
    };
    struct Level {
        double peak = 0, music = 0, underHits = 0, loudest = 0;  // peak linear, the rest dBFS RMS
    };
    enum class Mix { All, HitsSilent, HitsAlone };
    auto run = [&](float music, float effects, const std::vector<Hit>& hits, const char* tune, Mix what) {
        std::vector<MixVoice> voices = {
            voice(bank.clip(tune), what == Mix::HitsAlone ? 0.0f : volumeToGain(music), true)};
        PeakLimiter limiter;
        MusicDuck duck;
        std::vector<float> out(2 * kBuffer);
        Level level;
        std::array<double, 4> recent{};
        double before = 0, during = 0, loudest = 0;
        std::size_t beforeFrames = 0, duringFrames = 0, next = 0;
        for (int b = 0; b < 8 * kRate / kBuffer; ++b) {
            const double t = double(b * kBuffer) / kRate;
            const bool hitting = t >= 2;
            if (hitting && b % (kRate / 2 / kBuffer) == 0)
                for (const char* name : hits[next++ % hits.size()])
                    voices.push_back(
                        voice(what == Mix::HitsSilent ? silenced(bank.clip(name)) : bank.clip(name),
                              volumeToGain(effects) * kEffectsBusGain));
            mixVoices(voices, out.data(), kBuffer, 2, kRate, 1.0f, limiter, duck);
            std::erase_if(voices, [](const MixVoice& v) { return v.finished; });
            for (float x : out) level.peak = std::max(level.peak, double(std::fabs(x)));
            double energy = 0;
            for (int i = 0; i < kBuffer; ++i) {
                const double m = 0.5 * (out[2 * i] + out[2 * i + 1]);
                energy += m * m;
            }
            recent[std::size_t(b) % recent.size()] = energy;
            if (hitting) {
                during += energy;
                duringFrames += kBuffer;
                double stretch = 0;
                for (double e : recent) stretch += e;
                loudest = std::max(loudest, stretch / double(recent.size() * kBuffer));
            } else if (t >= 0.5) {  // past the music's fade-in
                before += energy;
                beforeFrames += kBuffer;
            }
        }
        level.music = dbfs(std::sqrt(before / double(beforeFrames)));
        level.underHits = dbfs(std::sqrt(during / double(duringFrames)));
        level.loudest = dbfs(std::sqrt(loudest));
        return level;
    };
    // How far the hits stand over the music under them (dB), and the music's level alone.
    auto standOut = [&](float music, float effects, const std::vector<Hit>& hits, const char* tune) {
        const Level alone = run(music, effects, hits, tune, Mix::HitsAlone);
        const Level under = run(music, effects, hits, tune, Mix::HitsSilent);
        return std::pair(alone.loudest - under.underHits, under.music);
    };
    // A break (crush and attack) and a knock-back (dontCrush and knockBack) in turn, as the game plays them.
    const std::vector<Hit> walls = {{"crush", "attack"}, {"dontCrush", "knockBack"}};
    for (float music : {0.0f, 0.1f, 0.5f, 1.0f})
        for (float effects : {0.0f, 0.1f, 0.5f, 1.0f})
            EXPECT_LE(run(music, effects, walls, "inGameBgm", Mix::All).peak, PeakLimiter::kCeiling + 1e-6)
                << music << " " << effects;

    struct Case {
        Hit hit;
        const char* tune;
    } cases[] = {{{"crush", "attack"}, "inGameBgm"}, {{"dontCrush", "knockBack"}, "inGameBgm"},
                 {{"powerUp"}, "inGameBgm"},         {{"heal"}, "inGameBgm"},
                 {{"finishCrush"}, "finishBgm"},     {{"uiStart"}, "mainBgm"}};
    const game::Preferences defaults;
    // The music and the effects at the same slider (8.3 to 13.5 dB over; 5 dB less without the duck),
    // then the music at full under the default effects (the run's sounds 6.5 to 9.5 dB over, the
    // lobby's click 4.3 over the lobby's louder tune).
    struct Sliders {
        float music, effects;
        double least;
    } sliders[] = {{0.1f, 0.1f, 8},
                   {0.25f, 0.25f, 8},
                   {0.5f, 0.5f, 8},
                   {0.75f, 0.75f, 8},
                   {0.9f, 0.9f, 8},
                   {1.0f, 1.0f, 8},
                   {1.0f, defaults.effectVolume, 4}};
    for (const Sliders& s : sliders)
        for (const Case& c : cases)
            EXPECT_GE(standOut(s.music, s.effects, {c.hit}, c.tune).first, s.least)
                << c.hit[0] << " at music " << s.music << ", effects " << s.effects;
    // The defaults: the music 8 dB under the slider's top (about -25 dBFS RMS), the walls well clear of it.
    const auto [wallsOver, music] = standOut(defaults.musicVolume, defaults.effectVolume, walls, "inGameBgm");
    EXPECT_NEAR(music, -25, 1.5);
    EXPECT_GE(wallsOver, 12);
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
    std::vector<MixVoice> v = {voice(ramp, 1.0f, true)};
    std::vector<float> out(2 * 2000);
    mix(v, out.data(), 2000, 2, 44100, 0.5f);
    double side = 0;
    for (int i = 0; i < 2000; ++i) {
        // The loop's mono sum is its samples'.
        EXPECT_NEAR(out[2 * i] + out[2 * i + 1], 2 * 0.5f * ramp->sample(std::size_t(i)), 1e-5f);
        side += std::fabs(out[2 * i] - out[2 * i + 1]);
    }
    EXPECT_GT(side / 2000, 0.02);
}

TEST(MixVoices, SumsVoicesAtTheirVolumesIntoBothChannels) {
    std::vector<MixVoice> v = {voice(constant(0.5f, 100), 0.4f), voice(constant(-0.25f, 100), 0.8f)};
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
    EXPECT_NEAR(out[2 * 4], 0.89f, 0.005f);  // 1.0 held to the limiter's ceiling (the loop ducks a little)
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
