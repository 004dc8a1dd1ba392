// A whole 25-wall run, headless at 60 frames per second: from the start to the finish line, steered
// by a bot that swipes toward the weak block of the next wall with touches as a finger makes them,
// at a finger's times.
// Reports game seconds per CPU second and CPU time per frame (boot excluded; the frame time prints
// with its own unit, microseconds on any machine of today).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/gesture.hpp"
#include "engine/persistent_data.hpp"
#include "game/context/run_context.hpp"
#include "game/course/object_manager.hpp"
#include "game/course/wall.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"
#include "game/scenes/game_session.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

class SwipeBot {
  public:
    SwipeBot(ls::Engine& e, const game::RunContext& context) : engine_(e), context_(context) {}

    // Called before each frame: a finger's swipe of 0.15 s toward the wanted lane, then a short wait.
    void beforeFrame() {
        if (!finger_.done()) {
            finger_.advance(engine_.input(), kFrame);
            return;
        }
        if (cooldown_ > 0) {
            --cooldown_;
            return;
        }
        auto* m = context_.run;
        if (!m || !m->playerCtrlComponent) return;
        const game::PlayerControl& control = *m->playerCtrlComponent;
        if (control.State() != game::PlayerControl::MoveState::Run) return;
        const ls::Vec3 p = m->player->transform().position();
        const int want = targetLane(p.z);
        const int lane = int(std::lround(p.x / 3));
        if (want == lane) return;
        const float direction = want > lane ? 1.0f : -1.0f;
        finger_ = ls::Gesture(0, {360, 640}, {360 + direction * 200, 640}, 0.15);
        finger_.advance(engine_.input(), kFrame);
        cooldown_ = 4;
        ++swipes;
    }
    int swipes = 0;

  private:
    // The lane of the next wall's weak block (right = +1).
    int targetLane(float z) const {
        ls::GameObject* next = nullptr;
        auto* m = context_.run;
        if (!m || !m->objGenerateComponent) return 0;
        // The course generator's list holds only walls still standing.
        for (ls::GameObject* w : m->objGenerateComponent->wallList) {
            const float wz = w->transform().position().z;
            if (wz > z + 1 && (!next || wz < next->transform().position().z)) next = w;
        }
        if (!next) return 0;
        const auto* wall = next->getComponent<game::Wall>();
        return wall ? 1 - int(wall->weak) : 0;
    }
    ls::Engine& engine_;
    const game::RunContext& context_;
    ls::Gesture finger_;
    int cooldown_ = 0;
};

void BM_Run25Walls(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "lanesmash-run-bench";
    ls::PersistentData::setDirectoryOverride(dir);
    double gameSeconds = 0, frames = 0, walls = 0;
    bool reached = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        game::RunContext context;  // outlives the engine
        auto engine = std::make_unique<ls::Engine>();
        engine->log().setEchoToStderr(false);
        engine->input().setDpi(320);
        engine->input().setScreenSize({720, 1280});
        game::SessionOptions options;
        options.stage = 181;
        options.level = 120;
        options.tutorial = false;
        options.seed = std::uint64_t(state.iterations()) + 1;
        game::bootIntoGameScene(*engine, context, options);
        engine->runFrame(kFrame);
        SwipeBot bot(*engine, context);
        auto* m = context.run;
        state.ResumeTiming();

        m->SetGameState(game::InGameState::Start);
        const double t0 = engine->time().time();
        int n = 0;
        while (m->GameState() == game::InGameState::Start && n < 60 * 120) {
            bot.beforeFrame();
            engine->runFrame(kFrame);
            ++n;
        }

        state.PauseTiming();
        reached = reached && m->GameState() == game::InGameState::Bonus;
        gameSeconds += engine->time().time() - t0;
        frames += n;
        walls += 25;
        engine.reset();
        state.ResumeTiming();
    }
    ls::PersistentData::setDirectoryOverride(std::nullopt);
    std::filesystem::remove_all(dir);
    // Rates are taken over the benchmark's CPU time.
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["cpu_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["reached_finish"] = reached ? 1 : 0;
    (void)walls;
}
BENCHMARK(BM_Run25Walls)->Unit(benchmark::kMillisecond);

}  // namespace
