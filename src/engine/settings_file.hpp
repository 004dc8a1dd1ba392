#pragma once
// `key = value` settings files (ads.conf, the desktop settings): read with a size cap, parsed with inih,
// every value checked by its key. Bad lines and values become warnings and change nothing.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

class SettingsFile {
  public:
    struct Key {
        std::string_view name;
        // What a valid value looks like, for the warning ("a number of seconds from 0 to 3600").
        std::string_view expected;
        // Takes the value, or returns false and leaves the setting as it was.
        std::function<bool(std::string_view)> apply;
    };

    // A settings file is a few lines; a bigger one is a mistake (or a link to a device).
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    // Warnings kept per text; the rest are counted in one last line.
    static constexpr std::size_t kMaxWarnings = 20;

    // The file's text: empty without a warning when nothing is at the path, empty with a warning when
    // it cannot be read (not a regular file, too large, no permission).
    static std::string read(const std::filesystem::path& file, std::vector<std::string>& warnings);
    // Applies each line's value to its key; `source` names the text in warnings ("ads.conf:3: ...").
    // '#' and ';' start comments, also after a value.
    static void parse(std::string_view text, std::span<const Key> keys, std::string_view source,
                      std::vector<std::string>& warnings);
    // Applies `value` to `key`, or returns false with `warning` saying which value was refused and why.
    static bool apply(const Key& key, std::string_view value, std::string& warning);

    // Where a file's keys end: a line that opens a [section] ("[]" too, and one inih would refuse as too
    // long or cut at a stray byte). No key under it is read, and a writer keeps it and every line after.
    static bool opensSection(std::string_view line);
    // The key a line sets, as the parser splits it (before its first '=' or ':'); empty for blank,
    // comment and malformed lines. A writer replaces a line with this key.
    static std::string_view keyOf(std::string_view line);

    // A finite number from min to max: the check every numeric setting uses.
    static bool number(std::string_view text, double min, double max, double& out);
};

}  // namespace ls
