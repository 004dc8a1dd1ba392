// A label showing a number reads exactly as the prefix followed by std::to_string of the number.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/ui/text.hpp"

namespace {

TEST(TextNumber, ReadsAsThePrefixAndTheNumber) {
    const std::string longPrefix(60, 'p');
    struct Case {
        std::string prefix;
        std::int64_t value;
    };
    for (const Case& c : {Case{"", 0}, Case{"HP: ", 120}, Case{"ATK: ", -7}, Case{"X", 25},
                          Case{"STAGE: ", std::numeric_limits<std::int64_t>::min()},
                          Case{"", std::numeric_limits<std::int64_t>::max()}, Case{longPrefix, 42}}) {
        ls::Text label;
        label.text = "old";
        label.setNumber(c.prefix, c.value);
        EXPECT_EQ(label.text, c.prefix + std::to_string(c.value)) << c.prefix.size();
        label.setNumber(c.prefix, c.value);  // again: unchanged
        EXPECT_EQ(label.text, c.prefix + std::to_string(c.value));
    }
}

// A label keeps the last number's words only while nothing else wrote it: whoever assigns the
// text in between, or a different prefix, makes the next call write again.
TEST(TextNumber, WritesAgainAfterAnyOtherChange) {
    ls::Text label;
    label.setNumber("HP: ", 12);
    label.text = "broken";  // someone else writes the label
    label.setNumber("HP: ", 12);
    EXPECT_EQ(label.text, "HP: 12");
    label.setNumber("HP:", 12);  // same number, other prefix
    EXPECT_EQ(label.text, "HP:12");
    label.setNumber("HP: ", 1);  // a shorter number
    EXPECT_EQ(label.text, "HP: 1");
    label.text = "HP: 7";  // the same length as the last words
    label.setNumber("HP: ", 1);
    EXPECT_EQ(label.text, "HP: 1");
    ls::Text copy = label;  // a copied label carries the cache with its words
    copy.text = "X";
    copy.setNumber("HP: ", 1);
    EXPECT_EQ(copy.text, "HP: 1");
}

// The revision says whether the words are the ones read before: a new one for every assignment
// (even of the same words), the same for a copy, and none when setNumber finds the words unchanged.
TEST(LabelText, RevisionNamesTheWords) {
    ls::Text a;
    EXPECT_EQ(a.text.revision(), 0u);
    a.text = "12";
    const auto first = a.text.revision();
    EXPECT_NE(first, 0u);
    ls::Text b = a;
    EXPECT_EQ(b.text.revision(), first);
    b.text = "12";
    EXPECT_NE(b.text.revision(), first);
    EXPECT_NE(b.text.revision(), a.text.revision());
    a.setNumber("", 12);  // already reads so: no new revision
    EXPECT_EQ(a.text.revision(), first);
    a.setNumber("", 13);
    EXPECT_NE(a.text.revision(), first);
    const auto after = a.text.revision();
    a.setNumber("", 13);
    EXPECT_EQ(a.text.revision(), after);
}

}  // namespace
