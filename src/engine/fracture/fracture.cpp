#include "engine/fracture/fracture.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/fracture/fracture_debris.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/text.hpp"

namespace ls {

namespace {
// splitmix64: a few well-mixed numbers per shard from one seed.
struct Mixer {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [lo, hi]
    float range(float lo, float hi) { return lo + (hi - lo) * float(next() >> 40) / float(1ull << 24); }
};
}  // namespace

void Fracture::onMessage(std::string_view name, float value) {
    if (name != kDamageMessage || broken_) return;
    ++hits_;
    if (value >= breakAmount)
        shatter();
    else
        shake();
}

void Fracture::shake() {
    if (!source) return;
    if (!haveRest_) {
        rest_ = source->transform().localPosition();
        haveRest_ = true;
    }
    shake_.stop();
    shake_ = startRoutine(shakeRoutine());
}

// A routine rather than a per-frame hook: a course holds a hundred blocks that almost never shake.
Routine Fracture::shakeRoutine() {
    float clock = 0;
    while (clock < shakeDuration && source) {
        co_await nextFrame();
        clock += engine().time().deltaTime();
        // A decaying jitter at about 30 Hz, sideways and up.
        const float a = shakeAmplitude * std::max(0.0f, 1 - clock / shakeDuration);
        source->transform().setLocalPosition(
            rest_ + Vec3{a * std::sin(clock * 190.0f), a * 0.5f * std::sin(clock * 230.0f + 1.0f), 0});
    }
    if (source) source->transform().setLocalPosition(rest_);
}

void Fracture::shatter() {
    if (broken_) return;
    broken_ = true;
    shake_.stop();
    Color color = Color::white();
    if (source) {
        if (haveRest_) source->transform().setLocalPosition(rest_);
        color = source->material(0).color;
        source->setEnabled(false);
    }
    Engine& e = engine();
    GameObject& holder = e.createObject(gameObject().name() + " debris");
    holder.transform().setPosition(transform().position());
    auto& debris = holder.addComponent<FractureDebris>();
    debris.lifetime = lifetime;
    debris.gravity = gravity;
    debris.color = color;
    debrisId_ = holder.id();

    Mixer mix{0xF4AC7u ^ (gameObject().id() * 0x100000001B3ull)};
    const Transform& t = transform();
    const Vec3 s = abs(t.lossyScale());
    const Vec3 worldCenter = t.transformPoint(center);
    const Vec3 half = scale(extent, s) * 0.5f;
    const int n = pieceCount < 0 ? 0 : pieceCount;
    // Shards about the size that n of them fill the volume.
    const float volume = std::max(8.0f * half.x * half.y * half.z, 1e-4f);
    const float size = std::cbrt(volume / float(std::max(n, 1)));
    for (int i = 0; i < n; ++i) {
        Vec3 local{mix.range(-half.x, half.x), mix.range(-half.y, half.y), mix.range(-half.z, half.z)};
        Vec3 pos = worldCenter + t.rotation() * local;
        // Outward from the centre, mostly up and away from the hit face (+z, the running direction).
        Vec3 out = (pos - worldCenter).normalized();
        Vec3 dir = (out + Vec3{0, 0.8f, 0.6f}).normalized();
        Vec3 velocity = dir * (burstSpeed * mix.range(0.6f, 1.2f));
        Vec3 axis{mix.range(-1, 1), mix.range(-1, 1), mix.range(-1, 1)};
        debris.addPiece(pos, velocity, axis, mix.range(180, 540), size * mix.range(0.7f, 1.1f));
    }
    if (label && label->enabled() && !label->text.empty()) {
        FractureDebris::Label flying;
        flying.text = label->text;
        flying.color = label->color;
        flying.outline = label->outline;
        flying.height = label->fontSize * std::fabs(label->transform().lossyScale().y);
        flying.position = label->transform().position();
        // Up, a little to one side and on ahead of the runner, turning as it goes.
        const float side = mix.range(-1.5f, 1.5f);
        flying.velocity = Vec3{side * 2, 6.5f, 9.0f} * (burstSpeed / 6.0f);
        flying.spinSpeed = side * 60.0f;
        debris.setLabel(std::move(flying));
        label->setEnabled(false);
    }
}

FractureDebris* Fracture::debris() const {
    if (!debrisId_) return nullptr;
    return FractureDebris::findLive(engine(), debrisId_);
}

void Fracture::remapReferences(ReferenceMap& map) {
    map.remap(source);
    map.remap(label);
}

}  // namespace ls
