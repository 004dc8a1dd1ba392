#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ls {

// The per-application directory that survives between runs, and crash-safe whole-file access inside it.
class PersistentData {
  public:
    // The override from --data-dir, else $LANESMASH_DATA_DIR, else $XDG_DATA_HOME/lanesmash, else
    // $HOME/.local/share/lanesmash.
    static std::filesystem::path directory();
    static void setDirectoryOverride(std::optional<std::filesystem::path> path);

    // Replaces the file in one step: readers see the old bytes or the new ones, never a mix, even when the
    // process dies half-way. A symbolic link at the path stays one; the file it points to is replaced. The
    // folder must exist. On failure the old file is untouched, no temporary file is left, and `error` holds
    // one line naming the path.
    static bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                std::string& error);
    // Removes the temporary files a writer killed half-way left next to the file at `path` (only names of
    // the writer's own pattern, ".NAME.tmp." and six characters, untouched for kStaleAfter).
    static void removeStaleTemporaries(const std::filesystem::path& path);
    static constexpr std::chrono::seconds kStaleAfter{60};
    // Where a chain of symbolic links at `path` ends (the path itself when it is no link).
    static std::filesystem::path resolveLinks(const std::filesystem::path& path);

    // The whole file; nullopt with a one-line `error` naming the path when it is missing, not a regular
    // file (a FIFO, a device, a folder: never waited on) or larger than maxBytes ("too large").
    static std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path,
                                                             std::size_t maxBytes, std::string& error);

    // True when something is at the path, so callers can tell "no save yet" from "save unreadable".
    static bool exists(const std::filesystem::path& path);

    // Makes later writes fail once this many bytes have gone out, until reset with nullopt.
    static void failWritesAfterBytesForTesting(std::optional<std::size_t> bytes);
};

}  // namespace ls
