/*
 * Sets up a wall's three blocks and controls how they look. awake picks the weak block at random
 * and finds the blocks, start gives them hit points and labels, and setMesh later finds and
 * colours the meshes that DestroyMesh hides. Children, blockPoint, mesh and WeakPoint all share
 * the index 0 to 2.
 */
#include "game/course/wall.hpp"

#include "engine/engine.hpp"
#include "engine/fracture/fracture.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/reference_map.hpp"
#include "engine/ui/text.hpp"
#include "game/course/collision_points.hpp"
#include "game/course/wall_stats.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/scenes/scene_contract.hpp"

namespace game {

void Wall::awake() {
    if (GameManager* gm = recordsOf(run); gm && gm->mapStageInfo) {
        weakHp = gm->mapStageInfo->WeakHp();
        normalHp = gm->mapStageInfo->NormalHp();
    }
    blockPoint = {};
    weak = WeakPoint(engine().random().range(0, 3));
    for (int i = 0; i < 3; ++i) {
        // The blocks must be the wall's first three children. The tag set here is what sends a
        // touch to PlayerCollision::blockContact.
        ls::GameObject* block = gameObject().child(i);
        if (!block) continue;
        blockPoint[i] = block->getComponent<CollisionPoints>();
        block->setTag(tags::kWallPoint);
    }
}

void Wall::start() {
    // Hit points come first, since setText writes them into the labels.
    SetStats();
    for (CollisionPoints* point : blockPoint)
        if (point) point->setText();
}

void Wall::SetStats() {
    for (int i = 0; i < 3; ++i) {
        if (!blockPoint[i] || !blockPoint[i]->objStat) continue;
        blockPoint[i]->objStat->SetWallHp(int(weak) == i ? weakHp : normalHp);
    }
}

void Wall::setMesh() {
    for (int i = 0; i < 3; ++i) {
        // Meshes are found by name but labels by child index, so kWallBlockMeshes must list its
        // names in child order.
        ls::GameObject* o = gameObject().findChild(kWallBlockMeshes[i]);
        mesh[i] = o ? o->getComponent<ls::MeshRenderer>() : nullptr;
    }
    std::array<ls::Text*, 3> labels{};
    for (int i = 0; i < 3; ++i)
        if (ls::GameObject* block = gameObject().child(i))
            labels[i] = block->getComponentInChildren<ls::Text>();
    const int w = int(weak);
    // The weak block is white with a black number, the others the reverse.
    if (mesh[w]) mesh[w]->material(0).color = ls::Color::white();
    if (labels[w]) labels[w]->color = ls::Color::black();
    for (int i = 0; i < 3; ++i) {
        if (i == w) continue;
        if (mesh[i]) mesh[i]->material(0).color = ls::Color::black();
        if (labels[i]) labels[i]->color = ls::Color::white();
    }
}

void Wall::DestroyMesh() {
    // Entries are null until setMesh has run, so an earlier call hides nothing.
    for (ls::MeshRenderer* m : mesh)
        if (m) m->setEnabled(false);
}

void Wall::KeepNumbers() {
    for (CollisionPoints* point : blockPoint)
        if (point)
            if (auto* fracture = point->gameObject().getComponent<ls::Fracture>()) fracture->label = nullptr;
}

void Wall::remapReferences(ls::ReferenceMap& map) {
    for (auto*& p : blockPoint) map.remap(p);
    for (auto*& p : mesh) map.remap(p);
}

}  // namespace game
