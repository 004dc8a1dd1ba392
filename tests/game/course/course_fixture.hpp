#pragma once
// Shared helpers of the course and run scenario tests: a harness in the game scene with the run
// started, and shortcuts to the scene's main components.
#include <algorithm>
#include <vector>

#include "engine/engine.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/score.hpp"
#include "game/run/charactor_stats.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "support/game_harness.hpp"

namespace test {

inline HarnessOptions onStage(int stage, std::uint64_t seed = 1) {
    HarnessOptions o;
    o.stage = stage;
    o.seed = seed;
    return o;
}

struct RunFixture {
    explicit RunFixture(const HarnessOptions& options = {}) : h(options) { h.step(2); }

    game::InGameManager& manager() { return h.manager(); }
    game::PlayerControl& control() { return *manager().player->getComponent<game::PlayerControl>(); }
    game::CharactorStats& stats() { return *manager().player->getComponent<game::CharactorStats>(); }
    game::Score& score() { return *manager().scoreComponent; }
    game::ObjectManager& course() { return *manager().objectManager->getComponent<game::ObjectManager>(); }
    ls::Transform& player() { return manager().player->transform(); }

    void start() {
        manager().SetGameState(game::InGameState::Start);
        h.step(1);
    }
    // Takes every item off the track, so a scenario meets only what it places itself.
    void clearItems() {
        for (const char* tag : {"PowerItem", "HpItem", "BigItem"})
            for (ls::GameObject* o : h.engine.findAllWithTag(tag)) h.engine.destroy(*o);
        h.step(1);
    }
    std::vector<ls::GameObject*> walls() {
        auto all = h.engine.findAllWithTag("Wall");
        std::sort(all.begin(), all.end(),
                  [](auto* a, auto* b) { return a->transform().position().z < b->transform().position().z; });
        return all;
    }
    // A copy of item template `kind` (0 power, 1 heal, 2 big) at `at`.
    ls::GameObject& placeItem(int kind, ls::Vec3 at) {
        return h.engine.instantiate(*course().itemPrefab[std::size_t(kind)], at, ls::Quat::identity());
    }
    bool stepUntilState(game::PlayerControl::MoveState s, int maxFrames = 60 * 60) {
        return h.stepUntil([&] { return control().State() == s; }, maxFrames);
    }

    GameHarness h;
};

}  // namespace test
