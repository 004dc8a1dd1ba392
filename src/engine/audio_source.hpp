#pragma once
// Audio state the backend's mixer plays: a clip, a volume, looping, playing. Headless, the engine
// advances the play position itself so tests see when a one-shot ends.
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
    bool isPlaying() const { return playing_; }
    // Seconds into the clip.
    double position() const { return position_; }
    // Changes every time play() restarts the clip, so a mixer knows to start over.
    std::uint64_t playCount() const { return playCount_; }

    void awake() override {
        if (playOnAwake) play();
    }
    void update() override;

private:
    bool playing_ = false;
    double position_ = 0;
    std::uint64_t playCount_ = 0;
};

// Hears the scene for the player; while no enabled listener exists the game is silent.
class AudioListener : public Behaviour<AudioListener> {};

}  // namespace ls
