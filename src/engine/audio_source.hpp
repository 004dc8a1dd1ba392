#pragma once
// Audio state the backend's mixer plays: a clip, a volume, looping, playing. The play position follows
// unscaled time from the last play(), so headless runs see when a one-shot ends without a per-frame hook.
#include <cstdint>

#include "engine/audio_clip.hpp"
#include "engine/component.hpp"

namespace ls {

class AudioSource : public Behaviour<AudioSource> {
  public:
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    // Starts the clip from its beginning (also when it is already playing).
    void play();
    void stop();
    bool isPlaying() const;
    // Seconds into the clip.
    double position() const;
    // Changes every time play() restarts the clip, so a mixer knows to start over.
    std::uint64_t playCount() const { return playCount_; }

    void awake() override {
        if (playOnAwake) play();
    }

  private:
    double elapsed() const;
    bool playing_ = false;
    double startedAt_ = 0;
    std::uint64_t playCount_ = 0;
};

}  // namespace ls
