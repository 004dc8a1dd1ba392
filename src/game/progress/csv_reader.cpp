#include "game/progress/csv_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace game {

namespace {

// The white space the number parsers skip around a value.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimSpace(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool parseInt(std::string_view text, std::int32_t& out) {
    text = trimSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Magnitude limit of the sign's side: 2^31 for a negative value, 2^31 - 1 otherwise.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (!isDigit(c)) return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return false;
    }
    out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// A plain decimal with an optional exponent; no inf, nan or hexadecimal forms.
bool parseReal(std::string_view text, float& out) {
    text = trimSpace(text);
    std::size_t i = 0;
    const std::size_t n = text.size();
    std::size_t signLength = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
        signLength = 1;
    }
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != n) return false;
    // from_chars takes no leading plus and ignores the locale, unlike strtof.
    const char* first = text.data() + (signLength == 1 && text[0] == '+' ? 1 : 0);
    const char* last = text.data() + n;
    float value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Out of the float range either way (overflow or underflow to zero): not a real of this table.
    if (ec != std::errc() || ptr != last) return false;
    out = value;
    return true;
}

// Pieces of one line split at the commas that SPLIT_RE matches, found in one pass over the line: a comma
// separates when the number of quotes after it is even, which is the total minus those before it.
class CellSplitter {
  public:
    const std::vector<std::string_view>& split(std::string_view line) {
        commas_.clear();
        std::size_t quotes = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                ++quotes;
            } else if (line[i] == ',') {
                commas_.push_back({i, quotes});
            }
        }
        cells_.clear();
        std::size_t start = 0;
        for (const Comma& comma : commas_) {
            if ((quotes - comma.quotesBefore) % 2 != 0) continue;
            cells_.push_back(line.substr(start, comma.position - start));
            start = comma.position + 1;
        }
        cells_.push_back(line.substr(start));
        return cells_;
    }

  private:
    struct Comma {
        std::size_t position;
        std::size_t quotesBefore;
    };
    std::vector<Comma> commas_;
    std::vector<std::string_view> cells_;
};

// Splits at LINE_SPLIT_RE like a regex split: a separator at the very end leaves a last, empty line.
class LineSplitter {
  public:
    explicit LineSplitter(std::string_view text) : text_(text) {}

    bool next(std::string_view& line) {
        if (done_) return false;
        std::size_t end = position_;
        while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
        line = text_.substr(position_, end - position_);
        if (end == text_.size()) {
            done_ = true;
            return true;
        }
        std::size_t separator = 1;
        if (end + 1 < text_.size()) {
            const char a = text_[end];
            const char b = text_[end + 1];
            if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r')) separator = 2;
        }
        position_ = end + separator;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
    bool done_ = false;
};

}  // namespace

Cell CSVReader::ParseCell(std::string_view raw) {
    while (!raw.empty() && raw.front() == TRIM_CHARS[0]) raw.remove_prefix(1);
    while (!raw.empty() && raw.back() == TRIM_CHARS[0]) raw.remove_suffix(1);
    // Cells without backslashes, which is all of the shipped ones, need no copy to be classified.
    std::string stripped;
    std::string_view text = raw;
    if (raw.find('\\') != std::string_view::npos) {
        stripped.reserve(raw.size());
        for (char c : raw) {
            if (c != '\\') stripped += c;
        }
        text = stripped;
    }
    std::int32_t whole = 0;
    if (parseInt(text, whole)) return whole;
    float real = 0;
    if (parseReal(text, real)) return real;
    return std::string(text);
}

DesignTable CSVReader::Parse(std::string_view text) {
    DesignTable table;
    LineSplitter lines(text);
    std::string_view line;
    lines.next(line);
    // A text without a line separator is a header at most: no rows.
    if (line.size() == text.size()) return table;

    CellSplitter splitter;
    // Each header column's place in a row, looked up once per table so that a wide table costs linear
    // time: a name given twice keeps its first place and takes the later value.
    std::vector<std::string> names;
    std::vector<std::size_t> place;
    std::vector<std::size_t> namesBefore{0};  // distinct names among the first j columns
    {
        std::unordered_map<std::string_view, std::size_t> seen;
        const std::vector<std::string_view> header = splitter.split(line);
        for (std::string_view name : header) {
            auto [it, added] = seen.emplace(name, names.size());
            if (added) names.emplace_back(name);
            place.push_back(it->second);
            namesBefore.push_back(names.size());
        }
    }

    std::size_t lineNumber = 1;
    while (lines.next(line)) {
        ++lineNumber;
        const std::vector<std::string_view>& cells = splitter.split(line);
        if (cells.front().empty()) continue;
        const std::size_t used = std::min(place.size(), cells.size());
        std::vector<DesignRow::Entry> entries;
        entries.reserve(namesBefore[used]);
        for (std::size_t k = 0; k < namesBefore[used]; ++k) entries.emplace_back(names[k], Cell{});
        for (std::size_t j = 0; j < used; ++j) entries[place[j]].second = ParseCell(cells[j]);
        table.append(DesignRow(std::move(entries)), lineNumber);
    }
    return table;
}

}  // namespace game
