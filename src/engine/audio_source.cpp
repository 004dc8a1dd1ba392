#include "engine/audio_source.hpp"

#include "engine/engine.hpp"

namespace ls {

void AudioSource::play() {
    playing_ = clip != nullptr;
    position_ = 0;
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::update() {
    if (!playing_ || !clip) return;
    position_ += engine().time().unscaledDeltaTime();
    double length = clip->length();
    if (position_ < length) return;
    if (loop && length > 0) position_ = std::fmod(position_, length);
    else playing_ = false;
}

}  // namespace ls
