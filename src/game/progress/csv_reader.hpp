#pragma once

#include <array>
#include <string_view>

#include "game/progress/design_table.hpp"

namespace game {

// Turns a comma-separated design table into rows. The patterns below define the format; Parse produces
// exactly what splitting with them gives, without running a regular expression engine at start-up.
class CSVReader {
  public:
    // A comma followed, up to the end of the line, by an even number of double quotes: a comma outside
    // quoted text.
    static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    // CR LF, LF CR, LF or CR, tried in this order at each position.
    static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr std::array<char, 1> TRIM_CHARS = {'"'};

    CSVReader() = default;

    // Line 0 names the columns as they stand; every further line whose first cell is not empty is a row.
    static DesignTable Parse(std::string_view text);
    // The table of the text resource `file` (data/); throws DesignTableError when it is missing.
    static DesignTable Read(std::string_view file);

    // The value of one cell: quotes stripped from both ends, backslashes deleted, then a 32-bit integer, a
    // finite 32-bit real or the text itself.
    static Cell ParseCell(std::string_view raw);
};

}  // namespace game
