#include "engine/fracture/fracture_debris.hpp"

#include "engine/engine.hpp"

namespace ls {

void FractureDebris::addPiece(Vec3 position, Vec3 velocity, Vec3 spinAxis, float spinSpeed, float size) {
    catchUp();
    Piece p;
    p.position = position;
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

Quat FractureDebris::rotationOf(const Piece& piece) const {
    return Quat::angleAxis(piece.spinSpeed * age_, piece.spinAxis);
}

float FractureDebris::scaleOf(const Piece& piece) const {
    // Shrink over the last half so the shards vanish even where the backend draws them opaque.
    const float o = opacity();
    return o < 0.5f ? piece.size * (o * 2) : piece.size;
}

Color FractureDebris::shardColor() const {
    Color c = color;
    if (age_ > 0) c.a = opacity();  // until the first frame of flight, the block's own colour
    return c;
}

Color FractureDebris::labelColor() const {
    if (!label_) return Color::clear();
    Color c = label_->color;
    c.a *= opacity();
    return c;
}

float FractureDebris::labelHeight() const {
    return label_ ? label_->height * (0.5f + 0.5f * opacity()) : 0;
}

void FractureDebris::update() {
    const float dt = engine().time().deltaTime();
    if (dt <= 0) return;
    age_ += dt;
    if (age_ >= lifetime) {
        engine().destroy(gameObject());
        return;
    }
    if (!steps_.empty() && (gravity != stepsGravity_ || floorY != stepsFloorY_)) fly();
    if (steps_.empty()) {
        stepsGravity_ = gravity;
        stepsFloorY_ = floorY;
    }
    if (steps_.capacity() == 0) steps_.reserve(96);  // a flight of 1.2 s at 60 frames a second, and more
    steps_.push_back(dt);
    // A flight nobody looks at for long (a lifetime set very long) is worked out now and then.
    if (steps_.size() >= kStepsKept) fly();
}

void FractureDebris::fly() const {
    const float gravity = stepsGravity_, floorY = stepsFloorY_;
    for (const float dt : steps_) {
        for (auto& p : pieces_) {
            p.velocity.y -= gravity * dt;
            Vec3 pos = p.position + p.velocity * dt;
            if (pos.y < floorY) {
                pos.y = floorY;
                p.velocity = Vec3{p.velocity.x * 0.6f, -p.velocity.y * 0.3f, p.velocity.z * 0.6f};
            }
            p.position = pos;
        }
        if (label_) {
            // Lighter than a shard: the number sails off rather than dropping at once.
            label_->velocity.y -= gravity * 0.5f * dt;
            label_->position = label_->position + label_->velocity * dt;
            if (label_->position.y < floorY) label_->position.y = floorY;
        }
    }
    steps_.clear();
}

FractureDebris* FractureDebris::findLive(Engine& engine, std::uint64_t objectId) {
    GameObject* o = engine.findActive([&](GameObject& o) { return o.id() == objectId; });
    return o ? o->getComponent<FractureDebris>() : nullptr;
}

}  // namespace ls
