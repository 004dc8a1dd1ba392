#pragma once

// A slow, obviously faithful reader built on std::regex with the reader's own patterns; the scanner in
// CSVReader must agree with it on every text.

// GCC 12 warns about its own <regex> internals when optimising with sanitizers (a false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/csv_reader.hpp"

namespace game::testing {

// A regex split: the pieces between matches, empty ones included at both ends. (regex_token_iterator with
// -1 drops an empty last piece, which a split keeps.)
inline std::vector<std::string> regexSplit(const std::string& text, const std::regex& separator) {
    std::vector<std::string> pieces;
    auto begin = text.cbegin();
    for (std::sregex_iterator it(text.cbegin(), text.cend(), separator), end; it != end; ++it) {
        pieces.emplace_back(begin, (*it)[0].first);
        begin = (*it)[0].second;
    }
    pieces.emplace_back(begin, text.cend());
    return pieces;
}

inline Cell regexParseCell(const std::string& raw) {
    static const std::regex kQuotes("^\"+|\"+$");
    static const std::regex kBackslash(R"(\\)");
    static const std::regex kInt(R"(^[ \t\n\v\f\r]*([+-]?)0*([0-9]+)[ \t\n\v\f\r]*$)");
    static const std::regex kReal(
        R"(^[ \t\n\v\f\r]*([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)[ \t\n\v\f\r]*$)");
    std::string text = std::regex_replace(raw, kQuotes, "");
    text = std::regex_replace(text, kBackslash, "");
    std::smatch m;
    if (std::regex_match(text, m, kInt)) {
        std::string digits = m[2].str();
        if (digits.size() <= 10) {
            long long value = std::stoll(digits);
            if (m[1].str() == "-") value = -value;
            if (value >= -2147483648LL && value <= 2147483647LL) return static_cast<std::int32_t>(value);
        }
    }
    if (std::regex_match(text, m, kReal)) {
        std::string number = m[1].str();
        errno = 0;
        float value = std::strtof(number.c_str(), nullptr);
        bool underflowToZero = errno == ERANGE && value == 0.0f;
        if (std::isfinite(value) && !underflowToZero) return value;
    }
    return text;
}

inline DesignTable regexParse(std::string_view input) {
    static const std::regex kLines{std::string(CSVReader::LINE_SPLIT_RE)};
    static const std::regex kCells{std::string(CSVReader::SPLIT_RE)};
    DesignTable table;
    std::vector<std::string> lines = regexSplit(std::string(input), kLines);
    if (lines.size() < 2) return table;
    std::vector<std::string> columns = regexSplit(lines[0], kCells);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = regexSplit(lines[i], kCells);
        if (cells.empty() || cells[0].empty()) continue;
        DesignRow row;
        for (std::size_t j = 0; j < columns.size() && j < cells.size(); ++j) {
            row.set(columns[j], regexParseCell(cells[j]));
        }
        table.append(std::move(row));
    }
    return table;
}

}  // namespace game::testing

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
