#pragma once
// Mesh fracture: a block or panel that shatters when it receives the message "Damage". A small amount
// (below breakAmount) shakes the visible mesh for a moment; a large one hides the mesh and throws
// pieceCount shards that tumble under gravity and fade (a FractureDebris object of the scene, so the
// pieces outlive the block when the block is removed right after the hit). Headless and deterministic:
// the pieces come from a hash of the object's id, never from the game's random source, so breaking a
// wall cannot shift the course's draws.
#include <cstdint>
#include <string_view>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class FractureDebris;
class MeshRenderer;
class Text;

class Fracture : public Behaviour<Fracture> {
  public:
    static constexpr std::string_view kDamageMessage = "Damage";

    // The mesh that shatters: hidden at the break, its colour given to the shards.
    MeshRenderer* source = nullptr;
    // The number shown on it (optional): hidden at the break and thrown with the shards.
    Text* label = nullptr;
    // The volume the shards come from, in this object's local space.
    Vec3 center{0, 0, 0};
    Vec3 extent{1, 1, 1};
    int pieceCount = 8;
    float breakAmount = 100;  // "Damage" at or above this shatters; below it shakes
    float lifetime = 1.2f;    // seconds until the shards have faded
    float burstSpeed = 6;     // units per second, outward from the hit
    float gravity = 20;
    float shakeDuration = 0.3f;
    float shakeAmplitude = 0.08f;

    void onMessage(std::string_view name, float value) override;
    void remapReferences(ReferenceMap& map) override;

    bool broken() const { return broken_; }
    int hitCount() const { return hits_; }
    bool shaking() const { return shake_.running(); }
    // The shards' object while they fly (nullptr before the break and once they have faded).
    FractureDebris* debris() const;

    void shake();
    void shatter();

  private:
    bool broken_ = false;
    int hits_ = 0;
    Routine shakeRoutine();
    RoutineHandle shake_;
    bool haveRest_ = false;
    Vec3 rest_{};
    std::uint64_t debrisId_ = 0;
};

}  // namespace ls
