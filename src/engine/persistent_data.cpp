#include "engine/persistent_data.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

}  // namespace

std::filesystem::path PersistentData::directory() {
    if (const auto& path = directoryOverride()) return *path;
    if (const char* dir = nonEmptyEnv("LANESMASH_DATA_DIR")) return dir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "lanesmash";
    }
    const char* home = nonEmptyEnv("HOME");
    if (home == nullptr) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            home = entry->pw_dir;
        }
    }
    std::filesystem::path base = home != nullptr ? std::filesystem::path(home) : std::filesystem::path(".");
    return base / ".local" / "share" / "lanesmash";
}

void PersistentData::setDirectoryOverride(std::optional<std::filesystem::path> path) {
    directoryOverride() = std::move(path);
}

void PersistentData::failWritesAfterBytesForTesting(std::optional<std::size_t> bytes) {
    writeBudget() = bytes;
}

bool PersistentData::exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool PersistentData::writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                     std::string& error) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create directory " + dir.string() + ": " + ec.message();
        return false;
    }

    // The temporary file must sit in the target's directory: rename is atomic only within one file system.
    std::string pattern = (dir / ("." + path.filename().string() + ".tmp.XXXXXX")).string();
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
    if (::fsync(file.get()) != 0) return abandon(describeErrno("cannot flush", temp, errno));
    if (file.close() != 0) return abandon(describeErrno("cannot close", temp, errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return abandon(describeErrno("cannot replace", path, errno));
    }

    // Without this the rename itself may be lost on power failure. Some file systems cannot sync a
    // directory (EINVAL); the file is in place then, which is as good as it gets there.
    FileDescriptor directoryFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directoryFd.get() >= 0 && ::fsync(directoryFd.get()) != 0 && errno != EINVAL) {
        error = describeErrno("file written but cannot sync directory", dir, errno);
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> PersistentData::readFile(const std::filesystem::path& path,
                                                                  std::size_t maxBytes, std::string& error) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
        error = "not a regular file: " + path.string();
        return std::nullopt;
    }
    auto tooLarge = [&] {
        error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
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
