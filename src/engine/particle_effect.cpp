/*
 * Records clock times on play and stop; whether emission continues is computed on demand, not
 * updated each frame.
 */
#include "engine/particle_effect.hpp"

#include "engine/engine.hpp"

namespace ls {

void ParticleEffect::play() {
    playing_ = true;
    everPlayed_ = true;
    playTime_ = Engine::current().time().time();
}

void ParticleEffect::stop() {
    // A second stop keeps the first time.
    if (playing_) stopTime_ = Engine::current().time().time();
    playing_ = false;
}

bool ParticleEffect::isPlaying() const {
    if (!playing_) return false;
    if (looping) return true;
    return Engine::current().time().time() - playTime_ < duration;
}

}  // namespace ls
