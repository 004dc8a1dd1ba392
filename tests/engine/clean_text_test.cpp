// Text from outside reaches the terminal and JSON as valid UTF-8, with nothing a terminal would act on.
#include "engine/clean_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/json.hpp"
#include "engine/log.hpp"

namespace ls {
namespace {

// The two outputs escape differently. cleanText turns every control here, newline and tab
// included, into \xNN, which keeps a message on one line. jsonString uses JSON's own escapes for
// controls, but a byte that is not UTF-8 has none, so it becomes the text \xff with its backslash
// doubled.
TEST(CleanText, EscapesControlsAndBytesThatAreNotUtf8) {
    struct Case {
        std::string in, message, json;
    };
    for (const auto& c : {
             Case{"plain", "plain", "\"plain\""},
             Case{"\xff", "\\xff", "\"\\\\xff\""},
             Case{"\x1b[2J", "\\x1b[2J", "\"\\u001b[2J\""},
             Case{"\x1b]0;title\x07", "\\x1b]0;title\\x07", "\"\\u001b]0;title\\u0007\""},
             Case{"a\nb\tc", "a\\x0ab\\x09c", "\"a\\nb\\tc\""},
             Case{"\xc2\x9b"
                  "31m",
                  "\\x9b31m", "\"\\u009b31m\""},                                    // C1 CSI
             Case{"\xc0\xaf", "\\xc0\\xaf", "\"\\\\xc0\\\\xaf\""},                  // overlong '/'
             Case{"\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\\\xed\\\\xa0\\\\x80\""},  // a surrogate
             Case{"\xea\xb0", "\\xea\\xb0", "\"\\\\xea\\\\xb0\""},                  // a cut character
             Case{"한글 \"q\"", "한글 \"q\"", "\"한글 \\\"q\\\"\""},
         }) {
        EXPECT_EQ(cleanText(c.in), c.message) << c.in;
        EXPECT_EQ(jsonString(c.in), c.json) << c.in;
    }
}

TEST(CleanText, ShortensAtACharacterBoundary) {
    // 14 Korean syllables are 42 bytes: a 40-byte cut keeps 13 of them whole.
    std::string korean;
    for (int i = 0; i < 14; ++i) korean += "가";
    std::string thirteen;
    for (int i = 0; i < 13; ++i) thirteen += "가";
    // Forty bytes hold 13 syllables of 3 bytes, 39 in all, and one byte of the next, which is
    // dropped. The dots come on top of the limit, and text that exactly fits gets none.
    EXPECT_EQ(cleanText(korean, 40), thirteen + "...");
    EXPECT_EQ(cleanText(korean, 42), korean);
    EXPECT_EQ(cleanText("abc", 3), "abc");
}

TEST(Log, KeepsCleanLinesInABoundedSinkAndCountsRepeats) {
    Log log;
    log.setEchoToStderr(false);
    log.setCapacity(3);
    log.write("ads.conf: \x1b[2J bad");
    EXPECT_EQ(log.lines().back(), "ads.conf: \\x1b[2J bad");
    // The first of the 1000 is kept as a line and the other 999 are folded into a single count.
    for (int i = 0; i < 1000; ++i) log.write("same warning");
    log.write("other");
    // With room for three lines, the ads.conf line is the oldest and has been pushed out.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "same warning");
    EXPECT_EQ(log.lines()[1], "(repeated 999 times)");
    EXPECT_EQ(log.lines()[2], "other");
    // Each line differs from the one before, so nothing folds and the capacity alone bounds the
    // sink.
    for (int i = 0; i < 100000; ++i) log.write("line " + std::to_string(i));
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines().back(), "line 99999");
}

}  // namespace
}  // namespace ls
