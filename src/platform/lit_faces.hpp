#pragma once
// The opaque meshes without windows, placed and lit on the CPU and drawn as one list. A software
// rasteriser's cost on the thread that draws is per corner and per triangle it is sent, however the
// meshes are instanced: this list carries only the triangles that can show a pixel, those turned
// toward the camera that cover a pixel's centre on screen (far blocks' bevels and corners mostly
// cover none).
#include <vector>

#include "platform/gl_math.hpp"
#include "platform/meshes.hpp"

namespace ls::platform {

// A corner as drawn: placed in the world, lit and fogged already (`fog`: how far its colour goes
// toward the fog's, 0 to 1; the GL interpolates it across the face).
struct LitCorner {
    Vec3 position;
    Color color;
    float fog = 0;
};

// What lights a face: the frame's environment with the sun's direction normalised.
struct FaceLight {
    Vec3 sunDirection;
    Color sunColor, skyAmbient, groundAmbient;
};

// Where the triangles are seen from: the camera's position, its clip matrix, the viewport's size
// in pixels and the fog (ls::Environment's: exp2 beyond `fogStart`; density 0, none).
struct FaceView {
    Vec3 viewer;
    Mat4 viewProj;
    float width = 1, height = 1;
    float fogStart = 0, fogDensity = 0;
};

// The fog at `distance` from the viewer: 1 - exp(-((distance - start) * density)^2) beyond start.
float fogAt(float distance, float start, float density);

// A mesh's triangle list and each triangle's plane in the mesh's own space (xyz: its outward normal
// by the right-hand rule, any length; w: that normal's product with its first corner), which lets a
// placed instance drop the triangles turned away from the viewer before placing their corners.
struct FaceMesh {
    std::vector<MeshVertex> triangles;
    std::vector<Vec4> planes;
    FaceMesh() = default;
    explicit FaceMesh(std::vector<MeshVertex> triangleList);
};

// Appends the triangles of `mesh` placed by `model` (column-major, affine) and lit with `normal` (the
// model's normal matrix, columns: its cofactors, turned over when the model mirrors), three corners
// each, leaving out those the GL would draw no pixel of: turned away from the viewer
// (counter-clockwise on screen, which its back-face culling drops) or, wholly in front of the camera,
// with no pixel centre inside their bounds on screen. A triangle on the edge of either test is kept,
// for the GL to decide.
void appendFacingTriangles(const FaceMesh& mesh, const float model[16], const float normal[9], Color color,
                           float emission, const FaceLight& light, const FaceView& view,
                           std::vector<LitCorner>& out);

}  // namespace ls::platform
