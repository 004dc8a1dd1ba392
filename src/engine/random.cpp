/*
 * Repeatable pseudo-random numbers: one seed fills four state words, and both range draws consume
 * next(), so results depend on the order of calls.
 */
#include "engine/random.hpp"

namespace ls {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    // splitmix advances seed by reference, so each word differs.
    for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**: small, fast and the same on every platform, so seeded runs replay exactly.
std::uint64_t Random::next() {
    std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo));
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // Span 10: UINT64_MAX % 10 is 5, so the six highest values are redrawn.
    std::uint64_t r;
    do r = next();
    while (r >= limit);
    return int(std::int64_t(lo) + std::int64_t(r % span));
}

float Random::range(float lo, float hi) {
    // 53 bits fit a double exactly; dividing by 2^53 - 1 lets u reach 1.
    double u = double(next() >> 11) / double((1ull << 53) - 1);
    return float(lo + (hi - lo) * u);
}

}  // namespace ls
