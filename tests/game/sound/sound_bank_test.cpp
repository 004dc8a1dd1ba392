#include "game/sound/sound_bank.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using game::SoundBank;

// The length bounds are inclusive. The music flag excuses a clip from the silent-ends check and
// leaves it out of the comparison between effects.
struct Expected {
    const char* name;
    float minSeconds, maxSeconds;
    bool music;
};

// The bank must hold exactly as many clips as this table has rows, so a new sound needs a row here
// as well as a line in the fingerprint file.
constexpr Expected kClips[] = {
    {"mainBgm", 8.0f, 16.0f, true},    {"inGameBgm", 8.0f, 16.0f, true},
    {"finishBgm", 8.0f, 16.0f, true},  {"uiClick", 0.05f, 1.5f, false},
    {"uiStart", 0.05f, 1.5f, false},   {"uiToggle", 0.05f, 1.5f, false},
    {"uiPause", 0.05f, 1.5f, false},   {"clearFanfare", 1.2f, 1.5f, false},
    {"crush", 0.05f, 1.5f, false},     {"attack", 0.05f, 1.5f, false},
    {"dontCrush", 0.05f, 1.5f, false}, {"knockBack", 0.05f, 1.5f, false},
    {"powerUp", 0.05f, 1.5f, false},   {"heal", 0.05f, 1.5f, false},
    {"gameOver", 0.9f, 1.5f, false},   {"finishCrush", 0.05f, 1.5f, false},
    {"levelUp", 0.05f, 1.5f, false},
};

// Root mean square of count samples starting at from. The range must lie inside s and count must
// not be zero, since it is the divisor.
double rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

// In-place forward radix-2 transform. The length must be a power of two, because both the
// reordering and the doubling of len rely on halving it evenly.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order. j counts in step with i but carries from the top bit
    // down: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from
    // being swapped back when i reaches the other index.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins transforms of length len / 2 into transforms of length len. wk steps round the unit
    // circle by w, so each butterfly gets its twiddle factor without another sine or cosine.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Share of the clip's energy in each octave band from 31 Hz up, summed over 2048-sample frames.
std::vector<double> octaveProfile(const ls::AudioClip& clip) {
    constexpr std::size_t kFrame = 2048;
    std::vector<double> bands(10, 0.0);
    std::vector<float> s = clip.toFloats();
    // Pads with zeros to a whole number of frames so that the tail is measured too: 5000 samples
    // become 6144, three frames. A length that is already a multiple gains one silent frame, which
    // adds no energy.
    s.resize(std::max(s.size(), kFrame) + kFrame - std::max(s.size(), kFrame) % kFrame, 0.0f);
    for (std::size_t at = 0; at + kFrame <= s.size(); at += kFrame) {
        std::vector<std::complex<double>> a(kFrame);
        for (std::size_t i = 0; i < kFrame; ++i) a[i] = s[at + i];
        fft(a);
        // Bin 0 is left out, so a constant offset does not count as sound. Only bins below half
        // the frame are read, since the spectrum of real input mirrors itself above that.
        for (std::size_t k = 1; k < kFrame / 2; ++k) {
            const double hz = double(k) * clip.sampleRate / kFrame;
            // Band 0 starts at 31.25 Hz and each band spans an octave. At 44100 Hz bin 20 is about
            // 431 Hz, log2(431 / 31.25) is about 3.8, so it falls in band 3 (250 to 500 Hz). Bin
            // 1, near 21.5 Hz, would give -1 and is clamped into band 0.
            const int band = std::clamp(int(std::floor(std::log2(hz / 31.25))), 0, 9);
            bands[std::size_t(band)] += std::norm(a[k]);
        }
    }
    // Dividing by the total makes the bands sum to 1, so loudness and length drop out and only the
    // shape of the spectrum is compared.
    double total = 0.0;
    for (double b : bands) total += b;
    for (double& b : bands) b /= total;
    return bands;
}

TEST(SoundBankTest, HoldsEveryClipWithSaneLevelsAndLengths) {
    const SoundBank& bank = SoundBank::get();
    EXPECT_EQ(bank.names().size(), std::size(kClips));
    EXPECT_EQ(bank.clip("noSuchSound"), nullptr);
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.name);
        const ls::AudioClipPtr clip = bank.clip(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, e.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);
        float peak = 0.0f;
        double sum = 0.0;
        for (float s : clip->toFloats()) {
            // Stops at the first bad sample; std::max below would drop a NaN and leave the peak
            // looking normal.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            sum += s;
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 1.0f);
        // A mean near zero shows that the waveform is centred, with no constant offset.
        EXPECT_NEAR(sum / double(clip->toFloats().size()), 0.0, 1e-3);
        if (!e.music) {
            // Effects start and end on silence: no click when they are cut in or run out.
            EXPECT_LT(std::abs(clip->toFloats().front()), 0.01f);
            EXPECT_LT(std::abs(clip->toFloats().back()), 0.01f);
        }
    }
}

// A loop can click through a jump in value or a jump in loudness, so both sides of the join are
// checked for each.
TEST(SoundBankTest, MusicLoopsJoinWithoutASeam) {
    for (const char* name : {"mainBgm", "inGameBgm", "finishBgm"}) {
        SCOPED_TRACE(name);
        const std::vector<float> s = SoundBank::get().clip(name)->toFloats();
        // The step across the loop point is no bigger than the steps the tune takes anyway.
        std::vector<float> steps(s.size() - 1);
        for (std::size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::abs(s[i] - s[i - 1]);
        // nth_element puts the 99th-percentile step at its sorted place without sorting the rest.
        // The largest step would be a looser limit, as a single sharp attack could set it.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float typicalStep = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.front() - s.back()), std::max(0.02f, typicalStep));
        // 441 samples are 10 ms at 44100 Hz. Both ends must be audible, which also keeps the ratio
        // below from dividing by zero, and they may differ by less than a factor of 4, about 12
        // dB.
        const std::size_t tenMs = 441;
        const double head = rms(s, 0, tenMs), tail = rms(s, s.size() - tenMs, tenMs);
        EXPECT_GT(head, 0.01);
        EXPECT_GT(tail, 0.01);
        EXPECT_LT(std::max(head, tail) / std::min(head, tail), 4.0);
    }
}

// Compares the shared bank with a fresh build sample for sample, so synthesis must not depend on
// state left over from an earlier build.
TEST(SoundBankTest, TwoBuildsAreIdentical) {
    const SoundBank again = SoundBank::build();
    for (const std::string& name : SoundBank::get().names()) {
        SCOPED_TRACE(name);
        const auto first = SoundBank::get().clip(name);
        const auto second = again.clip(name);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(first->pcm == second->pcm);
    }
}

// A silent clip carries no samples yet still reports its frame count, so code that times itself by
// a clip's length behaves the same with either bank.
TEST(SoundBankTest, SilentClipsMatchTheSynthesisedOnesInNameAndLength) {
    const SoundBank silent = SoundBank::buildSilent();
    EXPECT_EQ(silent.names(), SoundBank::get().names());
    for (const std::string& name : SoundBank::get().names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(silent.clip(name)->frames(), SoundBank::get().clip(name)->toFloats().size());
        EXPECT_TRUE(silent.clip(name)->pcm.empty());
        EXPECT_EQ(silent.clip(name)->sampleRate, SoundBank::get().clip(name)->sampleRate);
    }
}

TEST(SoundBankTest, EffectsSoundDifferentFromEachOther) {
    std::vector<std::pair<std::string, std::vector<double>>> profiles;
    for (const Expected& e : kClips)
        if (!e.music) profiles.emplace_back(e.name, octaveProfile(*SoundBank::get().clip(e.name)));
    // Two effects count as distinct when one lasts half as long again as the other, or when their
    // octave profiles differ by a tenth of the energy (half the summed difference: 0 for the same
    // spectrum, 1 for disjoint ones).
    for (std::size_t a = 0; a < profiles.size(); ++a) {
        // Starting at a + 1 visits each pair once and never compares a clip with itself.
        for (std::size_t b = a + 1; b < profiles.size(); ++b) {
            const float lenA = SoundBank::get().clip(profiles[a].first)->length();
            const float lenB = SoundBank::get().clip(profiles[b].first)->length();
            double distance = 0.0;
            for (std::size_t k = 0; k < profiles[a].second.size(); ++k)
                distance += std::abs(profiles[a].second[k] - profiles[b].second[k]);
            EXPECT_TRUE(std::max(lenA, lenB) / std::min(lenA, lenB) > 1.5f || distance / 2.0 > 0.1)
                << profiles[a].first << " vs " << profiles[b].first << ": spectral distance "
                << distance / 2.0;
        }
    }
}

// How each clip sounds, in numbers a change to its recipe moves: its length, its loudness over eight
// stretches of its time (dB), where its energy lies by octave, and the brightness (spectral centre) of
// each stretch. Kept beside this file; a sound changed on purpose is written anew with
// LANESMASH_WRITE_SOUND_FINGERPRINTS=1 and the new file looked at in review.
struct Fingerprint {
    std::size_t frames = 0;
    std::vector<double> loudness, octaves, brightness;
};

// Measures a clip as a whole (frames, octaves) and in eight consecutive stretches (loudness,
// brightness), so a change in its course over time shows even when the totals stay the same.
Fingerprint fingerprintOf(const ls::AudioClip& clip) {
    Fingerprint f;
    const std::vector<float> s = clip.toFloats();
    f.frames = s.size();
    f.octaves = octaveProfile(clip);
    constexpr std::size_t kStretches = 8, kFrame = 2048;
    for (std::size_t k = 0; k < kStretches; ++k) {
        // Multiplying before dividing makes each stretch end where the next begins, with no sample
        // lost to rounding: 44100 samples split at 5512, 11025 and so on.
        const std::size_t from = s.size() * k / kStretches, to = s.size() * (k + 1) / kStretches;
        // The floor of 1e-6 turns pure silence into -120 dB instead of minus infinity.
        f.loudness.push_back(20 * std::log10(std::max(rms(s, from, to - from), 1e-6)));
        std::vector<std::complex<double>> a(kFrame);
        // Brightness looks only at the first 2048 samples of a stretch; a shorter stretch leaves
        // the rest of the frame at zero.
        for (std::size_t i = 0; i < kFrame && from + i < to; ++i) a[i] = s[from + i];
        fft(a);
        double weighted = 0, energy = 0;
        for (std::size_t b = 1; b < kFrame / 2; ++b) {
            const double hz = double(b) * clip.sampleRate / kFrame;
            weighted += hz * std::norm(a[b]);
            energy += std::norm(a[b]);
        }
        // The mean frequency weighted by energy; a stretch with no energy gets 0 rather than a
        // division by zero.
        f.brightness.push_back(energy > 0 ? weighted / energy : 0);
    }
    return f;
}

// Built from __FILE__, so it names the copy beside this source, and a rewriting run changes the
// source tree itself.
std::filesystem::path fingerprintFile() {
    return std::filesystem::path(__FILE__).parent_path() / "sound_fingerprints.txt";
}

TEST(SoundBankTest, EachClipSoundsAsItsFingerprintSays) {
    const SoundBank& bank = SoundBank::get();
    // Only the variable's presence counts, so setting it to 0 also rewrites the file.
    if (std::getenv("LANESMASH_WRITE_SOUND_FINGERPRINTS")) {
        std::ofstream out(fingerprintFile());
        out << "# name frames | loudness dB x8 | octave shares from 31 Hz x10 | brightness Hz x8\n";
        out.precision(6);
        for (const std::string& name : bank.names()) {
            const Fingerprint f = fingerprintOf(*bank.clip(name));
            out << name << ' ' << f.frames;
            // The reader below takes the numbers by position, so this order and the counts 8, 10
            // and 8 must change in both places together.
            for (const auto* list : {&f.loudness, &f.octaves, &f.brightness})
                for (double v : *list) out << ' ' << v;
            out << '\n';
        }
        ASSERT_TRUE(out.good());
        // Ends the test here as skipped, so a run that wrote the file is not reported as one that
        // compared against it.
        GTEST_SKIP() << "written " << fingerprintFile();
    }
    std::ifstream in(fingerprintFile());
    ASSERT_TRUE(in) << fingerprintFile();
    std::map<std::string, Fingerprint> kept;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string name;
        Fingerprint f;
        row >> name >> f.frames;
        for (auto [list, n] : {std::pair{&f.loudness, 8}, {&f.octaves, 10}, {&f.brightness, 8}})
            for (int i = 0; i < n; ++i) row >> list->emplace_back();
        // A line with fewer than 26 numbers after the frame count leaves the stream failed and
        // stops the test. Reaching the end of the line on the last number is not a failure.
        ASSERT_TRUE(row) << line;
        kept[name] = f;
    }
    EXPECT_EQ(kept.size(), bank.names().size()) << "a clip without a fingerprint, or one for a clip gone";
    for (const std::string& name : bank.names()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(kept.contains(name));
        const Fingerprint& want = kept[name];
        const Fingerprint got = fingerprintOf(*bank.clip(name));
        EXPECT_EQ(got.frames, want.frames);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_NEAR(got.loudness[i], want.loudness[i], 0.25) << "loudness of stretch " << i;
            // One percent plus 1 Hz: 2000 Hz may move by 21 Hz, and a stretch whose brightness is
            // 0 still has some slack.
            EXPECT_NEAR(got.brightness[i], want.brightness[i], 0.01 * want.brightness[i] + 1)
                << "brightness of stretch " << i;
        }
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_NEAR(got.octaves[i], want.octaves[i], 0.003) << "octave " << i;
    }
}

}  // namespace
