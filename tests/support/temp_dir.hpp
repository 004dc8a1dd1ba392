#pragma once
// Scratch directories for tests, made with mkdtemp under the system's temporary directory ($TMPDIR),
// so two test runs on one machine never share one.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace test {

// A new empty directory named `prefix` plus six random characters.
inline std::filesystem::path makeTempDir(const std::string& prefix = "lanesmash-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    return pattern;
}

// A scratch directory removed with everything in it when the owner goes.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "lanesmash-test") : path_(makeTempDir(prefix)) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace test
