// The CPU side of the opaque list: a late stage's frame of blocks, items and the runner placed, lit
// and culled (the renderer does this each frame before it draws).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/camera.hpp"
#include "platform/lit_faces.hpp"
#include "platform/meshes.hpp"

namespace {

using namespace ls;
using namespace ls::platform;

// Each Placed pairs a shared mesh with its own model and normal matrices. The scene is placed
// once, before timing; each iteration then runs the whole list through appendFacingTriangles into
// one reused corner list. Placed only points at its mesh, so the meshes must outlive the list,
// which the static ones do.
struct Placed {
    const FaceMesh* mesh;
    Mat4 model;
    float normal[9];
};

void BM_LitFacesOfALateStageFrame(benchmark::State& state) {
    static const FaceMesh block{buildMesh("block").vertices}, power{buildMesh("itemPower").vertices},
        head{buildMesh("head").vertices}, leg{buildMesh("leg").vertices}, floor{buildMesh("floor").vertices};
    std::vector<Placed> placed;
    auto add = [&](const FaceMesh& mesh, Vec3 at, Quat q, Vec3 scale) {
        Placed p{&mesh, Mat4::trs(at, q, scale), {}};
        const Vec3 c0{p.model.m[0], p.model.m[1], p.model.m[2]}, c1{p.model.m[4], p.model.m[5], p.model.m[6]},
            c2{p.model.m[8], p.model.m[9], p.model.m[10]};
        // Cross products of the model's columns give its inverse transpose times the determinant,
        // so normals stay perpendicular under uneven scale without a matrix inverse. The floor's
        // scale {7, 1, 240} gives columns (240, 0, 0), (0, 1680, 0) and (0, 0, 7): the directions
        // are right but the lengths are not 1.
        const Vec3 n[3] = {cross(c1, c2), cross(c2, c0), cross(c0, c1)};
        for (int i = 0; i < 3; ++i) {
            p.normal[i * 3] = n[i].x;
            p.normal[i * 3 + 1] = n[i].y;
            p.normal[i * 3 + 2] = n[i].z;
        }
        placed.push_back(p);
    };
    // 21 walls of three blocks, 8 apart, a few items between them, the runner and the road.
    for (int w = 0; w < 21; ++w)
        for (int lane = -1; lane <= 1; ++lane)
            add(block, {2.0f * float(lane), 1, 10 + 8.0f * float(w)}, {}, {2, 2, 2});
    // Items stand at z = 14, 30, 46 and 62, each midway between two walls, such as those at 10 and
    // 18.
    for (int i = 0; i < 4; ++i)
        add(power, {2.0f * float(i % 3 - 1), 1, 14 + 16.0f * float(i)}, Quat::angleAxis(30, Vec3::up()),
            {1, 1, 1});
    add(head, {0, 1.5f, 0}, {}, {1, 1, 1});
    add(leg, {-0.2f, 0.9f, 0}, Quat::angleAxis(20, Vec3::right()), {1, 1, 1});
    add(leg, {0.2f, 0.9f, 0}, Quat::angleAxis(-20, Vec3::right()), {1, 1, 1});
    add(floor, {0, 0, 100}, {}, {7, 1, 240});
    Camera cam;
    const FaceView view{cam.position, cam.viewProjection(16.0f / 9.0f), 1280, 720};
    const FaceLight light{
        Vec3{-0.45f, 0.8f, -0.55f}.normalized(), {1, 1, 1}, {0.5f, 0.5f, 0.6f}, {0.3f, 0.3f, 0.3f}};
    std::vector<LitCorner> out;
    size_t sent = 0, given = 0;
    for (auto _ : state) {
        // clear() keeps the capacity, so once the list has grown, later iterations measure the
        // lighting and culling rather than allocation.
        out.clear();
        given = 0;
        for (const Placed& p : placed) {
            appendFacingTriangles(*p.mesh, p.model.m, p.normal, {0.9f, 0.9f, 0.9f, 1}, 0, light, view, out);
            // Three indices make one triangle. The count restarts each iteration, so both counters
            // describe a single frame, not the sum over the run.
            given += p.mesh->triangles.size() / 3;
        }
        sent = out.size() / 3;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["triangles"] = double(given);
    state.counters["sent"] = double(sent);
}
BENCHMARK(BM_LitFacesOfALateStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
