#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

// The per-application directory that survives between runs, and crash-safe whole-file access inside it.
class PersistentData {
  public:
    // The override from --data-dir, else $LANESMASH_DATA_DIR, else $XDG_DATA_HOME/lanesmash, else
    // $HOME/.local/share/lanesmash.
    static std::filesystem::path directory();
    static void setDirectoryOverride(std::optional<std::filesystem::path> path);
    // The player's home: $HOME, else the account's entry (a session started without HOME still finds its
    // files); empty when neither says.
    static std::filesystem::path homeDirectory();
    // The account's home from its entry alone (what homeDirectory falls back on).
    static std::filesystem::path accountHome();

    // Replaces the file in one step: readers see the old bytes or the new ones, never a mix, even when the
    // process dies half-way. A symbolic link at the path stays one; the file it points to is replaced. The
    // folder must exist, and what is at the path must be a regular file or nothing (a device or a FIFO is
    // never replaced). The new bytes go to a fresh name that open refuses to follow, so nothing planted
    // next to the file can redirect them. On failure the old file is untouched, no temporary file is
    // left, and `error` holds one line naming the path and the reason.
    static bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                std::string& error);
    static bool writeAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);
    // Whether writes wait for the disk (fsync of the file and of its folder): on, unless a tool plays in a
    // throwaway folder of its own, where a power cut loses nothing worth the wait.
    static void setDurableWrites(bool durable);

    // Opens `path` for writing without ever waiting: a FIFO with no reader is refused at once rather than
    // waited on. `regularOnly` refuses everything but a regular file (the log); otherwise a FIFO with a
    // reader or a character device (a terminal, /dev/null) is taken too, for outputs a person pipes.
    // The descriptor blocks from then on; -1 with `error` (path and reason) on failure.
    enum class OpenMode { Truncate, Append };
    static int openForWriting(const std::filesystem::path& path, OpenMode mode, bool regularOnly,
                              std::string& error);

    // Moves whatever is at `path` (a file, a link, a FIFO, a folder) aside to a new name next to it,
    // `NAME.TAG-YYYYMMDD-HHMMSS` (with "-2", "-3", ... when that is taken), and never over anything.
    // The new path, or nullopt with `error` saying why it stayed.
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                                          std::string_view tag, std::string& error);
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
    // Runs at the start of every whole-file write, on the writing thread, until reset with nullptr: a
    // test holds up the disk with it to show that the frames never wait for a write.
    static void beforeEachWriteForTesting(std::function<void()> hook);
};

}  // namespace ls
