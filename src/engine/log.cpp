#include "engine/log.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/clean_text.hpp"
#include "engine/persistent_data.hpp"

namespace ls {

namespace {
// The log file, opened the way every output is (never waiting on a FIFO), and only a regular file.
std::FILE* openLogFile(const std::filesystem::path& path, PersistentData::OpenMode mode, std::string& error) {
    const int fd = PersistentData::openForWriting(path, mode, true, error);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        ::close(fd);
    }
    return f;
}
}  // namespace

void Log::write(std::string_view line) {
    std::string text = cleanText(line);
    if (observer_) observer_(text);
    if (!lines_.empty() && text == last_) {
        ++repeats_;
        return;
    }
    if (repeats_ > 0) keep("(repeated " + std::to_string(repeats_) + " times)");
    repeats_ = 0;
    last_ = text;
    keep(std::move(text));
}

void Log::writeNote(std::string_view line) {
    const std::string text = cleanText(line);
    if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
    if (file_) writeToFile(text);
}

void Log::keep(std::string line) {
    if (echo_) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    if (file_) writeToFile(line);
    // A deque drops its front in constant time, so a full sink costs no more per line than an empty one.
    while (!lines_.empty() && lines_.size() >= capacity_) lines_.pop_front();
    lines_.push_back(std::move(line));
}

bool Log::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

bool Log::openFile(const std::filesystem::path& path, std::string& error, std::uintmax_t rotateBytes) {
    file_.reset();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::FILE* f = openLogFile(path, PersistentData::OpenMode::Append, error);
    if (!f) {
        error = "the log is off: " + cleanText(error);
        return false;
    }
    // Line-buffered: the last lines before a crash are the ones worth reading.
    std::setvbuf(f, nullptr, _IOLBF, 0);
    file_.reset(f);
    filePath_ = path;
    rotateBytes_ = rotateBytes;
    const auto size = std::filesystem::file_size(path, ec);
    fileBytes_ = ec ? 0 : size;
    // Each run starts with its date, so runs appended to one file stay apart.
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    if (std::tm local{}; localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    writeToFile(std::string("--- started ") + stamp);
    return true;
}

void Log::writeToFile(std::string_view line) {
    if (fileBytes_ >= rotateBytes_) {
        file_.reset();
        std::error_code ec;
        std::filesystem::path old = filePath_;
        old += ".1";
        std::filesystem::rename(filePath_, old, ec);
        // A file that cannot be rotated is cut short instead: the log must not grow without end.
        std::string error;
        std::FILE* f = openLogFile(filePath_, PersistentData::OpenMode::Truncate, error);
        if (!f) return stopFile(error);
        std::setvbuf(f, nullptr, _IOLBF, 0);
        file_.reset(f);
        fileBytes_ = 0;
    }
    errno = 0;
    if (std::fprintf(file_.get(), "%.*s\n", int(line.size()), line.data()) < 0 || std::ferror(file_.get()))
        return stopFile("cannot write " + filePath_.string() + ": " +
                        (errno != 0 ? std::strerror(errno) : "write error"));
    fileBytes_ += line.size() + 1;
}

void Log::stopFile(const std::string& why) {
    // Said once on the terminal: the player's debug log has stopped, and why (a full disk, mostly).
    file_.reset();
    std::fprintf(stderr, "lanesmash: the log is off: %s\n", cleanText(why).c_str());
}

std::filesystem::path Log::defaultFilePath() {
    // The XDG rules: an empty or relative XDG_STATE_HOME counts as unset.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "lanesmash" / "lanesmash.log";
    if (const auto home = PersistentData::homeDirectory(); !home.empty())
        return home / ".local" / "state" / "lanesmash" / "lanesmash.log";
    return {};
}

}  // namespace ls
