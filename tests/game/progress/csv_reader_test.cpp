/*
 * Holds the CSV scanner to expectations written by hand and to a second, regex-based reader. Named
 * tables and single cells go through both readers, so the reference is itself checked before the
 * generated texts rely on it. Those texts have no expected value: the two readers only have to
 * agree. Tables are compared as DesignTable values, and toJson serves the failure messages until
 * its own output is checked last.
 */
#include "game/progress/csv_reader.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/progress/regex_csv_reader.hpp"

namespace game {
namespace {

using Entries = std::vector<DesignRow::Entry>;

DesignTable tableOf(const std::vector<Entries>& rows) {
    DesignTable table;
    for (const Entries& entries : rows) {
        DesignRow row;
        for (const auto& [name, cell] : entries) row.set(name, cell);
        table.append(std::move(row));
    }
    return table;
}

// Only CR, LF and tab are spelled out, so a failure message stays on one line and shows which kind
// of break was parsed. Other characters, a backslash included, are copied as they stand.
std::string visible(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

struct TableCase {
    const char* name;
    std::string text;
    DesignTable expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TableCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvReaderCases : public ::testing::TestWithParam<TableCase> {};

TEST_P(CsvReaderCases, ParsesAsTheFormatSays) {
    const TableCase& c = GetParam();
    DesignTable table = CSVReader::Parse(c.text);
    EXPECT_EQ(table, c.expected) << visible(c.text) << "\n got " << toJson(table) << "\n want "
                                 << toJson(c.expected);
    // The reference answers to the same expected table. A misreading shared by both readers would
    // pass the differential test, but it fails here. EXPECT rather than ASSERT above lets one run
    // report on both.
    EXPECT_EQ(testing::regexParse(c.text), c.expected) << "reference disagrees on " << visible(c.text);
}

// Six cases must give this one table: four styles of line break, a text without a final break, and
// a mix with empty lines in between.
const DesignTable kTwoRows = tableOf({{{"A", 1}, {"B", 2}}, {{"A", 3}, {"B", 4}}});

// The last argument builds the test names from the case names, so each name must be unique and
// hold only letters, digits or underscores. A new case goes inside Values; one that ends in a
// number without a final break also checks that number parsing stops at the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReaderCases,
    ::testing::Values(
        TableCase{"CrLf", "A,B\r\n1,2\r\n3,4\r\n", kTwoRows}, TableCase{"Lf", "A,B\n1,2\n3,4\n", kTwoRows},
        TableCase{"Cr", "A,B\r1,2\r3,4\r", kTwoRows}, TableCase{"LfCr", "A,B\n\r1,2\n\r3,4\n\r", kTwoRows},
        TableCase{"NoFinalBreak", "A,B\n1,2\n3,4", kTwoRows},
        // CR LF CR is one separator and one more: an empty line, which is skipped.
        TableCase{"MixedBreaks", "A,B\r\n\r1,2\n\n\r\r3,4", kTwoRows},
        TableCase{"BlankLinesDoNotShiftRows", "A\n1\n\n\n2\n\n", tableOf({{{"A", 1}}, {{"A", 2}}})},
        TableCase{"FirstCellEmptyIsNoRow", "A,B\n,5\n1,2", tableOf({{{"A", 1}, {"B", 2}}})},
        // The comma is quoted, so the line's first cell is not empty and the line is a row.
        TableCase{"LeadingQuotedComma", "A\n\",x\"", tableOf({{{"A", std::string(",x")}}})},
        TableCase{"SpacesOnlyIsARow", "A\n   \n", tableOf({{{"A", std::string("   ")}}})},
        TableCase{"QuotedComma", "A,B\n\"a,b\",2", tableOf({{{"A", std::string("a,b")}, {"B", 2}}})},
        TableCase{"DoubledQuotesStay", "A\n\"a\"\"b\"", tableOf({{{"A", std::string("a\"\"b")}}})},
        TableCase{"Backslashes", "A,B\n\\x,1\\2", tableOf({{{"A", std::string("x")}, {"B", 12}}})},
        // Quotes are stripped before backslashes go, so an escaped quote survives as a quote.
        TableCase{"EscapedQuote", "A\n\\\"x\"", tableOf({{{"A", std::string("\"x")}}})},
        TableCase{"QuotedHeaderKeepsQuotes", "\"A\",B\n1,2", tableOf({{{"\"A\"", 1}, {"B", 2}}})},
        TableCase{"HeaderOnly", "A,B", DesignTable{}}, TableCase{"HeaderAndBreak", "A,B\r\n", DesignTable{}},
        TableCase{"Empty", "", DesignTable{}},
        TableCase{"ExtraCellsDroppedMissingLacking", "A,B\n1,2,3\n4",
                  tableOf({{{"A", 1}, {"B", 2}}, {{"A", 4}}})},
        TableCase{"TrailingCommaGivesEmptyText", "A,B\n1,", tableOf({{{"A", 1}, {"B", std::string()}}})},
        TableCase{"DuplicateColumnReplaces", "A,B,A\n1,2,3", tableOf({{{"A", 3}, {"B", 2}}})},
        TableCase{"HeaderNamesAsTheyStand", " A ,\n1,2", tableOf({{{" A ", 1}, {"", 2}}})},
        // Numbers in the very last cell of the text, with nothing after them.
        TableCase{"RealEndsTheText", "A,B\n1,2.5e1", tableOf({{{"A", 1}, {"B", 25.0f}}})},
        TableCase{"SignedEndsTheText", "A,B\n1,-7", tableOf({{{"A", 1}, {"B", -7}}})},
        TableCase{"FractionEndsTheText", "A,B\n1,0.125", tableOf({{{"A", 1}, {"B", 0.125f}}})},
        TableCase{"BareExponentEndsTheText", "A,B\n1,1e", tableOf({{{"A", 1}, {"B", std::string("1e")}}})},
        TableCase{"DotEndsTheText", "A,B\n1,3.", tableOf({{{"A", 1}, {"B", 3.0f}}})}),
    [](const auto& info) { return std::string(info.param.name); });

struct CellCase {
    const char* raw;
    Cell expected;
};

// A cell is tried as a 32-bit integer, then as a real, and otherwise stays text. 2147483647 is
// still an integer, 2147483648 is one too large and becomes a real, and 1e50 exceeds a float and
// remains text. Quotes, backslashes and outer blanks do not hinder a number: "\1\2" reads as 12.
TEST(CsvReaderCell, NumbersThenText) {
    const CellCase cases[] = {
        {"12", 12},
        {"\"12\"", 12},
        {" -7\t", -7},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::int32_t{-2147483647 - 1}},
        {"2147483648", 2147483648.0f},
        {"2.5", 2.5f},
        {" -.5 ", -0.5f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"1E-2", 0.01f},
        {"abc", std::string("abc")},
        {"", std::string()},
        {"- 5", std::string("- 5")},
        {"1e", std::string("1e")},
        {"1e50", std::string("1e50")},
        {"inf", std::string("inf")},
        {"nan", std::string("nan")},
        {"0x10", std::string("0x10")},
        {"1,5", std::string("1,5")},
        {"\\1\\2", 12},
        {"\"\"\"", std::string()},
    };
    for (const CellCase& c : cases) {
        EXPECT_EQ(CSVReader::ParseCell(c.raw), c.expected) << c.raw;
        EXPECT_EQ(testing::regexParseCell(c.raw), c.expected) << "reference: " << c.raw;
    }
}

// Texts made of the characters that matter to the format, so quotes, separators and numbers collide often.
std::string randomText(std::mt19937& rng) {
    // Repeated entries are weights: of 29 pieces three are commas and two are quotes. Neighbouring
    // pieces also join into new tokens, so "1", "e" and "12" in a row make the number 1e12.
    static const std::vector<std::string> kPieces = {
        "\"",  "\"",   ",",          ",",           ",",   "\r", "\n", "\r\n", "\n\r", "\\",
        " ",   "\t",   "a",          "Lv",          "1",   "12", "-3", "+4",   "2.5",  ".5",
        "1e3", "7e-2", "2147483648", "-2147483649", "x y", "0",  "00", "e",    "."};
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    std::string text;
    // The drawn length counts pieces, not characters. A draw of 0 gives the empty text, which both
    // readers must handle too.
    for (int i = length(rng); i > 0; --i) text += kPieces[pick(rng)];
    return text;
}

TEST(CsvReaderDifferential, AgreesWithTheRegexReaderOnGeneratedTexts) {
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // are not specified bit for bit, so another library may generate other texts.
    std::mt19937 rng(20240611);
    int rows = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text = randomText(rng);
        DesignTable fast = CSVReader::Parse(text);
        DesignTable reference = testing::regexParse(text);
        ASSERT_EQ(fast, reference) << visible(text) << "\n scanner " << toJson(fast) << "\n regex   "
                                   << toJson(reference);
        rows += static_cast<int>(fast.size());
    }
    // Guard against a generator that only produces header-only texts.
    EXPECT_GT(rows, 4000);
}

TEST(DesignTableJson, KeepsHeaderOrderAndEscapes) {
    // The third column is again B: its 2.5 replaces the 1 but keeps B's place before A. The second
    // line starts with an empty cell and gives no row. The last line has no third cell, so nothing
    // replaces B's "x". The doubled quotes and the tab inside A have to come out escaped.
    DesignTable table = CSVReader::Parse("B,A,B\n1,\"q\"\"t\ta\",2.5\n,skipped\nx,-3");
    EXPECT_EQ(toJson(table),
              R"([{"B":{"real":2.5},"A":{"text":"q\"\"t\ta"}},{"B":{"text":"x"},"A":{"int":-3}}])");
    EXPECT_EQ(toJson(DesignTable{}), "[]");
}

}  // namespace
}  // namespace game
