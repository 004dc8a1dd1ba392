/*
 * Collects stream output in a memory buffer and passes it to a file descriptor when the buffer
 * fills, on a flush or on close. The first errno that stops a write is kept in the buffer, and
 * close() turns it into the caller's message. open() notes the file's device and inode, which
 * removal later compares with whatever stands at the path.
 */
#include "engine/output_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/persistent_data.hpp"

namespace ls {

bool OutputFile::Buffer::drain() {
    const char* at = pbase();
    while (at < pptr() && firstError == 0) {
        const ssize_t written = ::write(fd, at, std::size_t(pptr() - at));
        if (written < 0) {
            if (errno == EINTR) continue;
            firstError = errno;
        } else {
            // A write may take only part: of 65536 bytes it may accept 40000, and the next round
            // offers the other 25536.
            at += written;
        }
    }
    // Emptied after a failure too, so overflow() has room again; firstError keeps later drains
    // from writing.
    setp(bytes.data(), bytes.data() + bytes.size());
    return firstError == 0;
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
    if (fd < 0 || !drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

OutputFile::OutputFile() : std::ostream(nullptr) {
    // The base is built before buffer_, so it starts with none; rdbuf() also clears the badbit
    // this caused.
    rdbuf(&buffer_);
}

OutputFile::~OutputFile() {
    std::string ignored;
    close(ignored);
}

bool OutputFile::open(const std::filesystem::path& path, std::string& error) {
    close(error);
    error.clear();
    const int fd = PersistentData::openForWriting(path, PersistentData::OpenMode::Truncate, false, error);
    if (fd < 0) {
        setstate(std::ios::badbit);
        return false;
    }
    struct stat info {};
    ::fstat(fd, &info);
    regular_ = S_ISREG(info.st_mode);
    device_ = info.st_dev;
    inode_ = info.st_ino;
    path_ = path;
    buffer_.fd = fd;
    buffer_.firstError = 0;
    clear();
    return true;
}

bool OutputFile::close(std::string& error) {
    if (buffer_.fd < 0) return true;
    buffer_.drain();
    int code = buffer_.firstError;
    if (::close(buffer_.fd) != 0 && code == 0) code = errno;
    // A second close() then returns true at once.
    buffer_.fd = -1;
    if (code == 0) return true;
    setstate(std::ios::badbit);
    error = "cannot write " + path_.string() + ": " + std::strerror(code);
    removeOwnFile();
    return false;
}

void OutputFile::discard() {
    if (buffer_.fd < 0) return;
    ::close(buffer_.fd);
    buffer_.fd = -1;
    removeOwnFile();
}

void OutputFile::removeOwnFile() const {
    // Only the file this object made: never a device, nor a file put at the name since.
    struct stat now {};
    if (regular_ && ::lstat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_)
        ::unlink(path_.c_str());
}

}  // namespace ls
