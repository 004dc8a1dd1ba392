#pragma once
// The sim's trace: JSON lines of what the game did, from the game's observers. It watches; it never
// changes a rule. Without an output stream it only counts the booked clears.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace ls {
class Engine;
}
namespace app {

std::string jsonNumber(double v);

class Trace {
  public:
    Trace(ls::Engine& engine, std::ostream* out);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    int clearsBooked() const { return clears_; }

  private:
    void line(std::string_view event, const std::string& fields);

    ls::Engine* engine_;
    std::ostream* out_;
    int clears_ = 0;
    int sceneObserver_ = 0;
};

}  // namespace app
