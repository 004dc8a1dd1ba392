/*
 * Writes game events and engine notices as JSON lines to standard output, a file or nowhere. Trace
 * subscribes when constructed, and its callbacks format their own fields and pass them to one
 * writer, which puts the frame number and game time in front. The stream belongs to the caller and
 * must last as long as the Trace, so the output is finished only after the Trace is gone.
 */
#include "app/trace.hpp"

#include <charconv>
#include <cstdio>
#include <iostream>

#include "engine/clean_text.hpp"
#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/course/course_events.hpp"
#include "game/progress/progress_events.hpp"
#include "game/progress/save_system.hpp"
#include "game/run/run_events.hpp"

namespace app {

// Gives the shortest text that reads back as the same double, whatever the locale: 0.1 stays
// "0.1". The longest such text is 24 characters, so 32 bytes suffice.
std::string jsonNumber(double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : "0";
}

// `out_` stays null both without an option and after a failed open, so only the return value tells
// them apart.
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

// Has something to close only when a file was chosen; with "-" or no option it returns true.
bool TraceOutput::finish() {
    std::string error;
    if (file_ && !file_->close(error)) {
        std::cerr << "lanesmash: the trace: " << ls::cleanText(error) << "\n";
        return false;
    }
    // Standard output is checked with everything else the command printed (main).
    return true;
}

// The callbacks capture `this`, so the object must stay where it was built.
Trace::Trace(ls::Engine& engine, game::GameEvents& events, std::ostream* out, bool flushEachLine)
    : engine_(&engine), out_(out), flush_(flushEachLine) {
    subscriptions_.push_back(events.on<game::StateChanged>([this](const game::StateChanged& e) {
        line("state", ",\"state\":" + ls::jsonString(game::toString(e.state)));
    }));
    subscriptions_.push_back(events.on<game::ClearBooked>([this](const game::ClearBooked& e) {
        // Counted before the line is written, and outside the writer's null check, because
        // StageReport needs the count even when nothing is traced.
        ++clears_;
        line("clear", ",\"coin\":" + std::to_string(e.coin) + ",\"gold\":" + std::to_string(e.gold) +
                          ",\"stageLv\":" + std::to_string(e.stageLv) + ",\"limit\":" +
                          std::to_string(e.limit) + ",\"highestScore\":" + std::to_string(e.highestScore) +
                          ",\"clearStage\":" + std::to_string(e.clearStage) +
                          ",\"maxCombo\":" + std::to_string(e.maxCombo));
    }));
    subscriptions_.push_back(events.on<game::MoveStateChanged>([this](const game::MoveStateChanged& e) {
        line("move", ",\"state\":" + ls::jsonString(game::toString(e.state)));
    }));
    subscriptions_.push_back(events.on<game::ContactHandled>([this](const game::ContactHandled& c) {
        // A block takes precedence over an item. A contact with neither still gets a line, with
        // just its tag, so "contact" lines come in two shapes.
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
    }));
    subscriptions_.push_back(events.on<game::SaveRequested>([this](const game::SaveRequested& e) {
        // The trace tells whether the save held, so it waits for the writer here (the window never does).
        game::SaveSystem::WaitForWrites();
        // Read only after the wait: before it, a write still under way could fail unnoticed and
        // the line would say true.
        const bool ok = game::SaveSystem::LastError().empty();
        const game::PlayerStageData& d = e.record;
        line("save", ",\"ok\":" + std::string(ok ? "true" : "false") +
                         ",\"level\":" + std::to_string(d.level) + ",\"gold\":" + std::to_string(d.gold) +
                         ",\"stageLevel\":" + std::to_string(d.stageLevel) +
                         ",\"stageLimitLevel\":" + std::to_string(d.stageLimitLevel));
    }));
    engine.log().setObserver(
        [this](std::string_view text) { line("log", ",\"text\":" + ls::jsonString(text)); });
    engine.ui().setHandlerObserver(
        [this](const std::string& name) { line("click", ",\"handler\":" + ls::jsonString(name)); });
    sceneObserver_ = engine.addSceneLoadedObserver(
        [this](ls::Scene& scene) { line("scene", ",\"name\":" + ls::jsonString(scene.name())); });
}

// The engine must still be alive here. Its observers hold `this`, so they are taken off before the
// members go.
Trace::~Trace() {
    engine_->log().setObserver(nullptr);
    engine_->ui().setHandlerObserver(nullptr);
    engine_->removeSceneLoadedObserver(sceneObserver_);
}

// `fields` must be finished JSON starting with a comma, or be empty, since it is joined straight
// on: frame 12 at 0.2 seconds gives {"frame":12,"t":0.2,"ev":"log","text":"hi"}. `event` is not
// escaped.
void Trace::line(std::string_view event, const std::string& fields) {
    if (!out_) return;
    *out_ << "{\"frame\":" << engine_->time().frameCount() << ",\"t\":" << jsonNumber(engine_->time().time())
          << ",\"ev\":\"" << event << "\"" << fields << "}\n";
    // Without this, lines may sit in the stream's buffer while someone follows the trace live.
    if (flush_) out_->flush();
}

}  // namespace app
