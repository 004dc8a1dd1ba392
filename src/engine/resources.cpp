#include "engine/resources.hpp"

#include "engine/persistent_data.hpp"

#include <cstdlib>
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

std::optional<std::string> Resources::loadText(std::string_view name, std::string& error) {
    error.clear();
    // Names are plain resource names, never paths: nothing outside the data folder is read.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return std::nullopt;
    auto dir = directory();
    for (const char* ext : {"", ".csv", ".txt"}) {
        auto path = dir / (std::string(name) + ext);
        if (!PersistentData::exists(path)) continue;
        auto bytes = PersistentData::readFile(path, kMaxTextBytes, error);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    return std::nullopt;
}

}  // namespace ls
