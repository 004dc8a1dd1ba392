/*
 * Looks cells up by row number and column name, checks whole tables against the rules for stages
 * and players, and writes tables out as JSON. Both table validators check the row numbering first,
 * then the number of rows, then the columns of each row through Checker, which reads with
 * readInt(). The first broken rule throws a DesignTableError naming the file and the place, so one
 * call reports one problem. The plain lookups return null instead, and readInt() turns that null
 * into an error.
 */
#include "game/progress/design_table.hpp"

#include "engine/clean_text.hpp"
#include "engine/json.hpp"

#include <charconv>
#include <cmath>
#include <tuple>

namespace game {

// An existing column keeps its place and takes the new value; a new one goes to the end. The order
// matters, because validateRowNumbers() takes the first entry for the row number.
void DesignRow::set(std::string_view column, Cell value) {
    for (Entry& entry : entries_) {
        if (entry.first == column) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(column),
                          std::forward_as_tuple(std::move(value)));
}

// The pointer refers to the row's own cell, so it must not outlive the row.
const Cell* DesignRow::find(std::string_view column) const {
    for (const Entry& entry : entries_) {
        if (entry.first == column) return &entry.second;
    }
    return nullptr;
}

const DesignRow* DesignTable::row(int rowNumber) const {
    // Row numbers count from 1: in a table of 50 rows, 0 and 51 both give null.
    if (rowNumber < 1 || static_cast<std::size_t>(rowNumber) > rows_.size()) return nullptr;
    return &rows_[static_cast<std::size_t>(rowNumber) - 1];
}

namespace {

std::string where(std::string_view fileName, int rowNumber, std::string_view column) {
    std::string text = ls::cleanText(fileName);
    text += ": row ";
    text += std::to_string(rowNumber);
    text += ", column \"";
    text += ls::cleanText(column, 64);
    text += "\": ";
    return text;
}

// Being noreturn lets readInt() end in a call to this without returning a value.
[[noreturn]] void fail(std::string_view fileName, int rowNumber, std::string_view column,
                       const std::string& what) {
    throw DesignTableError(where(fileName, rowNumber, column) + what);
}

// Gives the kind along with the value, so a message tells the text "12" from the integer 12.
std::string describe(const Cell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell)) {
        return "text \"" + ls::cleanText(*text, 40) + "\"";
    }
    if (const auto* real = std::get_if<float>(&cell)) {
        char buffer[32];
        // The shortest form of a float fits easily in 32 characters, so the result's error code is
        // not looked at.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *real);
        return "real " + std::string(buffer, result.ptr);
    }
    return "integer " + std::to_string(std::get<std::int32_t>(cell));
}

}  // namespace

std::int32_t readInt(const DesignTable& table, int rowNumber, std::string_view column,
                     std::string_view fileName) {
    const DesignRow* row = table.row(rowNumber);
    if (row == nullptr) {
        fail(fileName, rowNumber, column,
             "row missing (the table has " + std::to_string(table.size()) + " rows)");
    }
    const Cell* cell = row->find(column);
    if (cell == nullptr) fail(fileName, rowNumber, column, "column missing");
    if (const auto* value = std::get_if<std::int32_t>(cell)) return *value;
    // The game reads a number by printing the cell and parsing the text as an integer, so a real that prints
    // without a fraction or an exponent (whole and below 1e7) still reads as that integer.
    if (const auto* real = std::get_if<float>(cell)) {
        // 25.0 returns 25, 2.5 fails the trunc test and 1e7 fails the bound. The tests come before
        // the cast, since converting a float outside the integer's range is undefined.
        if (std::isfinite(*real) && std::trunc(*real) == *real && std::fabs(*real) < 1e7f) {
            return static_cast<std::int32_t>(*real);
        }
    }
    fail(fileName, rowNumber, column, describe(*cell) + " is not a whole number");
}

namespace {

// Binds the table, the file name and the row, so that a rule names only its column. It holds a
// reference and a view, so both must outlive it; the validators make a new one for each row.
struct Checker {
    const DesignTable& table;
    std::string_view fileName;
    int row = 0;

    std::int32_t get(std::string_view column) const { return readInt(table, row, column, fileName); }

    void require(bool ok, std::string_view column, const std::string& what) const {
        if (!ok) fail(fileName, row, column, what);
    }
    void positive(std::string_view column) const {
        std::int32_t value = get(column);
        require(value > 0, column, "must be positive (is " + std::to_string(value) + ")");
    }
    void notNegative(std::string_view column) const {
        std::int32_t value = get(column);
        require(value >= 0, column, "must not be negative (is " + std::to_string(value) + ")");
    }
    void atMost(std::string_view lowColumn, std::string_view highColumn) const {
        std::int32_t low = get(lowColumn);
        std::int32_t high = get(highColumn);
        // Equal values pass; a broken pair is reported under the low column, with both numbers in
        // the message.
        require(low <= high, lowColumn,
                "must not exceed " + std::string(highColumn) + " (" + std::to_string(low) + " > " +
                    std::to_string(high) + ")");
    }
};

// The read is made for its throw: a table that stops after row 3 is asked for row 4, and readInt()
// reports that row as missing.
void requireRows(const DesignTable& table, std::string_view fileName, std::string_view firstColumn) {
    if (table.size() < static_cast<std::size_t>(kDesignTableRows)) {
        // Name the first row that is missing so the message points at the place to fix.
        readInt(table, static_cast<int>(table.size()) + 1, firstColumn, fileName);
    }
}

}  // namespace

void validateRowNumbers(const DesignTable& table, std::string_view fileName) {
    const std::string file = ls::cleanText(fileName);
    if (table.empty())
        throw DesignTableError(file +
                               ": no rows: a design table has one row per level or stage below its "
                               "header line");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string line = file + ": line " + std::to_string(table.lineOf(i)) + ": ";
        const int number = static_cast<int>(i) + 1;
        // Tested inside the loop, so the message points at the first surplus line.
        if (number > kDesignTableRows)
            throw DesignTableError(line + "row " + std::to_string(number) +
                                   ": a design table holds at most " + std::to_string(kDesignTableRows) +
                                   " rows");
        const auto& entries = table.rows()[i].entries();
        if (entries.empty()) throw DesignTableError(line + "an empty row");
        const auto& [column, cell] = entries.front();
        const auto* value = std::get_if<std::int32_t>(&cell);
        // Rows are looked up by position, so the written number has to agree with it: rows
        // numbered 1, 2, 4 fail at the third, which must be 3. Only an integer cell passes here; a
        // real 3.0 is refused, though readInt() would take it.
        if (value == nullptr || *value != number)
            throw DesignTableError(line + "the first column \"" + ls::cleanText(column, 64) +
                                   "\" must be the row number " + std::to_string(number) + ", is " +
                                   describe(cell));
    }
}

void validateStageTable(const DesignTable& table, std::string_view fileName) {
    validateRowNumbers(table, fileName);
    requireRows(table, fileName, "Totalwalls");
    // The two calls above leave exactly kDesignTableRows rows, so each row read here exists.
    for (int row = 1; row <= kDesignTableRows; ++row) {
        Checker check{table, fileName, row};
        std::int32_t walls = check.get("Totalwalls");
        check.require(walls == 10 || walls == 15 || walls == 20 || walls == 25, "Totalwalls",
                      "must be 10, 15, 20 or 25 (is " + std::to_string(walls) + ")");
        check.positive("NormalWallHP");
        check.positive("WeakWallHP");
        // Item counts feed a random range and a count of placements, so a negative count means nothing.
        check.notNegative("MinATKPAC");
        check.notNegative("MinHealPAC");
        check.atMost("MinATKPAC", "MaxATKPAC");
        check.atMost("MinHealPAC", "MaxHealPAC");
        // Items take the free lanes between walls, and one slot goes to the big item.
        std::int64_t items = std::int64_t{check.get("MaxATKPAC")} + check.get("MaxHealPAC") + 1;
        // Three lanes in each gap between walls: 10 walls leave 9 gaps and 27 slots, so maxima of
        // 20 and 6 plus the big item just fit. The sums are 64-bit because two large cells could
        // overflow 32 bits.
        std::int64_t slots = 3 * (std::int64_t{walls} - 1);
        check.require(items <= slots, "MaxATKPAC",
                      "MaxATKPAC + MaxHealPAC + 1 = " + std::to_string(items) + " exceeds the " +
                          std::to_string(slots) + " item slots of " + std::to_string(walls) + " walls");
        check.notNegative("ClearBasicGold");
    }
}

void validatePlayerTable(const DesignTable& table, std::string_view fileName) {
    validateRowNumbers(table, fileName);
    requireRows(table, fileName, "PlayerATK");
    for (int row = 1; row <= kDesignTableRows; ++row) {
        Checker check{table, fileName, row};
        check.positive("PlayerATK");
        check.positive("PlayerHP");
        // A cost of zero is accepted, unlike a zero in the two columns above.
        check.notNegative("CostGoldLvUp");
    }
}

namespace {

// The key carries the cell's type: a real 5 prints as plain 5, so only {"real":5} against
// {"int":5} tells the two apart.
void appendCell(std::string& out, const Cell& cell) {
    if (const auto* value = std::get_if<std::int32_t>(&cell)) {
        out += "{\"int\":";
        out += std::to_string(*value);
    } else if (const auto* real = std::get_if<float>(&cell)) {
        // Shortest text that reads back as the same float; the reader never produces inf or nan.
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *real);
        out += "{\"real\":";
        out.append(buffer, result.ptr);
    } else {
        out += "{\"text\":";
        ls::appendJsonString(out, std::get<std::string>(cell));
    }
    out += '}';
}

}  // namespace

// Gives an array with one object per row, columns in the row's own order; an empty table gives [].
std::string toJson(const DesignTable& table) {
    std::string out = "[";
    bool firstRow = true;
    for (const DesignRow& row : table.rows()) {
        if (!firstRow) out += ',';
        firstRow = false;
        out += '{';
        bool firstCell = true;
        for (const auto& [name, cell] : row.entries()) {
            if (!firstCell) out += ',';
            firstCell = false;
            ls::appendJsonString(out, name);
            out += ':';
            appendCell(out, cell);
        }
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace game
