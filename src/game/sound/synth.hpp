#pragma once
// Small building blocks for the sounds the game makes at start: oscillators, envelopes, a filter,
// a few drum voices and a step sequencer that writes notes into a sample buffer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace game::synth {

inline constexpr int kSampleRate = 44100;

// xorshift32: the same noise on every platform and every run, unlike rand().
class Noise {
  public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed != 0 ? seed : 1u) {}
    float uniform();  // [0, 1)
    float next();     // [-1, 1)

  private:
    std::uint32_t state_;
};

namespace detail {
inline constexpr int kSineTableSize = 4096;
const std::array<float, kSineTableSize + 1>& sineTable();

inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

inline constexpr float kPhaseToUnit = 1.0f / 4294967296.0f;
}  // namespace detail

// Sine of a phase given in cycles, from a table: std::sin per sample would eat most of the start-up
// budget. The oscillators, the hot path, are inline for the same reason.
inline float sineOfPhase(std::uint32_t phase, const float* table) {
    const std::uint32_t i = phase >> 20;  // 12 bits: the table size
    const float f = float(phase & 0xFFFFFu) * (1.0f / 1048576.0f);
    return table[i] + (table[i + 1] - table[i]) * f;
}
inline float sine(double phase) {
    const double unit = phase - std::floor(phase);
    return sineOfPhase(std::uint32_t(unit * 4294967296.0), detail::sineTable().data());
}
float midiToHz(float note);

enum class Wave { Sine, Triangle, Saw, Square };

// The phase is a 32-bit fraction of a cycle: it wraps by itself, and no sample waits on the
// previous one's wrap test.
class Oscillator {
  public:
    explicit Oscillator(Wave wave = Wave::Sine, double phase = 0.0, float pulseWidth = 0.5f)
        : wave_(wave),
          phase_(std::uint32_t((phase - std::floor(phase)) * 4294967296.0)),
          pulseWidth_(std::uint32_t(double(std::clamp(pulseWidth, 0.01f, 0.99f)) * 4294967296.0)) {}

    float next(double hz) {
        const std::uint32_t inc = increment(hz);
        const float dt = float(inc) * detail::kPhaseToUnit;
        float v = 0.0f;
        switch (wave_) {
            case Wave::Sine:
                v = at<Wave::Sine>(phase_, dt);
                break;
            case Wave::Triangle:
                v = at<Wave::Triangle>(phase_, dt);
                break;
            case Wave::Saw:
                v = at<Wave::Saw>(phase_, dt);
                break;
            case Wave::Square:
                v = at<Wave::Square>(phase_, dt);
                break;
        }
        phase_ += inc;
        return v;
    }
    // Adds count samples times a gain that is multiplied by gainMul each sample; gain is updated.
    void render(double hz, float* out, std::size_t count, float& gain, float gainMul);

  private:
    static std::uint32_t increment(double hz) {
        return std::uint32_t(std::clamp(hz / kSampleRate, 0.0, 0.5) * 4294967295.0);
    }
    // Saw and square edges are smoothed with polyBLEP so high notes do not alias into hiss.
    template <Wave W>
    float at(std::uint32_t phase, float dt) const {
        const float t = float(phase) * detail::kPhaseToUnit;
        if constexpr (W == Wave::Sine) {
            return sineOfPhase(phase, table_);
        } else if constexpr (W == Wave::Triangle) {
            // Starts at zero so a note's first sample does not jump.
            const float u = float(phase + 0x40000000u) * detail::kPhaseToUnit;
            return 1.0f - 4.0f * std::abs(u - 0.5f);
        } else if constexpr (W == Wave::Saw) {
            return 2.0f * t - 1.0f - detail::polyBlep(t, dt);
        } else {
            const float t2 = float(phase - pulseWidth_) * detail::kPhaseToUnit;
            return (phase < pulseWidth_ ? 1.0f : -1.0f) + detail::polyBlep(t, dt) - detail::polyBlep(t2, dt);
        }
    }
    template <Wave W>
    void run(std::uint32_t inc, float* out, std::size_t count, float& gain, float gainMul);

    Wave wave_;
    std::uint32_t phase_;
    std::uint32_t pulseWidth_;
    const float* table_ = detail::sineTable().data();
};

// Attack is linear, decay and release exponential; the release lands exactly on zero so a note
// never ends on a step.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0.7f;
    float release = 0.1f;
};

class EnvelopeRun {
  public:
    EnvelopeRun(const Envelope& env, std::size_t gateFrames);
    std::size_t frames() const { return gate_ + releaseFrames_; }
    float next() {
        float level;
        if (n_ < attackFrames_) {
            level = float(n_) / float(attackFrames_);
        } else {
            level = sustain_ + (1.0f - sustain_) * decayLevel_;
            decayLevel_ *= decayMul_;
        }
        if (n_ >= gate_) {
            level *= std::max(0.0f, (releaseLevel_ - kFloor) / (1.0f - kFloor));
            releaseLevel_ *= releaseMul_;
        }
        ++n_;
        return level;
    }
    // The same as count calls of next(), with the stage tests taken once per stretch.
    void fill(float* out, std::size_t count);
    // Exponential tails have this floor subtracted so they reach exactly zero.
    static constexpr float kFloor = 0.001f;

  private:
    std::size_t n_ = 0, gate_, attackFrames_, releaseFrames_;
    float sustain_, decayLevel_ = 1.0f, decayMul_, releaseLevel_ = 1.0f, releaseMul_;
};

// Topology-preserving state-variable filter: stays stable while the cutoff sweeps.
class Filter {
  public:
    enum class Mode { LowPass, BandPass, HighPass };
    Filter(Mode mode, float cutoffHz, float resonance = 0.707f);
    void setCutoff(float hz);
    float process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        switch (mode_) {
            case Mode::LowPass:
                return v2;
            case Mode::BandPass:
                return v1;
            case Mode::HighPass:
                return x - k_ * v1 - v2;
        }
        return v2;
    }

  private:
    Mode mode_;
    float k_, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

struct Instrument {
    Wave wave = Wave::Sine;
    float pulseWidth = 0.5f;
    // A second oscillator: detuned for width, or at a frequency ratio for a bell or piano partial.
    Wave wave2 = Wave::Sine;
    float mix2 = 0.0f;
    float ratio2 = 1.0f;
    float detuneCents = 0.0f;
    float decay2 = 0.0f;  // seconds; 0 keeps the second oscillator steady
    Envelope env;
    float cutoff = 0.0f;     // Hz; 0 bypasses the filter
    float cutoffEnv = 0.0f;  // Hz added at the note's start, decaying over cutoffDecay
    float cutoffDecay = 0.15f;
    float resonance = 0.707f;
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones
    float vibratoDelay = 0.15f;
    float legato = 0.9f;  // share of the written length the key is held
    float gain = 1.0f;
};

struct Note {
    double beat = 0.0;
    double beats = 1.0;
    float pitch = 60.0f;  // MIDI note number
    float velocity = 1.0f;
    float bend = 0.0f;  // semitones glided over the held part
    bool tied = false;  // held for its whole length, ignoring the instrument's legato
};

// A line of music as text: "E5:1.5 D5:.5 C5 r:2 C4+E4+G4:4". A token is a pitch, a chord of pitches
// joined by '+', or the rest 'r', with an optional length in beats that later tokens keep; a final
// '~' holds the note for its whole length (into the next loop when it is the last one).
// Throws std::invalid_argument on a malformed token.
std::vector<Note> phrase(std::string_view text, double startBeat = 0.0, float velocity = 1.0f);

class Sequencer {
  public:
    // A looping sequencer wraps whatever sounds past the end back onto the start, so the clip
    // repeats without a seam; a one-shot one cuts it off instead.
    Sequencer(double bpm, double beats, bool loop);

    std::size_t frameAt(double beat) const;
    std::size_t frames() const { return out_.size(); }

    void play(const Instrument& inst, std::span<const Note> notes, float gain = 1.0f);
    void play(const Instrument& inst, std::string_view text, double startBeat = 0.0, float gain = 1.0f);
    void add(std::span<const float> sound, double beat, float gain = 1.0f);
    // One character per step: 'x' full, 'o' soft, anything else silent.
    void hits(std::span<const float> sound, std::string_view steps, double stepBeats, double startBeat,
              float gain = 1.0f);
    void echo(double delayBeats, float feedback, int taps);
    void mix(const Sequencer& other, float gain = 1.0f);

    std::vector<float>& samples() { return out_; }
    const std::vector<float>& samples() const { return out_; }

  private:
    // Notes that start and stop together render as one voice of several pitches.
    std::vector<float> renderVoice(const Instrument& inst, const Note& note,
                                   std::span<const float> pitches) const;
    void addAt(std::span<const float> sound, std::size_t frame, float gain);

    double framesPerBeat_;
    bool loop_;
    std::vector<float> out_;
};

// Drum voices, rendered once per clip and then placed as often as the pattern asks.
std::vector<float> kick(float gain = 1.0f, float decay = 0.28f);
std::vector<float> snare(Noise& noise, float tone = 185.0f, float decay = 0.16f);
std::vector<float> hat(Noise& noise, float decay);
std::vector<float> crash(Noise& noise, float decay = 1.1f);
std::vector<float> tom(float hz, float decay = 0.35f);

// Mean removed, then scaled so the loudest sample sits at peak; edges faded so nothing clicks.
void finish(std::vector<float>& samples, float peak, bool loop);

}  // namespace game::synth
