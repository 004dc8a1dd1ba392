#include "app/trace.hpp"

#include <charconv>
#include <cstdio>
#include <iostream>

#include "engine/clean_text.hpp"
#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/course/player_collision.hpp"
#include "game/course/score.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/map_stage_data.hpp"
#include "game/progress/player_stat_data.hpp"
#include "game/progress/save_system.hpp"
#include "game/run/in_game_manager.hpp"
#include "game/run/player_control.hpp"

namespace app {

std::string jsonNumber(double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : "0";
}

bool TraceOutput::open(const std::optional<std::string>& where) {
    if (!where) return true;
    if (*where == "-") {
        out_ = &std::cout;
        return true;
    }
    file_ = std::make_unique<ls::OutputFile>();
    std::string error;
    if (!file_->open(*where, error)) {
        std::cerr << "lanesmash: the trace: " << ls::cleanText(error) << "\n";
        return false;
    }
    out_ = file_.get();
    return true;
}

bool TraceOutput::finish() {
    std::string error;
    if (file_ && !file_->close(error)) {
        std::cerr << "lanesmash: the trace: " << ls::cleanText(error) << "\n";
        return false;
    }
    // Standard output is checked with everything else the command printed (main).
    return true;
}

Trace::Trace(ls::Engine& engine, std::ostream* out, bool flushEachLine)
    : engine_(&engine), out_(out), flush_(flushEachLine) {
    using game::InGameManager;
    InGameManager::stateObserver = [this](game::InGameState s) {
        line("state", ",\"state\":" + ls::jsonString(game::toString(s)));
    };
    InGameManager::clearObserver = [this]() {
        ++clears_;
        auto* gm = game::GameManager::Instance();
        auto* m = InGameManager::instance;
        if (!gm || !m) return;
        line("clear", ",\"coin\":" + std::to_string(m->scoreComponent ? m->scoreComponent->Coin() : 0) +
                          ",\"gold\":" + std::to_string(gm->playerStatInfo->Gold()) +
                          ",\"stageLv\":" + std::to_string(gm->mapStageInfo->StageLv()) +
                          ",\"limit\":" + std::to_string(gm->mapStageInfo->LimitStageLv()) +
                          ",\"highestScore\":" + std::to_string(gm->highstScoreInfo) +
                          ",\"clearStage\":" + std::to_string(gm->clearStageInfo) +
                          ",\"maxCombo\":" + std::to_string(gm->maxComboInfo));
    };
    game::PlayerControl::stateObserver = [this](game::PlayerControl::MoveState s) {
        line("move", ",\"state\":" + ls::jsonString(game::toString(s)));
    };
    game::PlayerCollision::contactObserver = [this](const game::PlayerCollision::Contact& c) {
        if (c.block)
            line("contact",
                 ",\"tag\":" + ls::jsonString(c.tag) + ",\"hp\":" + std::to_string(c.hp) +
                     ",\"atk\":" + std::to_string(c.atk) + ",\"broke\":" + (c.broke ? "true" : "false") +
                     ",\"playerHp\":" + std::to_string(c.playerHp) + ",\"combo\":" + std::to_string(c.combo) +
                     ",\"score\":" + std::to_string(c.score));
        else if (c.item)
            line("item", ",\"tag\":" + ls::jsonString(c.tag) + ",\"totalPower\":" +
                             std::to_string(c.totalPower) + ",\"playerHp\":" + std::to_string(c.playerHp));
        else
            line("contact", ",\"tag\":" + ls::jsonString(c.tag));
    };
    game::SaveSystem::saveObserver = [this](const game::PlayerStageData& d) {
        // The trace tells whether the save held, so it waits for the writer here (the window never does).
        game::SaveSystem::WaitForWrites();
        const bool ok = game::SaveSystem::LastError().empty();
        line("save", ",\"ok\":" + std::string(ok ? "true" : "false") +
                         ",\"level\":" + std::to_string(d.level) + ",\"gold\":" + std::to_string(d.gold) +
                         ",\"stageLevel\":" + std::to_string(d.stageLevel) +
                         ",\"stageLimitLevel\":" + std::to_string(d.stageLimitLevel));
    };
    engine.log().setObserver(
        [this](std::string_view text) { line("log", ",\"text\":" + ls::jsonString(text)); });
    engine.ui().setHandlerObserver(
        [this](const std::string& name) { line("click", ",\"handler\":" + ls::jsonString(name)); });
    sceneObserver_ = engine.addSceneLoadedObserver(
        [this](ls::Scene& scene) { line("scene", ",\"name\":" + ls::jsonString(scene.name())); });
}

Trace::~Trace() {
    game::InGameManager::stateObserver = nullptr;
    game::InGameManager::clearObserver = nullptr;
    game::PlayerControl::stateObserver = nullptr;
    game::PlayerCollision::contactObserver = nullptr;
    game::SaveSystem::saveObserver = nullptr;
    engine_->log().setObserver(nullptr);
    engine_->ui().setHandlerObserver(nullptr);
    engine_->removeSceneLoadedObserver(sceneObserver_);
}

void Trace::line(std::string_view event, const std::string& fields) {
    if (!out_) return;
    *out_ << "{\"frame\":" << engine_->time().frameCount() << ",\"t\":" << jsonNumber(engine_->time().time())
          << ",\"ev\":\"" << event << "\"" << fields << "}\n";
    if (flush_) out_->flush();
}

}  // namespace app
