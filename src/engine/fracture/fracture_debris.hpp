#pragma once
// The flying shards of one fracture: each a "shard" mesh child, moved, spun, shrunk and faded every
// frame in scaled time (so a pause freezes them), then the whole object removes itself.
#include <cstdint>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace ls {

class MeshRenderer;
class Transform;

class FractureDebris : public Behaviour<FractureDebris> {
  public:
    struct Piece {
        Transform* shard = nullptr;
        MeshRenderer* renderer = nullptr;
        Vec3 velocity;
        Vec3 spinAxis{0, 1, 0};
        float spinSpeed = 0;  // degrees per second
        float size = 0.5f;
    };

    float lifetime = 1.2f;
    float gravity = 20;
    float floorY = 0.05f;
    Color color = Color::white();

    // Adds one shard at `position` (world) with its motion.
    void addPiece(Vec3 position, Vec3 velocity, Vec3 spinAxis, float spinSpeed, float size);
    const std::vector<Piece>& pieces() const { return pieces_; }
    float age() const { return age_; }
    // 1 when thrown, 0 when faded.
    float opacity() const;

    void update() override;
    // Pieces point at the debris' own children.
    void remapReferences(ReferenceMap& map) override;
    // The live object, or nullptr once it removed itself (one traversal of the scene).
    static FractureDebris* findLive(Engine& engine, std::uint64_t objectId);

  private:
    std::vector<Piece> pieces_;
    float age_ = 0;
};

}  // namespace ls
