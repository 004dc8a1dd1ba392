#include "platform/particle_field.hpp"

#include <algorithm>
#include <cmath>

namespace ls::platform {

float ParticleField::hash01(std::uint64_t seed, std::uint64_t index, std::uint32_t salt) {
    // splitmix64 over the three inputs: cheap, and neighbouring indices look unrelated.
    std::uint64_t z =
        seed * 0x9E3779B97F4A7C15ull + index * 0xBF58476D1CE4E5B9ull + salt * 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1ull << 24);
}

ParticleField::Clock ParticleField::clockOf(const ParticleEffect& fx, double now) {
    Clock c;
    c.now = now;
    c.playTime = fx.playTime();
    c.stopTime = fx.stopTime();
    c.everPlayed = fx.everPlayed();
    // stop() records its time only while playing, so a stop time at or after the play is this play's.
    c.stopped = fx.everPlayed() && fx.stopTime() > 0 && fx.stopTime() >= fx.playTime();
    return c;
}

void ParticleField::emit(const ParticleEffect& fx, const Clock& clock, Vec3 origin, std::uint64_t seed,
                         std::vector<Billboard>& out) {
    if (!clock.everPlayed || fx.lifetime <= 0 || fx.rate <= 0) return;
    const double life = fx.lifetime;
    // Emission runs from the play to the end of a one-shot's duration or the stop, whichever is first.
    double emitEnd = fx.looping ? clock.now : clock.playTime + double(fx.duration);
    if (clock.stopped) emitEnd = std::min(emitEnd, clock.stopTime);
    emitEnd = std::min(emitEnd, clock.now);
    if (clock.now - emitEnd >= life) return;  // everything has faded

    const bool burst = fx.shape == ParticleEffect::Shape::Burst && !fx.looping;
    std::int64_t first = 0, last = 0;  // particle indices [first, last)
    if (burst) {
        if (clock.now - clock.playTime >= life || clock.now < clock.playTime) return;
        last = std::int64_t(std::lround(fx.rate));
    } else {
        const double rate = fx.rate;
        first =
            std::max<std::int64_t>(0, std::int64_t(std::ceil((clock.now - life - clock.playTime) * rate)));
        last = std::int64_t(std::floor((emitEnd - clock.playTime) * rate)) + 1;
    }
    first = std::max(first, last - kMaxPerEffect);
    const float radius = std::max(0.0f, fx.radius);
    for (std::int64_t i = first; i < last; ++i) {
        const double born = burst ? clock.playTime : clock.playTime + double(i) / double(fx.rate);
        const float age = float(clock.now - born);
        if (age < 0 || age >= float(life)) continue;
        const float t = age / float(life);
        const std::uint64_t k = std::uint64_t(i);
        const float a = hash01(seed, k, 1) * 2 * kPi;
        const float u = hash01(seed, k, 2);
        const float v = hash01(seed, k, 3);
        const float speed = fx.speed * (0.6f + 0.4f * v);
        Vec3 p = origin;
        float fade = 1 - t;
        switch (fx.shape) {
            case ParticleEffect::Shape::Burst: {
                // Outward over the upper half, slowing down and dropping a little.
                const float up = 0.15f + 0.85f * u;
                const float side = std::sqrt(std::max(0.0f, 1 - up * up));
                const Vec3 dir{std::cos(a) * side, up, std::sin(a) * side};
                const float travel = speed * age * (1 - 0.5f * t);
                p = origin + dir * (radius * 0.3f + travel) - Vec3{0, 2.5f * age * age, 0};
                break;
            }
            case ParticleEffect::Shape::Ring: {
                // Spawned on the rim, drifting outward and upward: a halo around the emitter.
                const float r = radius * (0.85f + 0.3f * u) + speed * 0.35f * age;
                p = origin + Vec3{std::cos(a) * r, 0.2f + speed * 0.5f * age, std::sin(a) * r};
                break;
            }
            case ParticleEffect::Shape::Rising: {
                // From a disc, rising and wavering: sparkles and auras.
                const float r = radius * std::sqrt(u);
                const float sway = 0.15f * std::sin(age * 6 + a);
                p = origin + Vec3{std::cos(a) * r + sway, speed * age * (0.5f + 0.5f * v), std::sin(a) * r};
                fade = t < 0.15f ? t / 0.15f : 1 - (t - 0.15f) / 0.85f;
                break;
            }
        }
        Billboard b;
        b.position = p;
        b.size = fx.size * (0.75f + 0.5f * v) * (1 - 0.4f * t);
        b.color = fx.color;
        b.color.a *= std::clamp(fade, 0.0f, 1.0f);
        out.push_back(b);
    }
}

}  // namespace ls::platform
