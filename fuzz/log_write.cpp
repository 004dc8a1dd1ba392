// The debug log on any lines: every line in its file is clean text (valid UTF-8, no control characters
// but the line ends), and with rotation the files never hold much more than twice the rotation size.
//
// Input: the lines, separated by newlines; the first byte picks the rotation size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "engine/persistent_data.hpp"
#include "fuzz_check.hpp"

namespace {

// Valid UTF-8 without C0 controls (but the line end), DEL or C1 controls.
bool clean(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7f) return false;
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xe  ? 3
                             : (c >> 3) == 0x1e ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t cp = length == 1 ? c : c & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return false;
            cp = (cp << 6) | (next & 0x3f);
        }
        if (cp >= 0x80 && cp < 0xa0) return false;
        i += length;
    }
    return true;
}

std::string contents(const std::filesystem::path& file) {
    std::string error;
    const auto bytes = ls::PersistentData::readFile(file, 64 << 20, error);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lanesmash-fuzz-log-" + std::to_string(::getpid()));
    const std::filesystem::path file = folder / "lanesmash.log";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const std::uintmax_t rotate = 64 + data[0] * 16u;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t longest = 0;
    {
        ls::Log log;
        std::string error;
        fuzz::check(log.openFile(file, error, rotate), "the log did not open: " + error);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            log.write(line);
            longest = std::max(longest, line.size());
        }
    }
    std::filesystem::path older = file;
    older += ".1";
    const std::string now = contents(file), before = contents(older);
    fuzz::check(clean(now) && clean(before), "a line in the log file is not clean text");
    // A cleaned line grows at most fourfold (an escaped control byte), plus its count and date lines.
    fuzz::check(now.size() + before.size() <= 2 * rotate + 2 * (4 * longest + 64),
                "the log outgrew its rotation");
    return 0;
}
