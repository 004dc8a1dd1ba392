/*
 * Mixes a list of voices into one interleaved float buffer per device pull, and guards that list
 * with a mutex for callers on other threads. A pull runs callback, render, then mixVoices: looping
 * voices are summed first and scaled by the duck, one-shots are added on top, and the limiter
 * scales the total. Voice positions, ramped gains and the gains of duck and limiter carry over
 * between pulls, so buffers must be rendered in playing order. With no device, advanceSilent moves
 * the same positions and drops ended one-shots.
 */
#include "platform/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ls::platform {

float volumeToGain(float volume) {
    // Written as a negated test so that NaN gives silence too.
    if (!(volume > 0)) return 0;
    const float v = std::min(volume, 1.0f);
    // At 0.5 this is 10^(40 * -0.5 / 20) = 0.1, or -20 dB. At 0.05 the curve gives about 0.0126,
    // which the fade below halves to 0.0063.
    const float gain = std::pow(10.0f, kVolumeRangeDb * (v - 1) / 20);
    return v < kVolumeFadeBelow ? gain * v / kVolumeFadeBelow : gain;
}

void PeakLimiter::process(float* out, int frames, int channels, int rate) {
    if (frames <= 0 || channels <= 0) return;
    const float recover = std::exp(-1.0f / (kReleaseSeconds * float(std::max(rate, 1))));
    for (int i = 0; i < frames; ++i) {
        float* frame = out + std::size_t(i) * std::size_t(channels);
        float peak = 0;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
        // Recovery comes before the peak test, so the gain that is checked is the one applied;
        // raising it afterwards could lift a sample over the ceiling.
        gain_ = 1 - (1 - gain_) * recover;
        // A peak of 1.78 at gain 1 drops the gain to 0.5 at once. A silent frame fails the test,
        // so the division never sees a zero peak.
        if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
        for (int c = 0; c < channels; ++c) frame[c] *= gain_;
    }
}

void MusicDuck::process(float* music, int frames, int channels, int rate, int effectFrames) {
    if (frames <= 0 || channels <= 0) return;
    const float r = float(std::max(rate, 1));
    const float attack = std::exp(-1.0f / (kAttackSeconds * r));
    const float release = std::exp(-1.0f / (kReleaseSeconds * r));
    const float ducked = std::pow(10.0f, -kDuckDb / 20);
    for (int i = 0; i < frames; ++i) {
        const bool effect = i < effectFrames;
        const float target = effect ? ducked : 1.0f;
        // One-pole step: the distance to the target shrinks by a fixed factor per frame, so a
        // target that flips bends the curve without a jump. The ducked target is about 0.56.
        gain_ = target + (gain_ - target) * (effect ? attack : release);
        float* frame = music + std::size_t(i) * std::size_t(channels);
        for (int c = 0; c < channels; ++c) frame[c] *= gain_;
    }
}

namespace {

// Guards what mixVoice and framesLeft rely on: a clip to dereference, at least one sample, and a
// step above zero.
bool playable(const MixVoice& v) {
    return !v.finished && v.clip && !v.clip->pcm.empty() && v.clip->sampleRate > 0;
}

// How many of the next `frames` output frames a one-shot still sounds through.
int framesLeft(const MixVoice& v, int frames, int outputRate) {
    const double step = double(v.clip->sampleRate) / double(outputRate);
    // With 100 samples left at 22050 Hz and output at 44100 Hz, the step is 0.5 and 200 frames
    // remain. A position past the end goes negative and clamps to 0.
    const double left = std::ceil((double(v.clip->pcm.size()) - v.position) / step);
    return int(std::clamp(left, 0.0, double(frames)));
}

// Adds one voice to what `out` already holds. The voice must be playable and outputRate positive;
// mixVoices checks both.
void mixVoice(MixVoice& v, float* out, int frames, int channels, int outputRate, float master) {
    const int spread = std::min(channels, 2);
    const AudioClip& clip = *v.clip;
    const std::size_t count = clip.pcm.size();
    const double len = double(count);
    const double step = double(clip.sampleRate) / double(outputRate);
    const float target = std::max(0.0f, v.volume);
    // A new voice starts at its full target, so the attack of a hit is not faded in.
    const float start = v.gain < 0 ? target : v.gain;
    const double delay = kWideningSeconds * double(clip.sampleRate);
    // The clip must outlast the delay, so that adding `len` once below brings the delayed position
    // back inside it.
    const bool wide = v.loop && spread == 2 && len > delay;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= len) {
            if (!v.loop) {
                v.finished = true;
                break;
            }
            // The remainder keeps the overshoot, so the loop stays in time; fmod also copes with a
            // step longer than a very short clip.
            v.position = std::fmod(v.position, len);
        }
        const std::size_t i0 = std::size_t(v.position);
        const float frac = float(v.position - double(i0));
        std::size_t i1 = i0 + 1;
        // Past the last sample a loop blends into its first one for a seamless join, while a
        // one-shot holds its last.
        if (i1 >= count) i1 = v.loop ? 0 : i0;
        const float s0 = clip.sample(i0), s1 = clip.sample(i1);
        const float sample = s0 + (s1 - s0) * frac;
        // Counting from i + 1 lands exactly on the target in the last frame, which is where the
        // next buffer's ramp starts.
        const float g = start + (target - start) * (float(i + 1) / float(frames));
        const float value = sample * g * master;
        float* frame = out + std::size_t(i) * std::size_t(channels);
        if (wide) {
            const double back = v.position >= delay ? v.position - delay : v.position - delay + len;
            const float side =
                kWideningAmount * g * master * clip.sample(std::min(std::size_t(back), count - 1));
            frame[0] += value + side;
            frame[1] += value - side;
        } else {
            for (int c = 0; c < spread; ++c) frame[c] += value;
        }
        v.position += step;
    }
    v.gain = target;
    // A one-shot that ends exactly with the buffer is marked now, so it isn't reported as playing
    // until the next pull.
    if (!v.loop && v.position >= len) v.finished = true;
}

}  // namespace

void mixVoices(std::vector<MixVoice>& voices, float* out, int frames, int channels, int outputRate,
               float master, PeakLimiter& limiter, MusicDuck& duck) {
    if (frames <= 0 || channels <= 0) return;
    // Cleared before the rate check, so an unusable rate gives silence and not leftover memory.
    std::fill(out, out + std::size_t(frames) * std::size_t(channels), 0.0f);
    if (outputRate <= 0) return;
    float music = 0;
    for (MixVoice& v : voices) {
        if (!playable(v))
            v.finished = true;
        else if (v.loop)
            music = std::max(music, v.volume);
    }
    // Music at 0.5 sets the bar at 0.05. The tiny floor keeps a one-shot at volume 0 from counting
    // as heard when there is no music.
    const float heard = std::max(music * std::pow(10.0f, -MusicDuck::kUnheardDb / 20), 1e-6f);
    int effectFrames = 0;
    for (const MixVoice& v : voices)
        if (!v.finished && !v.loop && v.volume >= heard)
            effectFrames = std::max(effectFrames, framesLeft(v, frames, outputRate));
    // The music first, ducked on its own; then the effects over it.
    for (MixVoice& v : voices)
        if (v.loop && !v.finished) mixVoice(v, out, frames, channels, outputRate, master);
    // Has to run here, while the buffer holds only music; any later it would turn the effects down
    // as well.
    duck.process(out, frames, channels, outputRate, effectFrames);
    for (MixVoice& v : voices)
        if (!v.loop && !v.finished) mixVoice(v, out, frames, channels, outputRate, master);
    limiter.process(out, frames, channels, outputRate);
}

// The device calls back with a raw pointer to this mixer, so it is closed before the members go.
Mixer::~Mixer() {
    close();
}

void Mixer::callback(void* self, std::uint8_t* stream, int len) {
    auto* m = static_cast<Mixer*>(self);
    // 8192 bytes are 2048 floats, or 1024 stereo frames.
    const int frames = len / int(sizeof(float)) / std::max(1, m->channels_);
    m->render(reinterpret_cast<float*>(stream), frames);
}

void Mixer::render(float* out, int frames) {
    std::lock_guard lock(mutex_);
    // Muting goes in as a master of 0, so voices keep advancing and ending on time.
    mixVoices(voices_, out, frames, channels_, rate_, muted_ ? 0.0f : master_, limiter_, duck_);
    std::erase_if(voices_, [](const MixVoice& v) { return v.finished; });
}

void Mixer::play(int handle, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    std::lock_guard lock(mutex_);
    // Erasing first keeps one voice per handle, and makes a null or empty clip act as a stop.
    std::erase_if(voices_, [&](const MixVoice& v) { return v.handle == handle; });
    if (!clip || clip->pcm.empty() || clip->sampleRate <= 0) return;
    MixVoice v;
    v.handle = handle;
    v.clip = std::move(clip);
    v.volume = volume;
    v.loop = loop;
    voices_.push_back(std::move(v));
}

void Mixer::setVolume(int handle, float volume) {
    std::lock_guard lock(mutex_);
    // Sets only the target; the next mix ramps to it from the gain last reached.
    for (MixVoice& v : voices_)
        if (v.handle == handle) v.volume = volume;
}

void Mixer::stop(int handle) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const MixVoice& v) { return v.handle == handle; });
}

void Mixer::stopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

bool Mixer::isPlaying(int handle) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const MixVoice& v) { return v.handle == handle && !v.finished; });
}

void Mixer::setMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool Mixer::muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void Mixer::setPaused(bool paused) {
    {
        std::lock_guard lock(mutex_);
        // Stored even without a device, since advanceSilent reads it and open() applies it to a
        // device opened later.
        paused_ = paused;
    }
    // Outside the lock: SDL takes the device's own lock, which the callback holds while it mixes.
    if (device_) pauseDevice(paused);
}

bool Mixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::advanceSilent(double seconds) {
    // With a device open the callback moves the voices, and advancing here too would run them at
    // double speed.
    if (device_ || seconds <= 0) return;
    std::lock_guard lock(mutex_);
    if (paused_) return;  // a paused device would not have played on either
    // Advance positions without mixing: the silent path only needs to know when voices end.
    for (MixVoice& v : voices_) {
        if (!v.clip || v.clip->sampleRate <= 0 || v.clip->pcm.empty()) {
            v.finished = true;
            continue;
        }
        const double len = double(v.clip->pcm.size());
        // Half a second of a 22050 Hz clip is 11025 samples, whatever the output rate.
        v.position += seconds * double(v.clip->sampleRate);
        if (v.position >= len) {
            if (v.loop)
                v.position = std::fmod(v.position, len);
            else
                v.finished = true;
        }
    }
    std::erase_if(voices_, [](const MixVoice& v) { return v.finished; });
}

}  // namespace ls::platform
