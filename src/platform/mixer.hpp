#pragma once
// Sound output: voices keyed by the caller's integer handle, mixed on SDL's audio thread (in a page,
// pulled by Web Audio: src/web/mixer_device_web.cpp). The mix itself (mixVoices) is a pure function
// over plain voice records, so it is tested without a device.
// Without an audio device (CI, SDL_AUDIODRIVER=dummy failing, no sound server) the mixer runs
// silent: voices still start, end and loop on time through advanceSilent(), so isPlaying() means
// the same thing with or without speakers.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio_clip.hpp"

namespace ls::platform {

struct MixVoice {
    int handle = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in clip samples
    float volume = 1;     // target gain
    float gain = -1;      // gain reached at the end of the last buffer (<0: not started yet)
    bool loop = false;
    bool finished = false;
};

// The gain of a volume setting (an AudioSource's volume, a slider's 0..1) as a person hears it: even
// steps in decibels, 1 at 0 dB and kVolumeRangeDb down at 0, so the slider's middle sounds half way;
// below kVolumeFadeBelow the gain also falls in proportion, so the far left is silence (-6 dB more
// at half of it, nothing at 0) rather than a jump from the range's floor to nothing.
inline constexpr float kVolumeRangeDb = 40;
inline constexpr float kVolumeFadeBelow = 0.1f;
float volumeToGain(float volume);
// The effects bus (every one-shot voice) sits 1.5 dB over the music bus: at equal sliders a hit
// stands out of the music. Sums above full scale are the limiter's to hold.
inline constexpr float kEffectsBusGain = 1.189f;

// While an effect sounds the music steps back kDuckDb, so hits stand out of it at every slider; it
// eases down over kAttackSeconds and back over kReleaseSeconds (one-pole time constants: no step, no
// click). An effect more than kUnheardDb under the loudest music (or at volume 0) is not heard over it
// and ducks nothing. State carries over from one buffer to the next.
class MusicDuck {
  public:
    static constexpr float kDuckDb = 5;
    static constexpr float kUnheardDb = 20;
    static constexpr float kAttackSeconds = 0.012f;
    static constexpr float kReleaseSeconds = 0.2f;
    // Scales `frames` frames of music; an effect sounds through the first `effectFrames` of them.
    void process(float* music, int frames, int channels, int rate, int effectFrames);
    float gain() const { return gain_; }

  private:
    float gain_ = 1;
};

// The master bus's peak limiter: no sample leaves above kCeiling, whatever the voices and sliders add
// up to. It reacts within the sample (no overshoot) and recovers over kReleaseSeconds; the channels
// share one gain so the stereo image holds. State carries over from one buffer to the next.
class PeakLimiter {
  public:
    static constexpr float kCeiling = 0.89f;  // -1 dBFS
    static constexpr float kReleaseSeconds = 0.15f;
    void process(float* out, int frames, int channels, int rate);
    float gain() const { return gain_; }

  private:
    float gain_ = 1;
};

// Mixes `voices` into `out` (frames * channels floats, interleaved; mono clips go to every channel
// when channels <= 2, to the first two otherwise). Clips at another sample rate are resampled
// linearly. Gain changes ramp across the buffer to avoid clicks. Ended one-shots get `finished`.
// Looping voices (the music) are widened on stereo output: a copy delayed by kWideningSeconds is
// added to the left and taken from the right, which leaves their mono sum unchanged; they are mixed
// first and ducked by `duck` under the one-shots (the effects). The sum passes through `limiter`.
// master = 0 mutes but keeps voices advancing.
inline constexpr double kWideningSeconds = 0.012;
inline constexpr float kWideningAmount = 0.35f;
void mixVoices(std::vector<MixVoice>& voices, float* out, int frames, int channels, int outputRate,
               float master, PeakLimiter& limiter, MusicDuck& duck);

class Mixer {
  public:
    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default output device. Returns an empty string on success, else why it runs silent
    // (said once, here; the mixer keeps working silently).
    std::string open();
    void close();
    bool hasDevice() const { return device_ != 0; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }

    // Starts (or restarts) the voice `handle`. A null or empty clip stops it.
    void play(int handle, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void setVolume(int handle, float volume);
    void stop(int handle);
    void stopAll();
    bool isPlaying(int handle) const;
    // Off silences everything (the audio listener disabled); voices keep their place.
    void setMuted(bool muted);
    bool muted() const;
    void setMasterVolume(float volume);
    float masterVolume() const;
    // Paused, the device plays nothing and the voices keep their place (the app is in the background).
    void setPaused(bool paused);
    bool paused() const;

    // With no device, moves time on for the voices (call once a frame with the frame's real time).
    void advanceSilent(double seconds);

    // The device's pull: `len` bytes of interleaved floats into `stream` (on the device's thread).
    static void callback(void* self, std::uint8_t* stream, int len);

  private:
    void render(float* out, int frames);
    void pauseDevice(bool paused);

    mutable std::mutex mutex_;
    std::vector<MixVoice> voices_;
    std::vector<float> scratch_;
    PeakLimiter limiter_;
    MusicDuck duck_;
    std::uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    bool muted_ = false;
    bool paused_ = false;
    float master_ = 1;
};

}  // namespace ls::platform
