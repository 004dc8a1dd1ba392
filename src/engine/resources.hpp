#pragma once
// Text resources shipped with the game (the data/ folder), looked up by name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ls {

class Resources {
  public:
    // The folder holding the resources: LANESMASH_RESOURCE_DIR, else data/ beside the executable's
    // share folder, else the source tree's data/ (developer builds).
    static std::filesystem::path directory();
    static void setDirectoryOverride(std::optional<std::filesystem::path> dir);
    // The text of resource `name` ("StageLvDesign" finds StageLvDesign.csv or .txt), or nothing.
    static std::optional<std::string> loadText(std::string_view name);
};

}  // namespace ls
