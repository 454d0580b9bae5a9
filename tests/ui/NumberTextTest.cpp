/*
 * Checks the two conversions between text and numbers: reading a leading whole number, with an
 * empty result if there is none, and writing a double briefly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/NumberText.h"

namespace {

// Reading stops at the first character that does not fit, and values too large for an int stop at
// its limits. A hexadecimal prefix counts only at the very start: "0x1F" is 16 + 15 = 31.
TEST(NumberText, ReadsTheLeadingWholeNumberOfAText) {
    struct Case {
        std::optional<std::string> text;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"  42", 42},
        {"\t-17xyz", -17},
        {"+8", 8},
        {"00", 0},
        {"125a", 125},
        {"5a", 5},
        {"0x1F", 31},
        {"0XfF", 255},
        {"0x", 0},  // the prefix alone reads as 0, not as no number
        {"0xg", 0},
        {" 0x10", 0},  // white space before the prefix: decimal 0, then 'x' stops it
        {"99999999999", 2147483647},
        {"-99999999999", -2147483648},
    };
    for (const Case& c : cases) {
        const auto got =
            c.text ? ui::read_whole_number(std::string_view(*c.text)) : ui::read_whole_number(std::nullopt);
        EXPECT_EQ(got, c.expected) << (c.text ? *c.text : "(none)");
    }
}

TEST(NumberText, WritesDoublesWithAtMostFifteenSignificantDigits) {
    EXPECT_EQ(ui::write_number(40), "40");
    EXPECT_EQ(ui::write_number(0), "0");
    EXPECT_EQ(ui::write_number(-3), "-3");
    // The sum is really 0.30000000000000004, whose stray digit lies beyond the fifteenth.
    EXPECT_EQ(ui::write_number(0.1 + 0.2), "0.3");
    EXPECT_EQ(ui::write_number(123456789012345678.0), "1.23456789012346e+17");
}

}  // namespace
