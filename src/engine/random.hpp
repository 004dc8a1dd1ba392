#pragma once
// The engine's uniform pseudo-random source. Seeded by a setting so tests and replays repeat.
#include <cstdint>

namespace ls {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    // Integer in [lo, hi): half-open like the game's draws; returns lo when hi <= lo.
    int range(int lo, int hi);
    // Real in [lo, hi].
    float range(float lo, float hi);
    std::uint64_t next();

  private:
    std::uint64_t s_[4]{};
};

}  // namespace ls
