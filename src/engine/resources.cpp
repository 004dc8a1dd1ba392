/*
 * Finds the data folder and loads text from it by bare name. An override wins, then an environment
 * variable, then a search around the executable that falls back to the source tree. Loading tries
 * the name with several endings and leaves the size-limited read to PersistentData.
 */
#include "engine/resources.hpp"

#include "engine/persistent_data.hpp"

#include <cstdlib>
#include <system_error>

namespace ls {

namespace {
std::optional<std::filesystem::path> g_override;

std::filesystem::path executableDir() {
    std::error_code ec;
    // Linux's link to the running binary; if it cannot be read, the empty path makes callers skip
    // executable-relative folders.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}
}  // namespace

void Resources::setDirectoryOverride(std::optional<std::filesystem::path> dir) {
    g_override = std::move(dir);
}

std::filesystem::path Resources::directory() {
    if (g_override) return *g_override;
    // An empty variable counts as unset. Override and variable are checked on each call, ahead of
    // the cached search.
    if (const char* env = std::getenv("LANESMASH_RESOURCE_DIR"); env && *env) return env;
    // Where the executable finds its data does not change while it runs.
    static const std::filesystem::path found = [] {
        std::error_code ec;
        const auto exe = executableDir();
        if (!exe.empty() && std::filesystem::is_directory(exe / "data", ec)) return exe / "data";
        if (auto share = installedShareDirectory();
            !share.empty() && std::filesystem::is_directory(share / "data", ec))
            return share / "data";
        return std::filesystem::path(LANESMASH_SOURCE_DATA_DIR);
    }();
    return found;
}

std::filesystem::path Resources::installedShareDirectory() {
    static const std::filesystem::path share = [] {
        std::error_code ec;
        const auto exe = executableDir();
        if (exe.empty()) return std::filesystem::path{};
        // Folds the "..": /usr/bin gives /usr/share/lanesmash.
        auto dir = std::filesystem::weakly_canonical(exe / ".." / "share" / "lanesmash", ec);
        return !ec && std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path{};
    }();
    return share;
}

std::optional<std::string> Resources::loadText(std::string_view name, std::string& error) {
    // On nullopt, an empty error means a rejected name or no such file; a filled one means reading
    // failed.
    error.clear();
    // Names are plain resource names, never paths: nothing outside the data folder is read.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        return std::nullopt;
    auto dir = directory();
    for (const char* ext : {"", ".csv", ".txt"}) {
        auto path = dir / (std::string(name) + ext);
        if (!PersistentData::exists(path)) continue;
        auto bytes = PersistentData::readFile(path, kMaxTextBytes, error);
        // The first existing candidate decides; later endings are not tried.
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    return std::nullopt;
}

}  // namespace ls
