#pragma once
// The one JSON line per stage played that the sim prints (and a replay of it prints again): after each
// engine frame, a booked clear or a game over that has not been reported yet is.
#include <cstdint>
#include <string>

namespace ls {
class Engine;
}

namespace game {
struct RunContext;
}

namespace app {

class Trace;

class StageReport {
  public:
    StageReport(ls::Engine& engine, const game::RunContext& context, const Trace& trace, int stage);
    ~StageReport();
    StageReport(const StageReport&) = delete;
    StageReport& operator=(const StageReport&) = delete;

    // After each engine frame: counts it and prints the line of a stage that ended in it.
    void frameDone();
    std::uint64_t frames() const { return frames_; }
    bool reported() const { return reported_; }
    // The line of a run that never ended.
    void printTimeout() const;

  private:
    ls::Engine* engine_;
    const game::RunContext* context_;
    const Trace* trace_;
    int stage_;
    std::uint64_t frames_ = 0;
    bool reported_ = false;
    int reportedClears_ = 0;
    bool gameOverReported_ = false;
    int sceneObserver_ = 0;
};

}  // namespace app
