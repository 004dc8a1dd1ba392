#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace game {

// One value of a design table: a whole number, a real or a text, decided per cell when the table is read.
using Cell = std::variant<std::int32_t, float, std::string>;

// A row maps column names to cells. Rows hold a dozen columns at most, so a vector searched by name beats a
// map, and it keeps the header order for dumps.
class DesignRow {
  public:
    using Entry = std::pair<std::string, Cell>;

    DesignRow() = default;
    // Entries with distinct names, in header order.
    explicit DesignRow(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // A later column of the same name replaces the value of an earlier one, keeping the earlier position.
    void set(std::string_view column, Cell value);
    const Cell* find(std::string_view column) const;
    void reserve(std::size_t columns) { entries_.reserve(columns); }

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

    bool operator==(const DesignRow&) const = default;

  private:
    std::vector<Entry> entries_;
};

// Rows in file order; row n (from 1) describes level or stage n.
class DesignTable {
  public:
    // `line`: where the row stands in its text, from 1 (0: not from a text).
    void append(DesignRow row, std::size_t line = 0) {
        rows_.push_back(std::move(row));
        lines_.push_back(line);
    }
    const std::vector<DesignRow>& rows() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    std::size_t lineOf(std::size_t index) const { return lines_[index]; }

    // rowNumber counts from 1; nullptr when the table has no such row.
    const DesignRow* row(int rowNumber) const;

    // The same rows: where they stood in a text is not part of a table's value.
    bool operator==(const DesignTable& other) const { return rows_ == other.rows_; }

  private:
    std::vector<DesignRow> rows_;
    std::vector<std::size_t> lines_;
};

// The shipped tables broke a promise the game relies on; the message names the file, the row and the column.
class DesignTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The trusted-number read: the cell must hold a whole number. Throws DesignTableError naming the file, the
// row and the column when the row or the column is missing or the cell is not a whole number.
std::int32_t readInt(const DesignTable& table, int rowNumber, std::string_view column,
                     std::string_view fileName);

// Both tables must cover levels and stages 1 to 300.
inline constexpr int kDesignTableRows = 300;

// The shape of every design table: at least one row, at most kDesignTableRows, and each row's first column
// its row number (a whole number counting from 1). Throws DesignTableError naming the file and the line.
void validateRowNumbers(const DesignTable& table, std::string_view fileName);

// Start-up checks of everything the game later reads without checking (validateRowNumbers first); throw
// DesignTableError.
void validateStageTable(const DesignTable& table, std::string_view fileName);
void validatePlayerTable(const DesignTable& table, std::string_view fileName);

// [{"Col":{"int":12},"Other":{"text":"abc"}},...] with the columns in header order.
std::string toJson(const DesignTable& table);

}  // namespace game
