#pragma once
// The sim's trace: JSON lines of what the game did, heard on the game's event stream and the engine's
// observers. It watches; it never changes a rule. Without an output stream it only counts the booked clears.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output_file.hpp"
#include "game/events/game_events.hpp"

namespace ls {
class Engine;
}
namespace app {

std::string jsonNumber(double v);

// Where a --trace option sends the lines: "-" is standard output, anything else a file made anew (read
// while it grows, so written in place rather than renamed at the end).
class TraceOutput {
  public:
    // False, with the reason printed, when the file cannot be written; no option is no output.
    bool open(const std::optional<std::string>& where);
    std::ostream* stream() const { return out_; }
    // Flushes and closes; false, with the reason printed, when any line did not get out (a full disk,
    // /dev/full): the failed file is removed.
    bool finish();

  private:
    std::unique_ptr<ls::OutputFile> file_;
    std::ostream* out_ = nullptr;
};

class Trace {
  public:
    // `flushEachLine` for a trace read while the game runs (a window session).
    Trace(ls::Engine& engine, game::GameEvents& events, std::ostream* out, bool flushEachLine = false);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    int clearsBooked() const { return clears_; }

  private:
    void line(std::string_view event, const std::string& fields);

    ls::Engine* engine_;
    std::ostream* out_;
    bool flush_ = false;
    int clears_ = 0;
    int sceneObserver_ = 0;
    std::vector<game::Subscription> subscriptions_;
};

}  // namespace app
