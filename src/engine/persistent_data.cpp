#include "engine/persistent_data.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace ls {

namespace {

std::optional<std::filesystem::path>& directoryOverride() {
    static std::optional<std::filesystem::path> value;
    return value;
}

std::optional<std::size_t>& writeBudget() {
    static std::optional<std::size_t> value;
    return value;
}

bool& durableWrites() {
    static bool value = true;
    return value;
}

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string describeErrno(const std::string& what, const std::filesystem::path& path, int code) {
    return what + " " + path.string() + ": " + std::strerror(code);
}

// Closes on scope exit unless released; keeps the failure paths short.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    void release() { fd_ = -1; }
    // Closing can report a late write error (NFS, quotas), so the write path checks it.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes, int& code) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (auto& budget = writeBudget()) {
            if (*budget == 0) {
                code = EIO;
                return false;
            }
            chunk = std::min(chunk, *budget);
        }
        ssize_t written = ::write(fd, bytes.data() + done, chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            code = errno;
            return false;
        }
        done += static_cast<std::size_t>(written);
        if (auto& budget = writeBudget()) *budget -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string temporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".tmp.";
}

}  // namespace

std::filesystem::path PersistentData::directory() {
    if (const auto& path = directoryOverride()) return *path;
    if (const char* dir = nonEmptyEnv("LANESMASH_DATA_DIR")) return dir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "lanesmash";
    }
    std::filesystem::path home = homeDirectory();
    return (home.empty() ? std::filesystem::path(".") : home) / ".local" / "share" / "lanesmash";
}

std::filesystem::path PersistentData::homeDirectory() {
    if (const char* home = nonEmptyEnv("HOME")) return home;
    return accountHome();
}

std::filesystem::path PersistentData::accountHome() {
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return {};
}

void PersistentData::setDirectoryOverride(std::optional<std::filesystem::path> path) {
    directoryOverride() = std::move(path);
}

void PersistentData::failWritesAfterBytesForTesting(std::optional<std::size_t> bytes) {
    writeBudget() = bytes;
}

std::function<void()>& beforeEachWrite() {
    static std::function<void()> hook;
    return hook;
}

void PersistentData::beforeEachWriteForTesting(std::function<void()> hook) {
    beforeEachWrite() = std::move(hook);
}

bool PersistentData::exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::filesystem::path PersistentData::resolveLinks(const std::filesystem::path& path) {
    // A bounded walk: a loop of links ends at the kernel's own limit instead of spinning.
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) break;
        std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

bool PersistentData::writeAtomically(const std::filesystem::path& linkOrFile,
                                     std::span<const std::uint8_t> bytes, std::string& error) {
    if (beforeEachWrite()) beforeEachWrite()();
    // A link stays a link: the new bytes replace the file it points to, next to that file.
    const std::filesystem::path path = resolveLinks(linkOrFile);
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "cannot write " + path.string() + ": no folder " + dir.string();
        return false;
    }
    // Only a regular file is replaced: a rename over a device node or a FIFO would destroy it, and a link
    // still left after the walk is a loop.
    if (struct stat info{}; ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = "cannot write " + linkOrFile.string() +
                (path != linkOrFile ? " (a link to " + path.string() + ")" : std::string()) +
                (S_ISLNK(info.st_mode) ? ": too many levels of symbolic links" : ": not a regular file");
        return false;
    }

    // The temporary file must sit in the target's directory: rename is atomic only within one file system.
    std::string pattern = (dir / (temporaryPrefix(path) + "XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = describeErrno("cannot create a temporary file next to", path, errno);
        return false;
    }
    FileDescriptor file(fd);
    const std::filesystem::path temp = pattern;
    auto abandon = [&](const std::string& message) {
        if (file.get() >= 0) file.close();
        std::filesystem::remove(temp, ec);
        error = message;
        return false;
    };

    int code = 0;
    if (!writeAll(file.get(), bytes, code)) return abandon(describeErrno("cannot write", temp, code));
    if (durableWrites() && ::fsync(file.get()) != 0)
        return abandon(describeErrno("cannot flush", temp, errno));
    if (file.close() != 0) return abandon(describeErrno("cannot close", temp, errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return abandon(describeErrno("cannot replace", path, errno));
    }

    // Without this the rename itself may be lost on power failure. Some file systems cannot sync a
    // directory (EINVAL); the file is in place then, which is as good as it gets there.
    if (!durableWrites()) return true;
    FileDescriptor directoryFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directoryFd.get() >= 0 && ::fsync(directoryFd.get()) != 0 && errno != EINVAL) {
        error = describeErrno("file written but cannot sync directory", dir, errno);
        return false;
    }
    return true;
}

bool PersistentData::writeAtomically(const std::filesystem::path& path, std::string_view text,
                                     std::string& error) {
    return writeAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                           error);
}

void PersistentData::setDurableWrites(bool durable) {
    durableWrites() = durable;
}

int PersistentData::openForWriting(const std::filesystem::path& path, OpenMode mode, bool regularOnly,
                                   std::string& error) {
    // No O_TRUNC here: a FIFO or a device must not be touched before its type is known.
    const int flags =
        O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (mode == OpenMode::Append ? O_APPEND : 0);
    FileDescriptor file(::open(path.c_str(), flags, 0644));
    if (file.get() < 0) {
        // ENXIO: a FIFO nobody reads; it would have blocked a plain open for ever.
        error = errno == ENXIO ? "cannot write " + path.string() + ": a FIFO with no reader"
                               : describeErrno("cannot write", path, errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        error = describeErrno("cannot inspect", path, errno);
        return -1;
    }
    const bool regular = S_ISREG(info.st_mode);
    if (!regular && (regularOnly || !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)))) {
        error = "cannot write " + path.string() + ": not a regular file";
        return -1;
    }
    if (regular && mode == OpenMode::Truncate && ::ftruncate(file.get(), 0) != 0) {
        error = describeErrno("cannot write", path, errno);
        return -1;
    }
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        error = describeErrno("cannot write", path, errno);
        return -1;
    }
    const int fd = file.get();
    file.release();
    return fd;
}

std::optional<std::filesystem::path> PersistentData::moveAside(const std::filesystem::path& path,
                                                               std::string_view tag, std::string& error) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    if (std::tm local{}; localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + "." + std::string(tag) + "-" + stamp;
    // Only this copy of the game works in the folder (its lock), so a name found free stays free.
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (exists(candidate)) continue;
        if (::rename(path.c_str(), candidate.c_str()) != 0) {
            error = describeErrno("cannot move aside", path, errno);
            return std::nullopt;
        }
        return candidate;
    }
    error = "cannot move aside " + path.string() + ": every name for it is taken";
    return std::nullopt;
}

void PersistentData::removeStaleTemporaries(const std::filesystem::path& path) {
    const std::filesystem::path target = resolveLinks(path);
    const std::string prefix = temporaryPrefix(target);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // mkstemp's six characters after the prefix: nothing else is ever removed.
        bool ours = name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
                    std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                                [](unsigned char c) { return std::isalnum(c); });
        // A write in progress in another running copy of the game lasts milliseconds; a temporary a
        // minute old was left by a writer that died.
        std::error_code removeError;
        const auto written = entry.last_write_time(removeError);
        const bool old =
            !removeError && std::filesystem::file_time_type::clock::now() - written > kStaleAfter;
        if (ours && old && entry.is_regular_file(removeError))
            std::filesystem::remove(entry.path(), removeError);
    }
}

std::optional<std::vector<std::uint8_t>> PersistentData::readFile(const std::filesystem::path& path,
                                                                  std::size_t maxBytes, std::string& error) {
    // Non-blocking, so a FIFO or a device at the path cannot stall the open; the type check below turns
    // them away before any read.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        error = describeErrno(errno == ENOENT ? "missing file" : "cannot open", path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        error = describeErrno("cannot inspect", path, errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path.string() + " is not a regular file";
        return std::nullopt;
    }
    auto tooLarge = [&] {
        error = path.string() + " is too large (over " + std::to_string(maxBytes) + " bytes)";
        return std::nullopt;
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();

    // Read to the end rather than trusting the size: the file may have changed since fstat. One byte past
    // the limit is enough to tell that it is too large.
    const std::size_t cap = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    std::vector<std::uint8_t> bytes(std::min(static_cast<std::size_t>(info.st_size) + 1, cap));
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes) return tooLarge();
            bytes.resize(std::min(std::max<std::size_t>(bytes.size() * 2, 64), cap));
        }
        ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = describeErrno("cannot read", path, errno);
            return std::nullopt;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (done > maxBytes) return tooLarge();
    bytes.resize(done);
    return bytes;
}

}  // namespace ls
