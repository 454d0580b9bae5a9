/*
 * Pins how a semicolon-separated text becomes rows, then cells, then numbers. splitTable cuts
 * without trimming or quoting, TableRow::trim then strips the cells of a row in place, and the
 * number readers take the longest numeric start of a cell and ignore the rest. A cell with no
 * number reads as 0 for integers and as NaN for decimals, so callers tell bad input apart in
 * different ways.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/importers/Table.h"

using namespace importers;

TEST(TableText, CutsRowsAtLineFeedsAndCellsAtEverySemicolon) {
    const auto rows = splitTable("a;;b\nx;\n\n\"q;r\"\nlast");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"x", ""}));       // trailing ';' gives an empty cell
    EXPECT_EQ(rows[2].cells, (std::vector<std::string>{""}));            // empty line: one empty cell
    EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"\"q", "r\""}));  // no quoting
    EXPECT_EQ(rows[4].cells, (std::vector<std::string>{"last"}));        // text after the last line feed
    // Row numbers count from 1 and include empty lines, so the fifth line is number 5 though its
    // index is 4.
    EXPECT_EQ(rows[4].number, 5u);
    EXPECT_EQ(splitTable("").size(), 1u);
}

TEST(TableText, EmptyAndAbsentCellsReadDifferently) {
    // The second cell holds a tab and a carriage return, which trimming turns into an empty cell
    // that is still present; a third cell does not exist. The fallback given to integer stands in
    // for an empty cell, not for an absent one.
    auto rows = splitTable(" a ;\t\r\n");
    TableRow& row = rows[0];
    row.trim();
    EXPECT_EQ(row.text(0), "a");
    EXPECT_TRUE(row.has(1));
    EXPECT_EQ(row.optional(1), std::optional<std::string>(""));
    EXPECT_EQ(row.optional(2), std::nullopt);
    EXPECT_EQ(row.integer(1, -1), -1);  // empty
    EXPECT_EQ(row.integer(2, -1), 0);   // absent
}

TEST(TableText, TrimsTabsLineEndsFormFeedsAndSpacesOnly) {
    EXPECT_EQ(trimCell("\t\n\v\f\r x y \r\n"), "x y");
    EXPECT_EQ(trimCell("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is text
}

// Values beyond the int range stop at its ends. Hexadecimal needs digits after the prefix and
// takes no sign: "-0x10" is read as "-0" and ends at the x. Because 0 is also the answer for no
// number, tryReadInt is there to tell the two apart.
TEST(TableText, ReadsIntegerCells) {
    const struct {
        const char* cell;
        int value;
    } cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"1.5", 1},
        {"1,5", 1},
        {"-3", -3},
        {"+4", 4},
        {"  7", 7},
        {"0x1F", 31},
        {"0XfF", 255},
        {"0x", 0},
        {"0xg", 0},
        {"-0x10", 0},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"0xFFFFFFFFFF", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(readInt(c.cell), c.value);
    }
    EXPECT_EQ(tryReadInt("x5"), std::nullopt);
    EXPECT_EQ(tryReadInt(" -5x"), std::optional<int>(-5));
}

TEST(TableText, ReadsDecimalCells) {
    const struct {
        const char* cell;
        double value;
    } cases[] = {
        {"0.5", 0.5}, {"-2", -2.0},   {"1e3", 1000.0}, {".5", 0.5},       {"-.5", -0.5},       {"5.", 5.0},
        {"1e", 1.0},  {"2E-1x", 0.2}, {"0,5", 0.0},    {" 3.25kg", 3.25}, {"1e400", INFINITY}, {"1e-400", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_DOUBLE_EQ(readDecimal(c.cell), c.value);
    }
    // NaN is not equal even to itself, so these cells can't stand in the table of values above.
    for (const char* none : {"", ".", "-", "e5", "abc", ",5"}) {
        SCOPED_TRACE(none);
        EXPECT_TRUE(std::isnan(readDecimal(none)));
    }
    // A decimal comma ends the number, "0,5" reading as 0, unless commasToPoints has been applied
    // first.
    EXPECT_DOUBLE_EQ(readDecimal(commasToPoints("0,25")), 0.25);
}
