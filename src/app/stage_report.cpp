/*
 * Turns finished stages into JSON lines on standard output. After an engine frame it compares the
 * trace's count of booked clears and the run's state with what it has already reported, and prints
 * when either is new. The trace must therefore be listening to the same game's events, and both it
 * and the engine must outlive the report.
 */
#include "app/stage_report.hpp"

#include <iostream>
#include <sstream>

#include "app/trace.hpp"
#include "engine/engine.hpp"
#include "game/context/run_context.hpp"
#include "game/course/score.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/run/in_game_manager.hpp"

namespace app {

namespace {

// The one JSON line of a finished stage.
std::string summary(const game::GameManager* gm, int stage, int level, const char* result,
                    const game::Score* score, ls::Engine& engine, std::uint64_t frames) {
    // `result` goes in unescaped, so it has to be a plain word. Without a score or records, their
    // figures read 0.
    std::ostringstream s;
    s << "{\"stage\":" << stage << ",\"level\":" << level << ",\"result\":\"" << result << "\""
      << ",\"score\":" << (score ? score->ScorePoint() : 0)
      << ",\"maxCombo\":" << (score ? score->MaxCombo() : 0) << ",\"coin\":" << (score ? score->Coin() : 0)
      << ",\"gold\":" << (gm ? gm->playerStatInfo->Gold() : 0)
      << ",\"limit\":" << (gm ? gm->mapStageInfo->LimitStageLv() : 0) << ",\"frames\":" << frames
      << ",\"gameSeconds\":" << jsonNumber(engine.time().time()) << "}";
    return s.str();
}

}  // namespace

StageReport::StageReport(ls::Engine& engine, const game::RunContext& context, const Trace& trace, int stage)
    : engine_(&engine), context_(&context), trace_(&trace), stage_(stage) {
    // Every booked clear and every game over is one stage played (a run may play several with the
    // next-stage button).
    sceneObserver_ = engine.addSceneLoadedObserver([this](ls::Scene&) { gameOverReported_ = false; });
}

StageReport::~StageReport() {
    engine_->removeSceneLoadedObserver(sceneObserver_);
}

void StageReport::frameDone() {
    ++frames_;
    auto* m = context_->run;
    if (!m) return;
    // With 1 clear reported and 2 booked, 2 > 1 prints a line; catching up to the count keeps the
    // next frame silent.
    bool clear = trace_->clearsBooked() > reportedClears_;
    bool over = !gameOverReported_ && m->GameState() == game::InGameState::GameOver;
    if (!clear && !over) return;
    if (clear) reportedClears_ = trace_->clearsBooked();
    // The state can stay at game over for many frames; this holds back repeats until another scene
    // loads.
    if (over) gameOverReported_ = true;
    auto* gm = context_->records;
    int stage = gm ? gm->mapStageInfo->StageLv() : stage_;
    int level = gm ? gm->playerStatInfo->CurLevel() : 0;
    std::cout << summary(gm, stage, level, over ? "gameover" : "clear", m->scoreComponent, *engine_, frames_)
              << "\n";
    reported_ = true;
}

// Leaves `reported_` alone, so a timeout doesn't count as a finished stage.
void StageReport::printTimeout() const {
    std::cout << summary(context_->records, stage_, 0, "timeout", nullptr, *engine_, frames_) << "\n";
}

}  // namespace app
