/*
 * Works out playback from the unscaled time noted by play() and the clip's length, so nothing has
 * to be updated per frame.
 */
#include "engine/audio_source.hpp"

#include <cmath>

#include "engine/engine.hpp"

namespace ls {

void AudioSource::play() {
    // Without a clip nothing plays, yet the start time and play count still change.
    playing_ = clip != nullptr;
    startedAt_ = engine().time().unscaledTime();
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
}

double AudioSource::elapsed() const {
    return engine().time().unscaledTime() - startedAt_;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    return loop || elapsed() < clip->length();
}

double AudioSource::position() const {
    if (!isPlaying()) return 0;
    double length = clip->length();
    // A 2 s loop is at 1 s when 5 s have elapsed; the length check avoids fmod by zero, which
    // gives NaN.
    return loop && length > 0 ? std::fmod(elapsed(), length) : elapsed();
}

}  // namespace ls
