#include "engine/resources.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ls {

namespace {
std::optional<std::filesystem::path> g_override;

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}
}  // namespace

void Resources::setDirectoryOverride(std::optional<std::filesystem::path> dir) {
    g_override = std::move(dir);
}

std::filesystem::path Resources::directory() {
    if (g_override) return *g_override;
    if (const char* env = std::getenv("LANESMASH_RESOURCE_DIR"); env && *env) return env;
    // Where the executable finds its data does not change while it runs.
    static const std::filesystem::path installed = [] {
        std::error_code ec;
        auto exe = executableDir();
        for (auto candidate : {exe / "data", exe / ".." / "share" / "lanesmash" / "data"})
            if (!exe.empty() && std::filesystem::is_directory(candidate, ec)) return candidate;
        return std::filesystem::path(LANESMASH_SOURCE_DATA_DIR);
    }();
    return installed;
}

std::optional<std::string> Resources::loadText(std::string_view name) {
    // Names are plain resource names, never paths: nothing outside the data folder is read.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return std::nullopt;
    constexpr std::uintmax_t kMaxBytes = 16u << 20;
    auto dir = directory();
    for (const char* ext : {"", ".csv", ".txt"}) {
        auto path = dir / (std::string(name) + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        if (std::filesystem::file_size(path, ec) > kMaxBytes) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    return std::nullopt;
}

}  // namespace ls
