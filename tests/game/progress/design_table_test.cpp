/*
 * Checks how design tables are read and refused, mainly through the text of the errors. Small
 * generators build a valid stage or player table of full length, and an edit callback spoils one
 * row, so each case differs from a good table in a single fault. The text goes through the CSV
 * reader into a validator, errorOf turns the exception into a string, and the string must name the
 * table, the place and the problem. One test takes the route through a real file and the resource
 * directory instead.
 */
#include "game/progress/design_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/resources.hpp"
#include "game/progress/csv_reader.hpp"
#include "game/progress/design_resources.hpp"
#include "support/temp_dir.hpp"

namespace game {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// The message of the DesignTableError that `action` throws, or "" when it does not throw one.
std::string errorOf(const std::function<void()>& action) {
    // Only DesignTableError is caught. An exception of another type leaves this function and fails
    // the test, so it cannot pass for a refusal. The empty result matches none of the expected
    // fragments, so a missing error fails as well.
    try {
        action();
    } catch (const DesignTableError& error) {
        return error.what();
    }
    return "";
}

TEST(ReadInt, ReadsWholeNumbersAndNamesTheCellOtherwise) {
    DesignTable table = CSVReader::Parse("A,B,C,D\n12,2.5,abc,3.0\n");
    // Rows are counted from 1 and the header is not one of them: row 1 is the line that starts
    // with 12.
    EXPECT_EQ(readInt(table, 1, "A", "T"), 12);
    // The game prints a cell and parses the text, so a whole real reads as its integer.
    EXPECT_EQ(readInt(table, 1, "D", "T"), 3);

    struct Case {
        int row;
        const char* column;
        const char* problem;
    };
    // The table has a single row, so 2 lies past its end and 0 before its start. Column E is not
    // in the header at all.
    const Case cases[] = {{1, "B", "real 2.5 is not a whole number"},
                          {1, "C", "text \"abc\" is not a whole number"},
                          {1, "E", "column missing"},
                          {2, "A", "row missing (the table has 1 rows)"},
                          {0, "A", "row missing"}};
    for (const Case& c : cases) {
        std::string message = errorOf([&] { readInt(table, c.row, c.column, "Stage.csv"); });
        EXPECT_THAT(message,
                    AllOf(HasSubstr("Stage.csv"), HasSubstr("row " + std::to_string(c.row)),
                          HasSubstr(std::string("column \"") + c.column + "\""), HasSubstr(c.problem)));
    }
}

// A valid stage table; `edit` may rewrite any row's text before it is parsed.
std::string stageText(const std::function<void(int, std::string&)>& edit = {}, int rows = kDesignTableRows) {
    std::string text =
        "Stage,Totalwalls,NormalWallHP,WeakWallHP,MinATKPAC,MaxATKPAC,MinHealPAC,MaxHealPAC,"
        "ClearBasicGold\n";
    for (int s = 1; s <= rows; ++s) {
        // Ten walls, at most 2 + 2 packs and the big item: 5 items for 27 slots, well within the
        // limit. An edit that raises a maximum has to keep that sum in mind, or it trips the slot
        // check instead of the fault it is after.
        std::string line = std::to_string(s) + ",10,20,5,1,2,1,2,10";
        // The row number passed on starts at 1 and the line has no break yet, so an edit can
        // replace the whole line. The default is an empty std::function, which would throw if it
        // were called.
        if (edit) edit(s, line);
        text += line + "\n";
    }
    return text;
}

std::string playerText(const std::function<void(int, std::string&)>& edit = {}, int rows = kDesignTableRows) {
    std::string text = "Level,PlayerATK,PlayerHP,CostGoldLvUp\n";
    for (int l = 1; l <= rows; ++l) {
        std::string line = std::to_string(l) + ",10,100,50";
        if (edit) edit(l, line);
        text += line + "\n";
    }
    return text;
}

std::string renamed(std::string text, const std::string& from, const std::string& to) {
    // Replaces the first occurrence only, which is the one in the header since that line comes
    // first. The name must occur: for a missing one find gives npos and replace throws
    // std::out_of_range.
    return text.replace(text.find(from), from.size(), to);
}

TEST(ValidateTables, AcceptGoodTables) {
    EXPECT_NO_THROW(validateStageTable(CSVReader::Parse(stageText()), "StageLvDesign"));
    // Items that fill every slot exactly: 16 + 10 + the big item = 27 slots between ten walls.
    auto fullRow = [](int row, std::string& text) {
        if (row == 2) text = "2,10,20,5,1,16,1,10,10";
    };
    EXPECT_NO_THROW(validateStageTable(CSVReader::Parse(stageText(fullRow)), "StageLvDesign"));
    EXPECT_NO_THROW(validatePlayerTable(CSVReader::Parse(playerText()), "PlayerLvDesign"));
}

// The game's own load of a table file checks it: a broken row stops the start with its reason instead
// of a course built from it.
TEST(ValidateTables, TheGameChecksATableFileWhenItLoadsIt) {
    test::TempDir data;
    // The stream is a temporary, so it is closed at the end of this statement and the whole file
    // is on disk before it is loaded.
    std::ofstream(data / "StageLvDesign.csv") << stageText([](int row, std::string& text) {
        if (row == 3) text = "3,12,20,5,1,2,1,2,10";
    });
    // The override is process-wide state. It has to be set before the load and is lifted before
    // the check, so later tests read the usual tables; errorOf holds the expected exception, so
    // the second call is reached.
    ls::Resources::setDirectoryOverride(data.path());
    const std::string error = errorOf([] { validatedDesignResource(kStageTable, validateStageTable); });
    ls::Resources::setDirectoryOverride(std::nullopt);
    EXPECT_THAT(error,
                AllOf(HasSubstr("StageLvDesign"), HasSubstr("Totalwalls"), HasSubstr("10, 15, 20 or 25")));
}

TEST(ValidateTables, NameFileRowAndColumnOfTheFault) {
    struct Case {
        const char* name;
        std::string text;
        bool stage;
        int row;
        const char* column;
        const char* problem;
    };
    auto atRow = [](int target, const char* line) {
        // Both values are captured by copy because the returned function outlives this call. The
        // copied pointer stays valid as the lines are string literals.
        return [target, line](int row, std::string& text) {
            if (row == target) text = line;
        };
    };
    // The expected row and column are those of the first fault reported. With 299 rows, row 300 is
    // the first one missing; with 10 player rows it is row 11. In TooManyItems the maxima 20 and 7
    // plus the big item make 28, one more than the 27 slots of 10 walls.
    const Case cases[] = {
        {"TooFewRows", stageText({}, 299), true, 300, "Totalwalls", "row missing"},
        {"MissingColumn", renamed(stageText(), "NormalWallHP", "NormalWallHp"), true, 1, "NormalWallHP",
         "column missing"},
        {"TextCell", stageText(atRow(7, "7,10,lots,5,1,2,1,2,10")), true, 7, "NormalWallHP", "not a whole"},
        {"ShortRow", stageText(atRow(9, "9,10,20,5,1,2,1,2")), true, 9, "ClearBasicGold", "column missing"},
        {"OddWallCount", stageText(atRow(3, "3,12,20,5,1,2,1,2,10")), true, 3, "Totalwalls",
         "10, 15, 20 or 25"},
        {"ZeroHp", stageText(atRow(4, "4,10,20,0,1,2,1,2,10")), true, 4, "WeakWallHP", "positive"},
        {"MinAboveMax", stageText(atRow(5, "5,10,20,5,3,2,1,2,10")), true, 5, "MinATKPAC", "MaxATKPAC"},
        {"TooManyItems", stageText(atRow(6, "6,10,20,5,1,20,1,7,10")), true, 6, "MaxATKPAC",
         "MaxATKPAC + MaxHealPAC + 1 = 28 exceeds the 27 item slots of 10 walls"},
        {"NegativeGold", stageText(atRow(8, "8,10,20,5,1,2,1,2,-1")), true, 8, "ClearBasicGold", "negative"},
        {"PlayerRealCell", playerText(atRow(2, "2,1.5,100,50")), false, 2, "PlayerATK", "real 1.5"},
        {"PlayerZeroHp", playerText(atRow(300, "300,10,0,50")), false, 300, "PlayerHP", "positive"},
        {"PlayerNegativeCost", playerText(atRow(11, "11,10,100,-5")), false, 11, "CostGoldLvUp", "negative"},
        {"PlayerTooFewRows", playerText({}, 10), false, 11, "PlayerATK", "row missing"},
    };
    for (const Case& c : cases) {
        DesignTable table = CSVReader::Parse(c.text);
        std::string message = errorOf([&] {
            if (c.stage)
                validateStageTable(table, "StageLvDesign");
            else
                validatePlayerTable(table, "PlayerLvDesign");
        });
        // The comma after the row number ends the match: a message about row 30 does not satisfy a
        // case that expects "row 3,".
        EXPECT_THAT(message,
                    AllOf(HasSubstr(c.stage ? "StageLvDesign" : "PlayerLvDesign"),
                          HasSubstr("row " + std::to_string(c.row) + ","),
                          HasSubstr(std::string("column \"") + c.column + "\""), HasSubstr(c.problem)))
            << c.name;
    }
}

// The first column is the row number, so a row given twice, left out or shifted is found where it is: the
// message names the file and the line.
TEST(ValidateTables, TheFirstColumnIsTheRowNumber) {
    auto atRow = [](int target, const char* first) {
        return [target, first](int row, std::string& text) {
            // Replaces only the text before the first comma. The other cells stay valid, so the
            // row number is the one thing to complain about.
            if (row == target) text.replace(0, text.find(','), first);
        };
    };
    struct Case {
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {stageText(atRow(5, "NaN")),
         "line 6: the first column \"Stage\" must be the row number 5, is text \"NaN\""},
        {stageText(atRow(5, "18446744073709551616")),
         "line 6: the first column \"Stage\" must be the row number 5, is real"},
        {stageText(atRow(5, "five")),
         "line 6: the first column \"Stage\" must be the row number 5, is text \"five\""},
        {stageText(atRow(5, "4")),
         "line 6: the first column \"Stage\" must be the row number 5, is integer 4"},
        {stageText(atRow(5, "5.0")),
         "line 6: the first column \"Stage\" must be the row number 5, is real 5"},
        {stageText(atRow(300, "1e300")),
         "line 301: the first column \"Stage\" must be the row number 300, is text"},
        {stageText({}, kDesignTableRows + 1), "line 302: row 301: a design table holds at most 300 rows"},
        {stageText({}, 0), "no rows"},
    };
    for (const Case& c : cases) {
        // Parsing runs inside the action too, so a table error from either step ends up in the
        // message.
        const std::string message =
            errorOf([&] { validateStageTable(CSVReader::Parse(c.text), "StageLvDesign.csv"); });
        EXPECT_THAT(message, AllOf(HasSubstr("StageLvDesign.csv: "), HasSubstr(c.problem)));
    }
    // Lines the reader skips (an empty first cell) count as lines, not as rows.
    std::string gap = stageText(atRow(7, "6"));
    gap.insert(gap.find("\n3,") + 1, ",\n\n");
    EXPECT_THAT(
        errorOf([&] { validateStageTable(CSVReader::Parse(gap), "S.csv"); }),
        HasSubstr("S.csv: line 10: the first column \"Stage\" must be the row number 7, is integer 6"));
}

}  // namespace
}  // namespace game
