#pragma once
// Text resources shipped with the game (the data/ folder), looked up by name.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ls {

class Resources {
  public:
    // The folder holding the resources: LANESMASH_RESOURCE_DIR, else data/ beside the executable,
    // else the installed share folder's data/, else the source tree's data/ (a build-dir run).
    static std::filesystem::path directory();
    // The installed game's share folder (the executable's ../share/lanesmash), or empty when the
    // executable does not run from an installation.
    static std::filesystem::path installedShareDirectory();
    static void setDirectoryOverride(std::optional<std::filesystem::path> dir);
    // A resource is a design table at most; anything larger is a mistake, not data.
    static constexpr std::size_t kMaxTextBytes = 8u << 20;
    // The text of resource `name` ("StageLvDesign" finds StageLvDesign.csv or .txt), or nothing with
    // `error` empty when there is no such resource, or naming why the one found cannot be read.
    static std::optional<std::string> loadText(std::string_view name, std::string& error);
};

}  // namespace ls
