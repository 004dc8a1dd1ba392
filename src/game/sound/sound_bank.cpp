#include "game/sound/sound_bank.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "game/sound/synth.hpp"

namespace game {

namespace {

using namespace synth;

// The music is levelled by its peak. Effects are levelled by loudness, their loudest 150 ms at one RMS
// level (a chime and a crash then sound equally loud; levelled by peak, a tonal chime sat 6 dB under a
// crash), as far as their peak allows. With the mixer's volume curve and effects bus this puts each
// effect 6-10 dB over the music at the game's volumes (tests/platform/mixer_test.cpp measures it, and
// tools/mix_check.py in a real run); the mixer's limiter keeps sums from clipping.
constexpr float kMusicPeak = 0.7f;
constexpr float kEffectLoudness = 0.237f;  // -12.5 dBFS RMS
constexpr float kEffectPeakLimit = 0.98f;
constexpr double kLoudnessWindow = 0.15;

// The RMS of the loudest window of the clip (of the whole clip when it is shorter).
float loudestRms(const std::vector<float>& samples) {
    const std::size_t window = std::min(samples.size(), std::size_t(kLoudnessWindow * kSampleRate));
    if (window == 0) return 0;
    double energy = 0, loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        energy += double(samples[i]) * samples[i];
        if (i >= window) energy -= double(samples[i - window]) * samples[i - window];
        if (i + 1 >= window) loudest = std::max(loudest, energy);
    }
    return float(std::sqrt(std::max(loudest, 0.0) / double(window)));
}

void levelByLoudness(std::vector<float>& samples, float loudness) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    const float loud = loudestRms(samples);
    if (peak <= 0 || loud <= 0) return;
    // Through finish() again, so the clip keeps no offset and its silent ends at the new level.
    finish(samples, std::min(peak * loudness / loud, kEffectPeakLimit), false);
}

ls::AudioClipPtr makeClip(std::string name, std::vector<float> samples, bool loop, float trimDb) {
    finish(samples, kMusicPeak, loop);
    if (!loop) levelByLoudness(samples, kEffectLoudness * std::pow(10.0f, trimDb / 20));
    auto clip = std::make_shared<ls::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kSampleRate;
    clip->setSamples(samples);
    return clip;
}

// One bar of eighth or sixteenth notes walking over a chord's tones by index.
std::string arpeggio(const std::array<const char*, 4>& tones, std::string_view order, double stepBeats) {
    std::string text;
    for (char c : order) {
        text += tones[std::size_t(c - '0')];
        text += ':' + std::to_string(stepBeats) + ' ';
    }
    return text;
}

std::string repeatBar(std::string_view bar, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text.append(bar);
    return text;
}

// Noise through a band-pass whose centre glides from one frequency to another, the body of every
// break and whoosh.
std::vector<float> noiseSweep(Noise& noise, double seconds, float fromHz, float toHz, float q, float attack,
                              float decay, Filter::Mode mode = Filter::Mode::BandPass) {
    std::vector<float> out(std::size_t(seconds * kSampleRate));
    Filter filter(mode, fromHz, q);
    EnvelopeRun env({attack, decay, 0.0f, 0.02f}, out.size() - std::size_t(0.02 * kSampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i % 16 == 0) {
            const float t = float(i) / float(out.size());
            filter.setCutoff(fromHz * std::pow(toHz / fromHz, t));
        }
        out[i] = env.next() * filter.process(noise.next());
    }
    return out;
}

// A sine whose pitch falls exponentially: the low weight under a hit.
std::vector<float> thump(double seconds, float fromHz, float toHz, float pitchTime, float decay) {
    std::vector<float> out(std::size_t(seconds * kSampleRate));
    Oscillator osc(Wave::Sine);
    EnvelopeRun env({0.002f, decay, 0.0f, 0.02f}, out.size() - std::size_t(0.02 * kSampleRate));
    const float pitchMul = std::exp(std::log(0.001f) / (pitchTime * kSampleRate));
    float sweep = 1.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = env.next() * osc.next(toHz + (fromHz - toHz) * sweep);
        sweep *= pitchMul;
    }
    return out;
}

// Saturation: hits are mostly one loud transient, and rounding it off lets the body of the sound
// come up to the same peak, which is what makes a break sound crunchy rather than thin.
void drive(std::vector<float>& samples, float amount) {
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0f) return;
    const float pre = amount / loudest;
    for (float& s : samples) s = std::tanh(pre * s);
}

// Sparse short grains of bright noise: the crackle of bits flying off a broken block.
std::vector<float> crackle(Noise& noise, double seconds, int grains, float brightness) {
    std::vector<float> out(std::size_t(seconds * kSampleRate));
    Filter high(Filter::Mode::BandPass, brightness, 1.4f);
    std::vector<float> grain(std::size_t(0.004 * kSampleRate));
    for (int g = 0; g < grains; ++g) {
        // Grains thin out over time, like debris settling.
        const float u = noise.uniform();
        const std::size_t at = std::size_t(u * u * double(out.size() - grain.size()));
        const float level = 0.4f + 0.6f * noise.uniform();
        for (std::size_t i = 0; i < grain.size(); ++i) {
            const float shape = sine(0.5 * double(i) / double(grain.size()));
            out[at + i] += level * shape * noise.next();
        }
    }
    for (float& s : out) s = high.process(s);
    return out;
}

Instrument bell(float gain) {
    Instrument i;
    i.wave = Wave::Sine;
    i.wave2 = Wave::Sine;
    i.ratio2 = 2.76f;  // the inharmonic partial that makes a sine sound struck
    i.mix2 = 0.45f;
    i.decay2 = 0.12f;
    i.env = {0.002f, 0.45f, 0.0f, 0.2f};
    i.legato = 1.0f;
    i.gain = gain;
    return i;
}

Instrument brass(float gain) {
    Instrument i;
    i.wave = Wave::Saw;
    i.wave2 = Wave::Saw;
    i.detuneCents = 9.0f;
    i.mix2 = 0.6f;
    i.cutoff = 900.0f;
    i.cutoffEnv = 3200.0f;
    i.cutoffDecay = 0.25f;
    i.resonance = 0.9f;
    i.env = {0.02f, 0.3f, 0.65f, 0.12f};
    i.legato = 0.9f;
    i.gain = gain;
    return i;
}

// Menu tune: C major at 96 bpm, four bars of piano arpeggios, a soft pad and a flute line.
std::vector<float> mainBgm() {
    constexpr double kBeats = 16.0;
    Sequencer song(96.0, kBeats, true);
    Noise noise(0x51ED270Bu);

    Instrument pad;
    pad.wave = Wave::Triangle;
    pad.wave2 = Wave::Saw;
    pad.detuneCents = 7.0f;
    pad.mix2 = 0.25f;
    pad.cutoff = 1400.0f;
    pad.env = {0.6f, 1.0f, 0.8f, 0.8f};
    pad.legato = 1.0f;
    pad.gain = 0.16f;
    song.play(pad, "C4+E4+G4:4 A3+C4+E4 A3+C4+F4 B3+D4+G4");

    Instrument piano;
    piano.wave = Wave::Sine;
    piano.wave2 = Wave::Sine;
    piano.ratio2 = 4.0f;
    piano.mix2 = 0.35f;
    piano.decay2 = 0.15f;
    piano.env = {0.004f, 0.8f, 0.15f, 0.35f};
    piano.legato = 0.95f;
    piano.gain = 0.3f;
    const std::string arps = arpeggio({"C4", "G4", "E5", "C5"}, "01213121", 0.5) +
                             arpeggio({"A3", "E4", "C5", "A4"}, "01213121", 0.5) +
                             arpeggio({"F3", "C4", "A4", "F4"}, "01213121", 0.5) +
                             arpeggio({"G3", "D4", "B4", "G4"}, "01213121", 0.5);
    song.play(piano, arps);

    Instrument bass;
    bass.wave = Wave::Triangle;
    bass.cutoff = 600.0f;
    bass.env = {0.01f, 0.4f, 0.6f, 0.15f};
    bass.legato = 0.9f;
    bass.gain = 0.5f;
    song.play(bass, "C3:2 G2:1 C3:1 A2:2 E2:1 A2:1 F2:2 C3:1 F2:1 G2:2 D3:1 G2:1~");

    Instrument flute;
    flute.wave = Wave::Sine;
    flute.wave2 = Wave::Triangle;
    flute.ratio2 = 2.0f;
    flute.mix2 = 0.12f;
    flute.vibratoRate = 5.0f;
    flute.vibratoDepth = 0.15f;
    flute.vibratoDelay = 0.25f;
    flute.env = {0.06f, 0.3f, 0.8f, 0.2f};
    flute.legato = 0.92f;
    flute.gain = 0.42f;
    song.play(flute,
              "E5:1.5 D5:.5 C5:1 G4:1 A4:1 C5:1 E5:1.5 D5:.5 C5:1 A4:1 F5:1.5 E5:.5 D5:1.5 E5:.5 D5:1 B4:1~");

    const auto softKick = kick(0.5f, 0.22f);
    const auto shaker = hat(noise, 0.035f);
    const auto rim = snare(noise, 320.0f, 0.07f);
    const std::string kicks = repeatBar("x.......x.......", 4);
    const std::string shakes = repeatBar("o.x.o.x.o.x.o.x.", 4);
    const std::string rims = repeatBar("....x.......x...", 4);
    song.hits(softKick, kicks, 0.25, 0.0, 0.8f);
    song.hits(shaker, shakes, 0.25, 0.0, 0.22f);
    song.hits(rim, rims, 0.25, 0.0, 0.16f);
    return std::move(song.samples());
}

// Run music: A minor at 140 bpm, eight bars over Am F C G | Am F G E, four-on-the-floor drums,
// pumping octave bass, a square lead with a dotted-eighth echo and a quiet sixteenth arpeggio.
std::vector<float> inGameBgm() {
    constexpr double kBpm = 140.0, kBeats = 32.0;
    Sequencer song(kBpm, kBeats, true);
    Noise noise(0xC0FFEE11u);

    Instrument pad;
    pad.wave = Wave::Saw;
    pad.wave2 = Wave::Saw;
    pad.detuneCents = 12.0f;
    pad.mix2 = 0.8f;
    pad.cutoff = 1600.0f;
    pad.env = {0.05f, 0.4f, 0.7f, 0.2f};
    pad.legato = 1.0f;
    pad.gain = 0.09f;
    song.play(pad, "A3+C4+E4:4 A3+C4+F4 G3+C4+E4 G3+B3+D4 A3+C4+E4 A3+C4+F4 G3+B3+D4 G#3+B3+E4");

    Instrument bass;
    bass.wave = Wave::Saw;
    bass.wave2 = Wave::Square;
    bass.mix2 = 0.4f;
    bass.cutoff = 380.0f;
    bass.cutoffEnv = 1500.0f;
    bass.cutoffDecay = 0.1f;
    bass.resonance = 1.2f;
    bass.env = {0.003f, 0.15f, 0.6f, 0.05f};
    bass.legato = 0.8f;
    bass.gain = 0.5f;
    std::string bassLine;
    for (const char* root : {"A2", "F2", "C3", "G2", "A2", "F2", "G2", "E2"}) {
        std::string low = root, high = root;
        high.back() = char(high.back() + 1);
        bassLine += repeatBar(low + ":.5 " + high + " ", 4);
    }
    bassLine.back() = '~';
    song.play(bass, bassLine);

    Instrument pluck;
    pluck.wave = Wave::Square;
    pluck.pulseWidth = 0.25f;
    pluck.cutoff = 2200.0f;
    pluck.cutoffEnv = 2500.0f;
    pluck.cutoffDecay = 0.06f;
    pluck.env = {0.002f, 0.12f, 0.0f, 0.05f};
    pluck.legato = 0.9f;
    pluck.gain = 0.1f;
    constexpr std::string_view kArp = "0121312101213121";
    const std::string arps =
        arpeggio({"A4", "C5", "E5", "A5"}, kArp, 0.25) + arpeggio({"F4", "A4", "C5", "F5"}, kArp, 0.25) +
        arpeggio({"E4", "G4", "C5", "E5"}, kArp, 0.25) + arpeggio({"D4", "G4", "B4", "D5"}, kArp, 0.25) +
        arpeggio({"A4", "C5", "E5", "A5"}, kArp, 0.25) + arpeggio({"F4", "A4", "C5", "F5"}, kArp, 0.25) +
        arpeggio({"D4", "G4", "B4", "D5"}, kArp, 0.25) + arpeggio({"E4", "G#4", "B4", "E5"}, kArp, 0.25);
    song.play(pluck, arps);

    Sequencer lead(kBpm, kBeats, true);
    Instrument square;
    square.wave = Wave::Square;
    square.pulseWidth = 0.35f;
    square.wave2 = Wave::Saw;
    square.detuneCents = 8.0f;
    square.mix2 = 0.3f;
    square.cutoff = 2600.0f;
    square.cutoffEnv = 2000.0f;
    square.cutoffDecay = 0.1f;
    square.env = {0.005f, 0.2f, 0.7f, 0.08f};
    square.vibratoRate = 5.5f;
    square.vibratoDepth = 0.12f;
    square.vibratoDelay = 0.2f;
    square.legato = 0.85f;
    square.gain = 0.28f;
    lead.play(square,
              "A4:.5 C5 E5 A5 G5:.75 E5 C5:.5 "
              "F5:.5 E5 C5 A4:1 C5:.5 D5:1 "
              "E5:.5 G5 E5 C5 G4:1 C5 "
              "D5:1.5 B4:.5 G4:1 r:1 "
              "A5:.5 G5 E5 C5 E5:1 A5 "
              "C6:.75 A5 F5:.5 A5:1 C6 "
              "B5:.5 A5 G5 D5 G5:1 B5 "
              "G#5:1.5 E5:.5 B4:1 G#4:1~");
    lead.echo(0.75, 0.3f, 3);
    song.mix(lead);

    const auto kickHit = kick(1.0f, 0.3f);
    const auto snareHit = snare(noise);
    const auto closedHat = hat(noise, 0.045f);
    const auto openHat = hat(noise, 0.25f);
    const auto crashHit = crash(noise);
    const std::string kicks = repeatBar("x...x...x...x...", 7) + "x...x...x...x.x.";
    const std::string snares = repeatBar("....x.......x...", 7) + "....x...x.xoxoxx";
    const std::string hats = repeatBar("o.x.o.x.o.x.o.x.", 8);
    const std::string opens = repeatBar(repeatBar("................", 3) + "..............x.", 2);
    song.hits(kickHit, kicks, 0.25, 0.0, 0.9f);
    song.hits(snareHit, snares, 0.25, 0.0, 0.45f);
    song.hits(closedHat, hats, 0.25, 0.0, 0.22f);
    song.hits(openHat, opens, 0.25, 0.0, 0.18f);
    song.add(crashHit, 0.0, 0.22f);
    song.add(crashHit, 16.0, 0.18f);
    return std::move(song.samples());
}

// Finish music: D major at 128 bpm, eight bars of brass stabs, a trumpet tune, glockenspiel
// sparkle and a marching snare with timpani.
std::vector<float> finishBgm() {
    constexpr double kBeats = 32.0;
    Sequencer song(128.0, kBeats, true);
    Noise noise(0xF1A1E5u);

    std::string stabs;
    for (const char* chord : {"D4+F#4+A4", "D4+G4+B4", "C#4+E4+A4", "D4+F#4+A4", "D4+F#4+B4", "D4+G4+B4",
                              "E4+G4+B4", "C#4+E4+A4"}) {
        const std::string c = chord;
        stabs += c + ":1 r:.5 " + c + ":.5 " + c + ":1 " + c + ":1 ";
    }
    song.play(brass(0.13f), stabs);

    Instrument strings;
    strings.wave = Wave::Saw;
    strings.wave2 = Wave::Saw;
    strings.detuneCents = 14.0f;
    strings.mix2 = 0.8f;
    strings.cutoff = 1500.0f;
    strings.env = {0.25f, 1.0f, 0.8f, 0.5f};
    strings.legato = 1.0f;
    strings.vibratoRate = 4.5f;
    strings.vibratoDepth = 0.05f;
    strings.gain = 0.09f;
    song.play(strings, "D3+A3+F#4:4 G3+B3+D4 A3+C#4+E4 D3+A3+F#4 B2+F#3+D4 G3+B3+D4 E3+G3+B3 A3+C#4+E4");

    Instrument trumpet = brass(0.3f);
    trumpet.mix2 = 0.0f;
    trumpet.cutoff = 1200.0f;
    trumpet.cutoffEnv = 2500.0f;
    trumpet.cutoffDecay = 0.15f;
    trumpet.env = {0.03f, 0.2f, 0.75f, 0.12f};
    trumpet.vibratoRate = 5.0f;
    trumpet.vibratoDepth = 0.18f;
    trumpet.vibratoDelay = 0.25f;
    song.play(trumpet,
              "A4:.75 D5:.25 F#5:1 A5:2 "
              "B5:1 A5:.5 G5:.5 D5:2 "
              "E5:.75 F#5:.25 G5:1 A5:1 C#6:1 "
              "D6:2 A5:.5 F#5:.5 A5:1 "
              "B5:1.5 A5:.5 F#5:1 D5:1 "
              "G5:1 B5:1 D6:1.5 B5:.5 "
              "E6:1 D6:.5 B5:.5 G5:1 E5:1 "
              "A5:1.5 E5:.5 C#5:1 E5:1~");

    Instrument bass;
    bass.wave = Wave::Triangle;
    bass.wave2 = Wave::Saw;
    bass.mix2 = 0.3f;
    bass.cutoff = 700.0f;
    bass.env = {0.005f, 0.25f, 0.6f, 0.08f};
    bass.legato = 0.8f;
    bass.gain = 0.5f;
    song.play(bass,
              "D3:1 A2 D3 A2 G2 D3 G2 D3 A2 E3 A2 E3 D3 A2 D3 A2 "
              "B2 F#3 B2 F#3 G2 D3 G2 D3 E2 B2 E2 B2 A2 E3 A2 C#3~");

    constexpr std::string_view kSparkle = "01232101";
    const std::string glock = arpeggio({"D6", "F#6", "A6", "D7"}, kSparkle, 0.5) +
                              arpeggio({"D6", "G6", "B6", "D7"}, kSparkle, 0.5) +
                              arpeggio({"C#6", "E6", "A6", "C#7"}, kSparkle, 0.5) +
                              arpeggio({"D6", "F#6", "A6", "D7"}, kSparkle, 0.5) +
                              arpeggio({"D6", "F#6", "B6", "D7"}, kSparkle, 0.5) +
                              arpeggio({"D6", "G6", "B6", "D7"}, kSparkle, 0.5) +
                              arpeggio({"E6", "G6", "B6", "E7"}, kSparkle, 0.5) +
                              arpeggio({"C#6", "E6", "A6", "C#7"}, kSparkle, 0.5);
    song.play(bell(0.07f), glock);

    const auto kickHit = kick(1.0f, 0.3f);
    const auto snareHit = snare(noise, 200.0f, 0.13f);
    const auto closedHat = hat(noise, 0.04f);
    const auto crashHit = crash(noise, 1.4f);
    const auto timpani = tom(73.4f, 0.6f);
    const std::string kicks = repeatBar("x.......x.......", 8);
    const std::string snares = repeatBar("....x..o....x.oo", 7) + "....x.oox.oxoxxx";
    const std::string hats = repeatBar("x.x.x.x.x.x.x.x.", 8);
    song.hits(kickHit, kicks, 0.25, 0.0, 0.6f);
    song.hits(snareHit, snares, 0.25, 0.0, 0.4f);
    song.hits(closedHat, hats, 0.25, 0.0, 0.15f);
    song.hits(timpani, "x...............x...........xxxx", 1.0, 0.0, 0.35f);
    song.add(crashHit, 0.0, 0.16f);
    song.add(crashHit, 16.0, 0.14f);
    return std::move(song.samples());
}

// One-shots run at 60 bpm so that a beat is a second and every time below reads in seconds.
Sequencer effect(double seconds) {
    return Sequencer(60.0, seconds, false);
}

std::vector<float> uiClick() {
    Sequencer fx = effect(0.08);
    Noise noise(0x00C11C4u);
    Instrument tick = bell(0.8f);
    tick.ratio2 = 1.5f;
    tick.decay2 = 0.015f;
    tick.env = {0.001f, 0.04f, 0.0f, 0.02f};
    fx.play(tick, "B6:.04");
    fx.add(noiseSweep(noise, 0.025, 6000.0f, 3000.0f, 0.7f, 0.001f, 0.01f), 0.0, 0.5f);
    return std::move(fx.samples());
}

std::vector<float> uiToggle() {
    Sequencer fx = effect(0.16);
    Instrument blip;
    blip.wave = Wave::Triangle;
    blip.wave2 = Wave::Sine;
    blip.ratio2 = 2.0f;
    blip.mix2 = 0.3f;
    blip.env = {0.002f, 0.05f, 0.3f, 0.03f};
    blip.legato = 0.8f;
    fx.play(blip, "A5:.06 E6:.08");
    return std::move(fx.samples());
}

std::vector<float> uiPause() {
    Sequencer fx = effect(0.22);
    Instrument boop;
    boop.wave = Wave::Square;
    boop.cutoff = 2500.0f;
    boop.env = {0.003f, 0.06f, 0.5f, 0.04f};
    boop.legato = 0.8f;
    fx.play(boop, "C6:.08 G5:.1");
    return std::move(fx.samples());
}

std::vector<float> uiStart() {
    Sequencer fx = effect(0.5);
    Instrument chip;
    chip.wave = Wave::Square;
    chip.pulseWidth = 0.25f;
    chip.wave2 = Wave::Sine;
    chip.mix2 = 0.5f;
    chip.cutoff = 3500.0f;
    chip.env = {0.003f, 0.25f, 0.2f, 0.12f};
    chip.legato = 0.8f;
    fx.play(chip, "C5:.05 E5 G5 C6:.2");
    fx.play(bell(0.35f), "C7:.1", 0.15);
    return std::move(fx.samples());
}

std::vector<float> clearFanfare() {
    Sequencer fx = effect(1.5);
    const Instrument horn = brass(0.5f);
    fx.play(horn, "G4:.1 C5 E5 G5:.2 E5:.1 C5+E5+G5+C6:.55");
    Instrument low = horn;
    low.gain = 0.35f;
    fx.play(low, "C3+G3:.55", 0.6);
    fx.play(bell(0.25f), "C6:.08 E6 G6 C7:.3", 0.6);
    fx.add(tom(98.0f, 0.4f), 0.6, 0.5f);
    return std::move(fx.samples());
}

std::vector<float> crush() {
    Sequencer fx = effect(0.45);
    Noise noise(0xB10C5u);
    fx.add(noiseSweep(noise, 0.4, 3500.0f, 700.0f, 0.9f, 0.002f, 0.25f), 0.0, 0.9f);
    fx.add(thump(0.3, 140.0f, 50.0f, 0.12f, 0.18f), 0.0, 0.8f);
    fx.add(crackle(noise, 0.3, 26, 3500.0f), 0.01, 1.2f);
    drive(fx.samples(), 2.5f);
    return std::move(fx.samples());
}

std::vector<float> attack() {
    Sequencer fx = effect(0.25);
    Noise noise(0xA77AC4u);
    fx.add(noiseSweep(noise, 0.14, 600.0f, 5000.0f, 1.4f, 0.07f, 0.05f), 0.0, 0.8f);
    fx.add(thump(0.14, 220.0f, 90.0f, 0.05f, 0.07f), 0.09, 0.9f);
    fx.add(noiseSweep(noise, 0.03, 4000.0f, 2000.0f, 0.7f, 0.001f, 0.012f), 0.09, 0.5f);
    drive(fx.samples(), 2.0f);
    return std::move(fx.samples());
}

std::vector<float> dontCrush() {
    Sequencer fx = effect(0.3);
    Noise noise(0xD0DDu);
    fx.add(thump(0.28, 110.0f, 55.0f, 0.08f, 0.15f), 0.0, 1.0f);
    fx.add(noiseSweep(noise, 0.12, 350.0f, 200.0f, 0.7f, 0.002f, 0.08f, Filter::Mode::LowPass), 0.0, 0.9f);
    fx.add(thump(0.1, 190.0f, 170.0f, 0.05f, 0.06f), 0.0, 0.4f);
    drive(fx.samples(), 1.5f);
    return std::move(fx.samples());
}

std::vector<float> knockBack() {
    Sequencer fx = effect(0.35);
    Instrument boing;
    boing.wave = Wave::Triangle;
    boing.wave2 = Wave::Square;
    boing.mix2 = 0.2f;
    boing.cutoff = 3000.0f;
    boing.env = {0.003f, 0.1f, 0.5f, 0.04f};
    boing.legato = 0.9f;
    std::vector<Note> bounces = {{0.0, 0.14, 79.0f, 1.0f, -10.0f}, {0.15, 0.15, 72.0f, 0.6f, -10.0f}};
    fx.play(boing, bounces);
    return std::move(fx.samples());
}

// Bright and quick: a chiptune run up two octaves over a rising sweep, capped by a bell.
std::vector<float> powerUp() {
    Sequencer fx = effect(0.7);
    Instrument chip;
    chip.wave = Wave::Square;
    chip.pulseWidth = 0.25f;
    chip.cutoff = 5000.0f;
    chip.env = {0.002f, 0.08f, 0.5f, 0.04f};
    chip.legato = 0.9f;
    chip.gain = 0.4f;
    fx.play(chip, "C5:.05 E5 G5 C6 E6 G6 C7:.2");
    Instrument sweep;
    sweep.wave = Wave::Saw;
    sweep.cutoff = 1500.0f;
    sweep.cutoffEnv = 3000.0f;
    sweep.cutoffDecay = 0.4f;
    sweep.env = {0.01f, 0.3f, 0.6f, 0.05f};
    sweep.legato = 1.0f;
    sweep.gain = 0.25f;
    const std::vector<Note> rise = {{0.0, 0.35, 48.0f, 1.0f, 24.0f}};
    fx.play(sweep, rise);
    fx.play(bell(0.4f), "C7+G7:.2", 0.3);
    return std::move(fx.samples());
}

// Soft and slow: pure tones rising through a C major chord, with faint glints far above.
std::vector<float> heal() {
    Sequencer fx = effect(0.9);
    Noise noise(0x4EA1u);
    Instrument soft;
    soft.wave = Wave::Sine;
    soft.wave2 = Wave::Sine;
    soft.ratio2 = 2.0f;
    soft.mix2 = 0.1f;
    soft.env = {0.03f, 0.5f, 0.3f, 0.25f};
    soft.legato = 1.0f;
    soft.gain = 0.5f;
    std::vector<Note> rising;
    const float steps[] = {72.0f, 76.0f, 79.0f, 84.0f};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) rising.push_back({0.1 * i, 0.3, steps[i], 1.0f, 0.0f});
    fx.play(soft, rising);
    // Sparkles: high pings on a pentatonic scale, scattered by the seeded noise.
    const float sparkle[] = {96.0f, 98.0f, 100.0f, 103.0f, 105.0f, 108.0f};
    std::vector<Note> pings;
    for (int i = 0; i < 12; ++i) {
        const double at = 0.08 + 0.5 * noise.uniform();
        const float pitch = sparkle[std::size_t(noise.uniform() * 6.0f)];
        pings.push_back({at, 0.05, pitch, 0.5f + 0.5f * noise.uniform(), 0.0f});
    }
    Instrument glint = bell(0.1f);
    glint.env = {0.002f, 0.15f, 0.0f, 0.1f};
    fx.play(glint, pings);
    return std::move(fx.samples());
}

std::vector<float> gameOver() {
    Sequencer fx = effect(1.2);
    Instrument sad;
    sad.wave = Wave::Square;
    sad.wave2 = Wave::Triangle;
    sad.mix2 = 0.5f;
    sad.cutoff = 1800.0f;
    sad.env = {0.01f, 0.2f, 0.7f, 0.15f};
    sad.vibratoRate = 6.0f;
    sad.vibratoDepth = 0.3f;
    sad.vibratoDelay = 0.15f;
    sad.legato = 0.85f;
    sad.gain = 0.6f;
    std::vector<Note> fall = phrase("G4:.22 F#4 F4 E4:.4");
    fall.back().bend = -1.0f;
    fx.play(sad, fall);
    Instrument under = sad;
    under.wave = Wave::Triangle;
    under.mix2 = 0.0f;
    under.vibratoDepth = 0.0f;
    under.gain = 0.4f;
    fx.play(under, "C4:.66 C3:.4");
    return std::move(fx.samples());
}

std::vector<float> finishCrush() {
    Sequencer fx = effect(0.8);
    Noise noise(0xF1B15Bu);
    fx.add(noiseSweep(noise, 0.65, 5000.0f, 500.0f, 0.8f, 0.002f, 0.45f), 0.0, 1.0f);
    fx.add(thump(0.45, 120.0f, 40.0f, 0.15f, 0.3f), 0.0, 1.0f);
    fx.add(crackle(noise, 0.5, 45, 4000.0f), 0.01, 1.4f);
    drive(fx.samples(), 2.5f);
    Instrument ping = bell(0.45f);
    ping.env = {0.002f, 0.5f, 0.0f, 0.2f};
    fx.play(ping, "A6+E7:.5", 0.02);
    return std::move(fx.samples());
}

// A level bought: a quick climb on a bright pulse into a ringing major chord, a glint on top.
std::vector<float> levelUp() {
    Sequencer fx = effect(0.8);
    Instrument chip;
    chip.wave = Wave::Square;
    chip.pulseWidth = 0.25f;
    chip.wave2 = Wave::Sine;
    chip.mix2 = 0.4f;
    chip.cutoff = 4500.0f;
    chip.env = {0.002f, 0.1f, 0.4f, 0.05f};
    chip.legato = 0.85f;
    chip.gain = 0.45f;
    fx.play(chip, "G5:.05 C6 E6 G6:.1");
    fx.play(bell(0.45f), "C6+E6+G6+C7:.45", 0.2);
    Instrument glint = bell(0.15f);
    glint.env = {0.002f, 0.2f, 0.0f, 0.1f};
    fx.play(glint, "E7:.05 G7:.2", 0.3);
    return std::move(fx.samples());
}

struct Recipe {
    const char* name;
    std::vector<float> (*make)();
    bool loop;
    // An effect's level against the others, in dB: a wall's contact plays two clips at once, and the
    // second of each pair sits under the first so the pair is not twice as loud as a single effect.
    float trimDb = 0;
};

constexpr Recipe kRecipes[] = {
    {"mainBgm", mainBgm, true},
    {"inGameBgm", inGameBgm, true},
    {"finishBgm", finishBgm, true},
    {"uiClick", uiClick, false},
    {"uiStart", uiStart, false},
    {"uiToggle", uiToggle, false},
    {"uiPause", uiPause, false},
    {"clearFanfare", clearFanfare, false},
    {"crush", crush, false},
    {"attack", attack, false, -4},
    {"dontCrush", dontCrush, false, -4},
    {"knockBack", knockBack, false},
    {"powerUp", powerUp, false},
    {"heal", heal, false},
    {"gameOver", gameOver, false},
    {"finishCrush", finishCrush, false},
    {"levelUp", levelUp, false},
};

// Sample counts of the synthesised clips (a test keeps them equal to the recipes' output).
constexpr std::pair<const char*, std::size_t> kClipFrames[] = {
    {"mainBgm", 441000}, {"inGameBgm", 604800}, {"finishBgm", 661500}, {"uiClick", 3528},
    {"uiStart", 22050},  {"uiToggle", 7056},    {"uiPause", 9702},     {"clearFanfare", 66150},
    {"crush", 19845},    {"attack", 11025},     {"dontCrush", 13230},  {"knockBack", 15435},
    {"powerUp", 30870},  {"heal", 39690},       {"gameOver", 52920},   {"finishCrush", 35280},
    {"levelUp", 35280},
};

bool g_silent = false;

}  // namespace

const SoundBank& SoundBank::get() {
    static const SoundBank bank = g_silent ? buildSilent() : build();
    return bank;
}

void SoundBank::useSilentClips() {
    g_silent = true;
}

SoundBank SoundBank::buildSilent() {
    SoundBank bank;
    for (const auto& [name, frames] : kClipFrames) {
        auto clip = std::make_shared<ls::AudioClip>();
        clip->name = name;
        clip->sampleRate = kSampleRate;
        clip->silentFrames = frames;
        bank.clips_.push_back(std::move(clip));
    }
    return bank;
}

SoundBank SoundBank::build() {
    // The recipes share nothing (each seeds its own noise), so a few threads render them side by
    // side: the bank is wanted at start. Few, not one a recipe: every recipe's scratch alive at once
    // would raise the game's peak memory.
    // One core (or a page, which has one thread): all on this thread.
    const std::size_t kThreads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 3);
    SoundBank bank;
    bank.clips_.resize(std::size(kRecipes));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < std::size(kRecipes);)
            bank.clips_[i] =
                makeClip(kRecipes[i].name, kRecipes[i].make(), kRecipes[i].loop, kRecipes[i].trimDb);
    };
    std::vector<std::future<void>> helpers;
    for (std::size_t t = 1; t < kThreads; ++t) helpers.push_back(std::async(std::launch::async, work));
    work();
    for (auto& h : helpers) h.get();
    return bank;
}

ls::AudioClipPtr SoundBank::clip(std::string_view name) const {
    const auto it =
        std::find_if(clips_.begin(), clips_.end(), [&](const auto& c) { return c->name == name; });
    return it == clips_.end() ? nullptr : *it;
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& c : clips_) out.push_back(c->name);
    return out;
}

}  // namespace game
