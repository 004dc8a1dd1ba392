// One engine frame over a course-sized scene: 400 objects with colliders and one moving body, at 60
// frames per second of game time.
#include <benchmark/benchmark.h>

#include "engine/box_collider.hpp"
#include "engine/capsule_collider.hpp"
#include "engine/engine.hpp"
#include "engine/rigidbody.hpp"

namespace {

// Builds a fixed scene once, outside the timed loop, then times one runFrame per iteration while
// the body is walked along the rows of blocks. Every twentieth block carries Spin, so a frame also
// pays for component updates and for colliders whose transforms change.
class Spin : public ls::Behaviour<Spin> {
  public:
    void update() override {
        transform().setLocalRotation(transform().localRotation() * ls::Quat::euler(0, 1, 0));
    }
};

void BM_RunFrame400Colliders(benchmark::State& state) {
    ls::Engine engine;
    engine.log().setEchoToStderr(false);
    for (int i = 0; i < 400; ++i) {
        auto& o = engine.createObject("block" + std::to_string(i));
        const int lane = i % 3 - 1, row = i / 3;
        // Rows lie 4 apart from z = 20, so the last block, 399, is in row 133, lane -1, at z =
        // 552.
        o.transform().setPosition({float(lane) * 3, 1, 20.0f + float(row) * 4});
        auto& box = o.addComponent<ls::BoxCollider>();
        box.setSize({2.8f, 2, 1});
        box.setTrigger(true);
        if (i % 20 == 0) o.addComponent<Spin>();
    }
    auto& player = engine.createObject("player");
    auto& body = player.addComponent<ls::Rigidbody>();
    player.addComponent<ls::CapsuleCollider>();
    float z = 0;
    for (auto _ : state) {
        z += 10.0f / 60.0f;
        // The wrap comes just past that last row, so a lap of about 3360 frames meets every row.
        if (z > 560) z = 0;
        body.movePosition({0, 1, z});
        engine.runFrame(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunFrame400Colliders);

}  // namespace
