#pragma once
// The debug log: an in-memory sink and observers that tests and traces read, plus, when asked, a log
// file (the windowed game's, in the player's state folder) and stderr (--verbose).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ls {

class Log {
  public:
    // Lines are cleaned (valid UTF-8, control characters escaped) before they are echoed or kept. A line
    // equal to the one before it is counted rather than kept again; the count is written out as
    // "(repeated N times)" once another line comes.
    void write(std::string_view line);
    // A line about the machine rather than the game (the window's size, the GL context): to the file
    // and the --verbose echo only, so traces and replays see the same log with or without a window.
    void writeNote(std::string_view line);
    const std::deque<std::string>& lines() const { return lines_; }
    void clear() {
        lines_.clear();
        repeats_ = 0;
    }
    bool contains(std::string_view text) const;
    // Off unless asked for: a player's terminal shows problems only, never the debug log.
    void setEchoToStderr(bool echo) { echo_ = echo; }
    // Keeps at most this many lines in memory (oldest dropped).
    void setCapacity(std::size_t lines) { capacity_ = lines; }
    void setObserver(std::function<void(std::string_view)> observer) { observer_ = std::move(observer); }

    // Appends every kept line to `path` (its folder made when missing). Once the file holds
    // `rotateBytes` it becomes `path`.1 (replacing the one before) and a fresh file begins, so the
    // log never takes more than about twice that. False with `error` set when the file cannot be
    // opened; the log then goes on without a file.
    static constexpr std::uintmax_t kRotateBytes = 1u << 20;
    bool openFile(const std::filesystem::path& path, std::string& error,
                  std::uintmax_t rotateBytes = kRotateBytes);
    void closeFile() { file_.reset(); }
    // $XDG_STATE_HOME/lanesmash/lanesmash.log (an absolute XDG_STATE_HOME only), else
    // ~/.local/state/lanesmash/lanesmash.log; empty when neither that nor HOME is set.
    static std::filesystem::path defaultFilePath();

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    void keep(std::string line);
    void writeToFile(std::string_view line);
    void stopFile(const std::string& why);

    std::deque<std::string> lines_;
    std::string last_;
    std::size_t repeats_ = 0;
    std::size_t capacity_ = 10000;
    bool echo_ = false;
    std::function<void(std::string_view)> observer_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::filesystem::path filePath_;
    std::uintmax_t fileBytes_ = 0, rotateBytes_ = kRotateBytes;
};

}  // namespace ls
