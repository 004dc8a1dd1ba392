#pragma once
// A file the game writes as it goes and someone may read while it grows (a trace, a replay being
// recorded): opened without waiting (persistent_data.hpp), every write checked and its reason kept.
// A regular file that could not be written whole is removed rather than left empty or cut short.
#include <sys/types.h>

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace ls {

class OutputFile : public std::ostream {
  public:
    OutputFile();
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens `path` anew; false with `error` (the path and the reason).
    bool open(const std::filesystem::path& path, std::string& error);
    // Flushes and closes. False with `error` when any write, the flush or the close failed (the reason of
    // the first failure); a regular file is then removed. Also what the destructor does, silently.
    bool close(std::string& error);
    // Closes and removes the file (when it is a regular one this object made): an unfinished output.
    void discard();
    bool isOpen() const { return buffer_.fd >= 0; }

  private:
    struct Buffer : std::streambuf {
        int fd = -1;
        int firstError = 0;  // errno of the first failed write, 0 while all went out
        std::vector<char> bytes = std::vector<char>(1 << 16);
        Buffer() { setp(bytes.data(), bytes.data() + bytes.size()); }
        bool drain();
        int_type overflow(int_type c) override;
        int sync() override { return drain() ? 0 : -1; }
    };
    void removeOwnFile() const;
    Buffer buffer_;
    std::filesystem::path path_;
    bool regular_ = false;
    dev_t device_{};
    ino_t inode_{};
};

}  // namespace ls
