#pragma once
// The debug log: stderr (unless muted) plus an in-memory sink and observers that tests and traces read.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

class Log {
  public:
    void write(std::string_view line);
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    bool contains(std::string_view text) const;
    void setEchoToStderr(bool echo) { echo_ = echo; }
    // Keeps at most this many lines in memory (oldest dropped).
    void setCapacity(std::size_t lines) { capacity_ = lines; }
    void setObserver(std::function<void(std::string_view)> observer) { observer_ = std::move(observer); }

  private:
    std::vector<std::string> lines_;
    std::size_t capacity_ = 10000;
    bool echo_ = true;
    std::function<void(std::string_view)> observer_;
};

}  // namespace ls
