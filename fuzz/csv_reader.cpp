// The design-table scanner against the regular-expression reference built from the same patterns:
// any text on which they disagree is a fault in one of them. The row-number rule runs on every table read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.hpp"
#include "game/progress/csv_reader.hpp"
#include "game/progress/design_table.hpp"
#include "game/progress/regex_csv_reader.hpp"

// std::regex recurses once per character it matches, so the reference runs out of stack on long lines.
constexpr std::size_t kMaxBytes = 2048;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxBytes) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::DesignTable scanned = game::CSVReader::Parse(text);
    game::DesignTable reference = game::testing::regexParse(text);
    if (scanned != reference)
        fuzz::fail("scanner and reference disagree\n scanner:   " + game::toJson(scanned) +
                   "\n reference: " + game::toJson(reference));
    // The row-number rule refuses with a message and nothing else.
    try {
        game::validateRowNumbers(scanned, "fuzz.csv");
    } catch (const game::DesignTableError&) {
    }
    return 0;
}
