#pragma once
// The debug log: stderr (unless muted) plus an in-memory sink and observers that tests and traces read.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace ls {

class Log {
  public:
    // Lines are cleaned (valid UTF-8, control characters escaped) before they are echoed or kept. A line
    // equal to the one before it is counted rather than kept again; the count is written out as
    // "(repeated N times)" once another line comes.
    void write(std::string_view line);
    const std::deque<std::string>& lines() const { return lines_; }
    void clear() {
        lines_.clear();
        repeats_ = 0;
    }
    bool contains(std::string_view text) const;
    void setEchoToStderr(bool echo) { echo_ = echo; }
    // Keeps at most this many lines in memory (oldest dropped).
    void setCapacity(std::size_t lines) { capacity_ = lines; }
    void setObserver(std::function<void(std::string_view)> observer) { observer_ = std::move(observer); }

  private:
    void keep(std::string line);

    std::deque<std::string> lines_;
    std::string last_;
    std::size_t repeats_ = 0;
    std::size_t capacity_ = 10000;
    bool echo_ = true;
    std::function<void(std::string_view)> observer_;
};

}  // namespace ls
