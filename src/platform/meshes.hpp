#pragma once
// The game's low-poly shapes, generated in code. Every triangle carries its own face normal (flat
// shading) and a vertex tint that the instance colour multiplies, so details such as windows, shoes
// or the dark squares of the finish line survive any instance colour.
//
// Pivots (all sizes in world units before scaling):
//   cube, block, sphere, shard, items, bonusWall: centred on the origin, about 1 across.
//   floor: top face at y = 0, 1 x 1 x 1 slab below it; laneLine, checker: thin strips on y = 0.
//   buildingTower / buildingStep / buildingHouse: standing on y = 0, footprint 1 x 1.
//   arch: standing on y = 0, 1 wide (x in [-0.5, 0.5]), 1 high.
//   head, torso: pivot at their bottom (neck, hips); arm, leg: pivot at their top (shoulder, hip),
//   hanging down -y, so a rotation about x swings them naturally.
//   disc: radius 0.5 on y = 0, facing up.
// The character faces +z (the run direction).
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace ls::platform {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec3 tint{1, 1, 1};
};

// Windows in rows and columns on a building's four outer walls (the faces on |x| = 0.5 or
// |z| = 0.5 with a level normal), drawn per pixel by the renderer rather than built as geometry: a
// town's panes were most of a frame's corners. Each pane is a box standing `depth` out of its wall;
// column c covers [c + 0.25, c + 0.75] / columns of the wall's width, row r covers
// [r + 0.3, r + 0.75] / rows of the band [bottom, top].
struct WindowGrid {
    int columns = 0;  // 0: no windows
    int rows = 0;
    float bottom = 0, top = 0;
    Vec3 tint{1, 1, 1};  // multiplies the wall's colour on a pane
    float depth = 0.012f;
};

struct MeshData {
    std::string name;
    std::vector<MeshVertex> vertices;  // triangle list
    bool closed = true;                // a solid made of closed pieces (everything but "disc")
    WindowGrid windows;
};

// Names of every built-in mesh, in a stable order.
const std::vector<std::string>& builtinMeshNames();
// The mesh of that name; an unknown name gives an empty mesh.
MeshData buildMesh(std::string_view name);
std::vector<MeshData> buildAllMeshes();

}  // namespace ls::platform
