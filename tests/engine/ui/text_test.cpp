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

}  // namespace
