#pragma once
// A wall across the track: three blocks (right, centre, left), one of them the weak one.
#include <array>

#include "engine/component.hpp"

namespace ls {
class MeshRenderer;
}

namespace game {

class InGameManager;

class CollisionPoints;

class Wall : public ls::Behaviour<Wall> {
  public:
    InGameManager* run = nullptr;  // the scene's state machine, handed over when the scene is built
    // The value is also the block's child index.
    enum class WeakPoint { right = 0, center = 1, left = 2 };

    std::array<CollisionPoints*, 3> blockPoint{};
    WeakPoint weak = WeakPoint::right;
    std::array<ls::MeshRenderer*, 3> mesh{};
    int weakHp = 0;
    int normalHp = 0;

    void awake() override;
    void start() override;
    void SetStats();
    void setMesh();
    // Hides the three block meshes; their numbers stay until the wall object goes a second later.
    void DestroyMesh();
    // A knock-back: the blocks may fly apart, but their numbers stand where they are (no shard takes
    // them) until the wall is removed.
    void KeepNumbers();
    void remapReferences(ls::ReferenceMap& map) override;
};

}  // namespace game
