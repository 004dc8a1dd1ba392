#pragma once
// Sound output: voices keyed by the caller's integer handle, mixed on SDL's audio thread. The mix
// itself (mixVoices) is a pure function over plain voice records, so it is tested without a device.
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

// Mixes `voices` into `out` (frames * channels floats, interleaved; mono clips go to every channel
// when channels <= 2, to the first two otherwise). Clips at another sample rate are resampled
// linearly. Gain changes ramp across the buffer to avoid clicks. Ended one-shots get `finished`.
// The sum passes through softClip. master = 0 mutes but keeps voices advancing.
void mixVoices(std::vector<MixVoice>& voices, float* out, int frames, int channels, int outputRate,
               float master);

// Identity below 0.8, then a smooth knee that never exceeds 1 in magnitude.
float softClip(float x);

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

    // With no device, moves time on for the voices (call once a frame with the frame's real time).
    void advanceSilent(double seconds);

  private:
    static void callback(void* self, std::uint8_t* stream, int len);
    void render(float* out, int frames);

    mutable std::mutex mutex_;
    std::vector<MixVoice> voices_;
    std::vector<float> scratch_;
    std::uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    bool muted_ = false;
    float master_ = 1;
};

}  // namespace ls::platform
