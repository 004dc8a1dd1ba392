#pragma once
// The billboards of one particle effect at a moment, worked out from the effect's settings and its
// play clock alone: particle i is born at playTime + i / rate (a burst: all at playTime) and its
// direction, speed and size come from a hash of (seed, i). So the core keeps no particle state, a
// paused game freezes the particles, and the same moment always draws the same picture.
#include <cstdint>
#include <vector>

#include "engine/math.hpp"
#include "engine/particle_effect.hpp"

namespace ls::platform {

struct Billboard {
    Vec3 position;
    float size = 0;
    Color color;
};

class ParticleField {
  public:
    // Most particles one effect draws in a frame; the oldest are dropped first.
    static constexpr int kMaxPerEffect = 256;

    struct Clock {
        double now = 0;       // scaled game time
        double playTime = 0;  // last play()
        double stopTime = 0;  // last stop(), if after the play
        bool everPlayed = false;
        bool stopped = false;  // stop() was called after the last play()
    };
    static Clock clockOf(const ParticleEffect& fx, double now);

    // Appends the live particles of `fx` emitted at `origin` (its object's world position).
    static void emit(const ParticleEffect& fx, const Clock& clock, Vec3 origin, std::uint64_t seed,
                     std::vector<Billboard>& out);

    // A uniform number in [0, 1) from a seed and a particle index.
    static float hash01(std::uint64_t seed, std::uint64_t index, std::uint32_t salt);
};

}  // namespace ls::platform
