#include "engine/fracture/fracture_debris.hpp"

#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/reference_map.hpp"

namespace ls {

void FractureDebris::addPiece(Vec3 position, Vec3 velocity, Vec3 spinAxis, float spinSpeed, float size) {
    GameObject& shard = engine().createObject("shard", &gameObject());
    shard.transform().setPosition(position);
    shard.transform().setLocalScale(Vec3::one() * size);
    auto& r = shard.addComponent<MeshRenderer>("shard", color);
    Piece p;
    p.shard = &shard.transform();
    p.renderer = &r;
    p.velocity = velocity;
    p.spinAxis = spinAxis.sqrLength() > 1e-6f ? spinAxis.normalized() : Vec3::up();
    p.spinSpeed = spinSpeed;
    p.size = size;
    pieces_.push_back(p);
}

float FractureDebris::opacity() const {
    if (lifetime <= 0) return 0;
    float o = 1 - age_ / lifetime;
    return o < 0 ? 0 : o;
}

void FractureDebris::update() {
    const float dt = engine().time().deltaTime();
    if (dt <= 0) return;
    age_ += dt;
    if (age_ >= lifetime) {
        engine().destroy(gameObject());
        return;
    }
    const float o = opacity();
    // Shrink over the last half so the shards vanish even where the backend draws them opaque.
    const float shrink = o < 0.5f ? o * 2 : 1.0f;
    for (auto& p : pieces_) {
        p.velocity.y -= gravity * dt;
        Vec3 pos = p.shard->position() + p.velocity * dt;
        if (pos.y < floorY) {
            pos.y = floorY;
            p.velocity = Vec3{p.velocity.x * 0.6f, -p.velocity.y * 0.3f, p.velocity.z * 0.6f};
        }
        p.shard->setPosition(pos);
        p.shard->setLocalRotation(Quat::angleAxis(p.spinSpeed * age_, p.spinAxis));
        p.shard->setLocalScale(Vec3::one() * (p.size * shrink));
        Color c = color;
        c.a = o;
        p.renderer->material(0).color = c;
    }
}

void FractureDebris::remapReferences(ReferenceMap& map) {
    for (auto& p : pieces_) {
        map.remap(p.shard);
        map.remap(p.renderer);
    }
}

FractureDebris* FractureDebris::findLive(Engine& engine, std::uint64_t objectId) {
    FractureDebris* found = nullptr;
    engine.forEachActive([&](GameObject& o) {
        if (!found && o.id() == objectId && !o.destroyed()) found = o.getComponent<FractureDebris>();
    });
    return found;
}

}  // namespace ls
