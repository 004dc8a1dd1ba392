/*
 * Turns note text and instrument settings into sample buffers, entirely in memory. Text is parsed
 * into notes, notes that sound together are rendered as one voice through oscillators, filter and
 * envelope, and the result is added into the sequencer's buffer at a frame worked out from the
 * beat. Drum voices are built separately and placed through the same mixing path. Echo and mix
 * work on what the buffer holds at that moment, so they belong after the notes they should affect,
 * and the level is normalised last.
 */
#include "game/sound/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace game::synth {

namespace {

// Rounds to the nearest frame and treats negative times as zero: 0.002 s is 88.2 frames and gives
// 88.
std::size_t framesOf(double seconds) {
    return std::size_t(std::max(0.0, seconds) * kSampleRate + 0.5);
}

// Per-sample multiplier that takes a level from 1 to 1/1000 (-60 dB) in the given time.
float decayMultiplier(double seconds) {
    // A time of zero or less gives 0, so the level vanishes after one sample and the division is
    // never reached. For 0.1 s the multiplier is about 0.99843, applied 4410 times.
    return seconds <= 0.0 ? 0.0f : float(std::exp(std::log(0.001) / (seconds * kSampleRate)));
}

constexpr float kFloor = EnvelopeRun::kFloor;

}  // namespace

namespace detail {

// The extra last entry lets interpolation read i + 1 at index 4095 without a wrap test. The table
// is built on first use and then stays put, which matters because every oscillator keeps a raw
// pointer into it.
const std::array<float, kSineTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i)
            t[i] = float(std::sin(2.0 * std::numbers::pi * i / kSineTableSize));
        return t;
    }();
    return table;
}

}  // namespace detail

// The state must never be zero, since the shifts would then return zero for good; the constructor
// replaces a zero seed. Only the top 24 bits are used because a float holds them exactly, so the
// largest result is 16777215/16777216 and never rounds up to 1.
float Noise::uniform() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_ >> 8) * (1.0f / 16777216.0f);
}

float Noise::next() {
    return uniform() * 2.0f - 1.0f;
}

float midiToHz(float note) {
    // Equal temperament around A4: note 69 gives 440 Hz, and 12 notes higher, 81, gives 880.
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

// Attack and release last at least one frame, so the attack division in next() is defined even for
// a zero attack.
EnvelopeRun::EnvelopeRun(const Envelope& env, std::size_t gateFrames)
    : gate_(gateFrames),
      attackFrames_(std::max<std::size_t>(1, framesOf(env.attack))),
      releaseFrames_(std::max<std::size_t>(1, framesOf(env.release))),
      sustain_(env.sustain),
      decayMul_(decayMultiplier(env.decay)),
      releaseMul_(decayMultiplier(env.release)) {}

// Works through attack, held part and release in that order, and may stop and resume at any point
// because the position is kept in n_. The attack goes through next(), which also handles a gate
// that closes before the attack has finished.
void EnvelopeRun::fill(float* out, std::size_t count) {
    std::size_t i = 0;
    while (i < count && n_ < attackFrames_) out[i++] = next();
    if (i < count && n_ < gate_) {
        const std::size_t held = std::min(count - i, gate_ - n_);
        // Below this the decay adds less than a millionth to the level, so the rest of the held
        // part becomes a plain fill.
        if (decayLevel_ < 1e-6f) {
            // Settled on the sustain level: nothing left to decay.
            decayLevel_ = 0.0f;
            std::fill(out + i, out + i + held, sustain_);
            i += held;
        } else {
            for (std::size_t k = 0; k < held; ++k, ++i) {
                out[i] = sustain_ + (1.0f - sustain_) * decayLevel_;
                decayLevel_ *= decayMul_;
            }
        }
        n_ += held;
    }
    // Stretches the range from the floor to 1 back to 0 to 1: a release level of 1 still gives 1,
    // and 0.001, reached after the release time, gives 0.
    const float scale = 1.0f / (1.0f - kFloor);
    const std::size_t released = count - i;
    for (std::size_t k = 0; k < released; ++k, ++i) {
        out[i] =
            (sustain_ + (1.0f - sustain_) * decayLevel_) * std::max(0.0f, (releaseLevel_ - kFloor) * scale);
        decayLevel_ *= decayMul_;
        releaseLevel_ *= releaseMul_;
    }
    n_ += released;
}

// k_ has to be set before setCutoff() runs, because the coefficients are computed from it. The
// resonance is a divisor and must not be zero.
Filter::Filter(Mode mode, float cutoffHz, float resonance) : mode_(mode), k_(1.0f / resonance) {
    setCutoff(cutoffHz);
}

// Replaces the coefficients but leaves the filter's running state alone, so the cutoff can move in
// the middle of a note.
void Filter::setCutoff(float hz) {
    // tan() shoots up towards half the sample rate, 22050 Hz, so the cutoff stops at 19845 Hz.
    const float fc = std::clamp(hz, 20.0f, 0.45f * kSampleRate);
    const float g = float(std::tan(std::numbers::pi * fc / kSampleRate));
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

namespace {

// Reads a capital letter, an optional accidental and one octave digit. "C4" is 12 * 5 + 0 = 60,
// and "Bb3" is 12 * 4 + 10 = 58.
float parsePitch(std::string_view s) {
    // The letters start at A but the steps count from C, because the octave number changes at C.
    static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') throw std::invalid_argument("bad pitch: " + std::string(s));
    int semitone = kSteps[s[0] - 'A'];
    std::size_t i = 1;
    if (s[i] == '#') {
        ++semitone;
        ++i;
    } else if (s[i] == 'b') {
        --semitone;
        ++i;
    }
    // The length test comes first, so "C#" without a digit is rejected before s[i] would read past
    // the end.
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '9')
        throw std::invalid_argument("bad pitch: " + std::string(s));
    return float(12 * (s[i] - '0' + 1) + semitone);
}

}  // namespace

// Walks the tokens with a running beat and a length that carries over. From beat 0, "E5:1.5 D5 r:2
// C5" puts E5 at 0, D5 at 1.5 and C5 at 5, and C5 lasts 2 beats because the rest set that length.
std::vector<Note> phrase(std::string_view text, double startBeat, float velocity) {
    std::vector<Note> notes;
    double beat = startBeat;
    double length = 1.0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        std::string_view token = text.substr(pos, end - pos);
        pos = end;
        // The tie mark comes off before the length is read, so it goes last, as in "C4:2~".
        const bool tied = token.back() == '~';
        if (tied) token.remove_suffix(1);
        if (const auto colon = token.find(':'); colon != std::string_view::npos) {
            const std::string digits(token.substr(colon + 1));
            std::size_t used = 0;
            // stod() reports bad text and out-of-range values with different exceptions; both end
            // up in the check below, so callers see one exception type. Comparing used with the
            // size also rejects trailing characters, as in "1.5x".
            try {
                length = std::stod(digits, &used);
            } catch (const std::logic_error&) {
                used = 0;
            }
            if (digits.empty() || used != digits.size() || length <= 0.0)
                throw std::invalid_argument("bad length: " + std::string(token));
            token = token.substr(0, colon);
        }
        if (token != "r") {
            // Each pitch of a chord becomes its own note with the same beat and length, and play()
            // joins them again. An empty piece, as in "C4+", is rejected by parsePitch().
            for (std::size_t from = 0;;) {
                const std::size_t plus = std::min(token.find('+', from), token.size());
                notes.push_back(
                    {beat, length, parsePitch(token.substr(from, plus - from)), velocity, 0.0f, tied});
                if (plus == token.size()) break;
                from = plus + 1;
            }
        }
        beat += length;
    }
    return notes;
}

// At 120 bpm a beat is 22050 frames, so 16 beats allocate 352800 samples, all starting at zero.
Sequencer::Sequencer(double bpm, double beats, bool loop)
    : framesPerBeat_(60.0 / bpm * kSampleRate),
      loop_(loop),
      out_(std::size_t(beats * framesPerBeat_ + 0.5)) {}

// Rounds from the absolute beat, so rounding errors do not build up along the tune.
std::size_t Sequencer::frameAt(double beat) const {
    return std::size_t(beat * framesPerBeat_ + 0.5);
}

// Mixes in runs that stop at the buffer's end, which keeps the wrap test out of the inner loop.
// With 100 frames, 30 samples placed at frame 90 fill 90 to 99, then 0 to 19 when looping;
// otherwise the last 20 are dropped.
void Sequencer::addAt(std::span<const float> sound, std::size_t frame, float gain) {
    if (out_.empty()) return;
    if (frame >= out_.size()) {
        if (!loop_) return;
        frame %= out_.size();
    }
    for (std::size_t i = 0; i < sound.size();) {
        if (frame >= out_.size()) {
            if (!loop_) return;
            frame = 0;
        }
        const std::size_t run = std::min(sound.size() - i, out_.size() - frame);
        float* dst = out_.data() + frame;
        const float* src = sound.data() + i;
        for (std::size_t k = 0; k < run; ++k) dst[k] += gain * src[k];
        i += run;
        frame += run;
    }
}

// Works on local copies of phase and gain and writes them back at the end, so the next block
// continues without a jump. A multiplier of exactly 1 skips the gain update.
template <Wave W>
void Oscillator::run(std::uint32_t inc, float* out, std::size_t count, float& gain, float gainMul) {
    const float dt = float(inc) * detail::kPhaseToUnit;
    std::uint32_t phase = phase_;
    if (gainMul == 1.0f) {
        const float g = gain;
        for (std::size_t i = 0; i < count; ++i, phase += inc) out[i] += g * at<W>(phase, dt);
    } else {
        float g = gain;
        for (std::size_t i = 0; i < count; ++i, phase += inc) {
            out[i] += g * at<W>(phase, dt);
            g *= gainMul;
        }
        gain = g;
    }
    phase_ = phase;
}

void Oscillator::render(double hz, float* out, std::size_t count, float& gain, float gainMul) {
    // One loop per wave so the branch on the wave stays out of the per-sample work.
    const std::uint32_t inc = increment(hz);
    switch (wave_) {
        case Wave::Sine:
            return run<Wave::Sine>(inc, out, count, gain, gainMul);
        case Wave::Triangle:
            return run<Wave::Triangle>(inc, out, count, gain, gainMul);
        case Wave::Saw:
            return run<Wave::Saw>(inc, out, count, gain, gainMul);
        case Wave::Square:
            return run<Wave::Square>(inc, out, count, gain, gainMul);
    }
}

// Renders one note or chord from its first frame to the end of its release, in blocks: pitch,
// cutoff, oscillators, filter, then envelope. It only reads the sequencer, for the tempo.
std::vector<float> Sequencer::renderVoice(const Instrument& inst, const Note& note,
                                          std::span<const float> pitches) const {
    const double held = note.tied ? 1.0 : inst.legato;
    // A 2-beat note with legato 0.5 at 120 bpm is held for 22050 frames, and the release follows.
    // The minimum of 1 keeps the bend division below defined.
    const std::size_t gate = std::max<std::size_t>(1, std::size_t(note.beats * held * framesPerBeat_));
    EnvelopeRun env(inst.env, gate);
    std::vector<float> out(env.frames());
    const double detune2 = std::exp2(inst.detuneCents / 1200.0) * inst.ratio2;
    constexpr std::size_t kMaxPitches = 8;
    // The oscillators live in fixed arrays, so pitches past the eighth do not sound.
    const std::size_t voices = std::min(pitches.size(), kMaxPitches);
    std::array<double, kMaxPitches> baseHz{};
    std::array<Oscillator, kMaxPitches> osc1, osc2;
    std::array<float, kMaxPitches> mix2{};
    for (std::size_t v = 0; v < voices; ++v) {
        baseHz[v] = midiToHz(pitches[v]);
        osc1[v] = Oscillator(inst.wave, 0.0, inst.pulseWidth);
        // A sine starts at phase zero, where its value is zero. Other waves start 0.37 of a cycle
        // in, so their edges do not coincide with the first oscillator's.
        osc2[v] = Oscillator(inst.wave2, inst.wave2 == Wave::Sine ? 0.0 : 0.37, inst.pulseWidth);
        mix2[v] = inst.mix2;
    }
    // The notes of a chord share envelope and filter: the filter is linear, so filtering their sum
    // once equals filtering each one.
    const bool filtered = inst.cutoff > 0.0f;
    Filter filter(Filter::Mode::LowPass, inst.cutoff + inst.cutoffEnv, inst.resonance);
    float cutoffLevel = 1.0f;
    const float mix2Mul = inst.decay2 > 0.0f ? decayMultiplier(inst.decay2) : 1.0f;
    const bool modulated = inst.vibratoDepth > 0.0f || note.bend != 0.0f;
    const std::size_t vibratoStart = framesOf(inst.vibratoDelay);
    const float amp = inst.gain * note.velocity;
    // Pitch and cutoff move slowly: updating them once a block keeps exp2 and tan off the hot path.
    constexpr std::size_t kBlock = 16;
    // Sixteen per-sample steps in one, as the cutoff level is updated once per block.
    const float cutoffMulPerBlock = std::pow(decayMultiplier(inst.cutoffDecay), float(kBlock));
    float levels[kBlock];
    for (std::size_t n = 0; n < out.size(); n += kBlock) {
        const std::size_t count = std::min(kBlock, out.size() - n);
        float* block = out.data() + n;
        double bendFactor = 1.0;
        if (modulated) {
            // The bend grows in a straight line until the gate closes and then holds: a bend of 2
            // is 1 semitone halfway through.
            float semis = note.bend * float(std::min(n, gate)) / float(gate);
            if (inst.vibratoDepth > 0.0f && n > vibratoStart) {
                // Vibrato fades in over 0.3 s after its delay instead of starting at full depth.
                const float ramp = std::min(1.0f, float(n - vibratoStart) / (0.3f * kSampleRate));
                semis += inst.vibratoDepth * ramp * sine(inst.vibratoRate * double(n) / kSampleRate);
            }
            bendFactor = std::exp2(semis / 12.0);
        }
        if (filtered && inst.cutoffEnv > 0.0f) {
            filter.setCutoff(inst.cutoff + inst.cutoffEnv * cutoffLevel);
            cutoffLevel *= cutoffMulPerBlock;
        }
        for (std::size_t v = 0; v < voices; ++v) {
            const double hz = baseHz[v] * bendFactor;
            float unity = 1.0f;
            osc1[v].render(hz, block, count, unity, 1.0f);
            // mix2 keeps its decayed value between blocks. Once it is inaudible the second
            // oscillator is skipped for the rest of the note.
            if (mix2[v] > 1e-4f) osc2[v].render(hz * detune2, block, count, mix2[v], mix2Mul);
        }
        if (filtered)
            for (std::size_t i = 0; i < count; ++i) block[i] = filter.process(block[i]);
        // The envelope comes after the filter, so it also fades whatever the filter is still
        // ringing with.
        env.fill(levels, count);
        for (std::size_t i = 0; i < count; ++i) block[i] *= amp * levels[i];
    }
    return out;
}

// Only neighbouring notes are joined into a chord, so notes meant to sound as one voice must be
// adjacent in the list.
void Sequencer::play(const Instrument& inst, std::span<const Note> notes, float gain) {
    // Tunes repeat the same notes over and over, and a note always starts from the same phase, so
    // each distinct one is rendered once and copied to every place it sounds.
    struct Rendered {
        Note note;
        std::vector<float> pitches;
        std::vector<float> samples;
    };
    std::vector<Rendered> cache;
    std::vector<float> chord;
    for (std::size_t i = 0; i < notes.size();) {
        const Note& first = notes[i];
        chord.clear();
        for (; i < notes.size() && notes[i].beat == first.beat && notes[i].beats == first.beats &&
               notes[i].velocity == first.velocity && notes[i].bend == first.bend &&
               notes[i].tied == first.tied;
             ++i)
            chord.push_back(notes[i].pitch);
        // The start beat is left out because it decides only where the samples go, not what they
        // are. Pitches compare in order, so the same chord written in another order is rendered
        // again.
        auto same = [&](const Rendered& r) {
            return r.note.beats == first.beats && r.note.velocity == first.velocity &&
                   r.note.bend == first.bend && r.note.tied == first.tied && r.pitches == chord;
        };
        auto it = std::find_if(cache.begin(), cache.end(), same);
        if (it == cache.end()) {
            cache.push_back({first, chord, renderVoice(inst, first, chord)});
            // push_back() may move the cache, so the iterator is taken afresh.
            it = cache.end() - 1;
        }
        addAt(it->samples, frameAt(first.beat), gain);
    }
}

// The whole text is parsed first, so a malformed token throws before any sample is added.
void Sequencer::play(const Instrument& inst, std::string_view text, double startBeat, float gain) {
    const auto notes = phrase(text, startBeat);
    play(inst, notes, gain);
}

void Sequencer::add(std::span<const float> sound, double beat, float gain) {
    addAt(sound, frameAt(beat), gain);
}

void Sequencer::hits(std::span<const float> sound, std::string_view steps, double stepBeats, double startBeat,
                     float gain) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == 'x') add(sound, startBeat + double(i) * stepBeats, gain);
        if (steps[i] == 'o') add(sound, startBeat + double(i) * stepBeats, 0.45f * gain);
    }
}

// Taps read from a copy of the buffer, so they do not feed on each other. A feedback of 0.5 with
// three taps adds levels 0.5, 0.25 and 0.125.
void Sequencer::echo(double delayBeats, float feedback, int taps) {
    const std::vector<float> dry = out_;
    float level = 1.0f;
    for (int tap = 1; tap <= taps; ++tap) {
        level *= feedback;
        add(dry, delayBeats * tap, level);
    }
}

// Adds frame by frame from the start without wrapping; whatever the longer buffer has beyond the
// shorter one is ignored.
void Sequencer::mix(const Sequencer& other, float gain) {
    const std::size_t n = std::min(out_.size(), other.out_.size());
    for (std::size_t i = 0; i < n; ++i) out_[i] += gain * other.out_[i];
}

// A sine that drops from 158 Hz towards 48 Hz, with the pitch falling over 0.09 s. The amplitude
// reaches zero at decay, so the extra fifth of the buffer is silence.
std::vector<float> kick(float gain, float decay) {
    std::vector<float> out(framesOf(decay * 1.2f));
    Oscillator body(Wave::Sine);
    const float ampMul = decayMultiplier(decay);
    const float pitchMul = decayMultiplier(0.09);
    float amp = 1.0f, pitch = 1.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double hz = 48.0 + 110.0 * pitch;
        const float attack = std::min(1.0f, float(i) / 40.0f);
        out[i] = gain * attack * std::max(0.0f, amp - kFloor) * body.next(hz);
        amp *= ampMul;
        pitch *= pitchMul;
    }
    return out;
}

// Band-passed noise over a triangle body that starts at 1.5 times tone and dies in half the time.
// Each call advances the caller's noise, so the order of drum calls changes the samples.
std::vector<float> snare(Noise& noise, float tone, float decay) {
    std::vector<float> out(framesOf(decay * 1.3f));
    Oscillator body(Wave::Triangle);
    Filter band(Filter::Mode::BandPass, 2600.0f, 0.8f);
    const float noiseMul = decayMultiplier(decay), toneMul = decayMultiplier(decay * 0.5f);
    float noiseAmp = 1.0f, toneAmp = 1.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float attack = std::min(1.0f, float(i) / 30.0f);
        const float n = band.process(noise.next()) * 1.6f * std::max(0.0f, noiseAmp - kFloor);
        const float t = 0.6f * std::max(0.0f, toneAmp - kFloor) * body.next(tone * (1.0 + 0.5 * toneAmp));
        out[i] = attack * (n + t);
        noiseAmp *= noiseMul;
        toneAmp *= toneMul;
    }
    return out;
}

// High-passed noise with a 20-sample ramp, which softens the start without dulling the hit.
std::vector<float> hat(Noise& noise, float decay) {
    std::vector<float> out(framesOf(decay * 1.2f));
    Filter high(Filter::Mode::HighPass, 7500.0f, 0.9f);
    const float mul = decayMultiplier(decay);
    float amp = 1.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float attack = std::min(1.0f, float(i) / 20.0f);
        out[i] = attack * std::max(0.0f, amp - kFloor) * high.process(noise.next());
        amp *= mul;
    }
    return out;
}

std::vector<float> crash(Noise& noise, float decay) {
    std::vector<float> out(framesOf(decay));
    Filter high(Filter::Mode::HighPass, 4200.0f, 0.6f);
    Filter band(Filter::Mode::BandPass, 6500.0f, 1.2f);
    const float mul = decayMultiplier(decay);
    float amp = 1.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float attack = std::min(1.0f, float(i) / 60.0f);
        // Drawn once per frame so that both filters work on the same noise.
        const float n = noise.next();
        out[i] = attack * std::max(0.0f, amp - kFloor) * (high.process(n) + 0.5f * band.process(n));
        amp *= mul;
    }
    return out;
}

// Starts at 1.6 times hz and settles on it: 100 Hz begins at 160.
std::vector<float> tom(float hz, float decay) {
    std::vector<float> out(framesOf(decay * 1.2f));
    Oscillator body(Wave::Sine);
    const float ampMul = decayMultiplier(decay), pitchMul = decayMultiplier(0.12);
    float amp = 1.0f, pitch = 1.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float attack = std::min(1.0f, float(i) / 40.0f);
        out[i] = attack * std::max(0.0f, amp - kFloor) * body.next(hz * (1.0 + 0.6 * pitch));
        amp *= ampMul;
        pitch *= pitchMul;
    }
    return out;
}

// The order matters: removing the mean shifts the ends and fading changes the peak, so scaling
// comes last.
void finish(std::vector<float>& samples, float peak, bool loop) {
    if (samples.empty()) return;
    double sum = 0.0;
    for (float s : samples) sum += s;
    const float mean = float(sum / double(samples.size()));
    for (float& s : samples) s -= mean;
    // A loop gets no fades, since they would leave a dip at every repeat.
    if (!loop) {
        // Short ramps at both ends: removing the mean may have lifted the ends off zero.
        const std::size_t in = std::min(samples.size() / 4, framesOf(0.002));
        // Capped at a quarter of the clip so the two ramps never overlap. In a clip under four
        // samples both lengths are 0 and the loops below do not run, so nothing divides by zero.
        const std::size_t out = std::min(samples.size() / 4, framesOf(0.008));
        for (std::size_t i = 0; i < in; ++i) samples[i] *= float(i) / float(in);
        for (std::size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= float(i) / float(out);
    }
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // A silent clip has no peak to scale by and stays as it is.
    if (loudest <= 0.0f) return;
    const float scale = peak / loudest;
    for (float& s : samples) s *= scale;
}

}  // namespace game::synth
