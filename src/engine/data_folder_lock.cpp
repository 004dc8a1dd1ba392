/*
 * Keeps a second copy of the game out of a data folder by holding an exclusive flock on a file
 * inside it. acquire opens the file, checks that it is a regular one and tries the lock without
 * waiting. The winner writes its process number into the file, and a loser reads that number for
 * its message. The lock lasts as long as the descriptor in fd_ stays open.
 */
#include "engine/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace ls {

DataFolderLock::~DataFolderLock() {
    release();
}

void DataFolderLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops the lock
    // Makes a repeated release, or the destructor after one, do nothing.
    fd_ = -1;
}

DataFolderLock::Result DataFolderLock::acquire(const std::filesystem::path& folder, std::string& error) {
    // flock treats two opens of one file as rivals even within a process, so keeping the old
    // descriptor would report Busy against ourselves.
    release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    // Never through a link, and never waiting on whatever else may sit at the name.
    const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDWR | flags, 0644);
    // Another account's lock file still holds: a lock needs no write permission.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | flags, 0644);
    if (fd < 0) {
        error = "cannot lock the data folder " + folder.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "cannot lock the data folder " + folder.string() + ": " + file.string() +
                " is not a regular file";
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since pread and close may overwrite errno.
        const int code = errno;
        char holder[32] = "";
        const ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        if (code != EWOULDBLOCK) {
            error = "cannot lock the data folder " + folder.string() + ": " + std::strerror(code);
            return Result::Unavailable;
        }
        // "4242\n" is trimmed to "4242"; an empty file gives no number, and the message leaves it
        // out.
        std::string_view pid(holder, got > 0 ? std::size_t(got) : 0);
        while (!pid.empty() && (pid.back() < '0' || pid.back() > '9')) pid.remove_suffix(1);
        const bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string_view::npos;
        error = "another copy of the game is using the data folder " + folder.string() +
                (digits ? " (process " + std::string(pid) + ")" : std::string()) + "; close it first";
        return Result::Busy;
    }
    // The holder's process number, for the message a second copy prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first: "99\n" written over "12345\n" would leave "99\n45\n", which fails the digits
    // check. On a read-only descriptor this fails and the lock is held without a number.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return Result::Held;
}

}  // namespace ls
