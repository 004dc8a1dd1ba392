#pragma once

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
    // process dies half-way. Creates the directory if needed. On failure the old file is untouched, no
    // temporary file is left, and `error` holds one line.
    static bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                std::string& error);

    // The whole file; nullopt with a one-line `error` when it is missing, unreadable or larger than maxBytes.
    static std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path,
                                                             std::size_t maxBytes, std::string& error);

    // True when something is at the path, so callers can tell "no save yet" from "save unreadable".
    static bool exists(const std::filesystem::path& path);

    // Makes later writes fail once this many bytes have gone out, until reset with nullopt.
    static void failWritesAfterBytesForTesting(std::optional<std::size_t> bytes);
};

}  // namespace ls
