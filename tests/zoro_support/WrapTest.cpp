/*
 * Covers two ways to break text into lines. text_wrap_column fills each line as far as it goes and
 * returns one string with the caller's newline text put in; text_wrap_column_knuth_plass picks out
 * the words and chooses the breaks that leave the lines least uneven, as a list. At column 0 the
 * first throws, while the second gives each word its own line.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "zoro_support/utils/Utils.h"

using zoro::utils::Utils;
using Lines = std::vector<std::string>;

TEST(WrapColumn, GreedyWrap) {
    Utils utils;
    struct Case {
        std::string text;
        int column;
        std::string wrapped;
    } cases[] = {
        {"aaa bb cc ddddd", 6, "aaa bb\ncc\nddddd"},
        {"The quick brown fox", 10, "The quick\nbrown fox"},
        {"abcdefghijkl", 5, "abcde\nfghij\nkl"},
        {"one\ntwo three", 5, "one\ntwo\nthree"},
        {"fits  here", 80, "fits  here"},
        {"ab   cd", 3, "ab \ncd"},  // a blank that fits stays on the line
        // Widths count characters, not bytes.
        {"\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9"},
        {"a\tb c", 3, "a\tb\nc"},
        {"", 4, ""},
    };
    // A line may fill the column exactly: "aaa bb" is 6 wide, while "cc ddddd" would be 8 and is
    // broken. A word longer than the column is cut into pieces of that width.
    for (const auto& c : cases) EXPECT_EQ(utils.text_wrap_column(c.text, "\n", c.column), c.wrapped) << c.text;

    // The newline text follows the last line too. A final "\n" is trimmed away, so the results
    // above end without one, but "<br/>" stays.
    EXPECT_EQ(utils.text_wrap_column("aaa bb cc", "<br/>", 6), "aaa bb<br/>cc<br/>") << "only white space is trimmed";
    EXPECT_EQ(utils.text_wrap_column("aaa bb", "$1\\", 3), "aaa$1\\bb$1\\") << "the newline text is literal";
    // Malformed UTF-8 passes through instead of failing the wrap.
    EXPECT_EQ(utils.text_wrap_column("ab \xFF cd", "\n", 2), "ab\n\xFF c\nd");
}

TEST(WrapColumn, ColumnBelowOneIsAnError) {
    Utils utils;
    for (int column : {0, -3}) {
        try {
            utils.text_wrap_column("abc", "\n", column);
            ADD_FAILURE() << "no error for column " << column;
        } catch (const std::runtime_error& e) {
            // rfind from position 0 tests for a prefix; the rest of the message is left open.
            EXPECT_EQ(std::string(e.what()).rfind("Regexp compilation error : ", 0), 0u) << e.what();
        }
    }
}

TEST(WrapColumn, LeastRaggedness) {
    Utils utils;
    struct Case {
        std::string text;
        int column;
        Lines lines;
    } cases[] = {
        {"aaa bb cc ddddd", 7, {"aaa", "bb cc", "ddddd"}},
        {"hello world foo", 8, {"hello", "world", "foo"}},
        {"The quick brown fox jumps over the lazy dog", 16, {"The quick brown", "fox jumps over", "the lazy dog"}},
        {"Hello, world.", 80, {"Hello world"}},
        {"  hello  ", 80, {"hello"}},
        {"...", 80, {"..."}},
        {"caf\xC3\xA9", 80, {"caf"}},
        {"don't stop", 80, {"don't stop"}},
    };
    // Greedy filling of the first case would leave 1, 5 and 2 columns unused; the chosen breaks
    // leave 4, 2 and 2. Commas, full stops and é are not part of a word and vanish, an apostrophe
    // is kept, and a text without words comes back whole.
    for (const auto& c : cases) EXPECT_EQ(utils.text_wrap_column_knuth_plass(c.text, c.column), c.lines) << c.text;
}

TEST(WrapColumn, LeastRaggednessWithWordsLongerThanTheColumn) {
    Utils utils;
    // Each overlong word stands alone; every other word is kept and wrapped.
    EXPECT_EQ(utils.text_wrap_column_knuth_plass("a bb extraordinarily cc d", 6),
              (Lines{"a bb", "extraordinarily", "cc d"}));
    EXPECT_EQ(utils.text_wrap_column_knuth_plass("incomprehensibilities", 5), Lines{"incomprehensibilities"});
    EXPECT_EQ(utils.text_wrap_column_knuth_plass("longword x", 1), (Lines{"longword", "x"}));
    // At column 0 each word is overlong, so each stands alone.
    EXPECT_EQ(utils.text_wrap_column_knuth_plass("abc def", 0), (Lines{"abc", "def"}));
    // The text without words: the whole text is the one word.
    EXPECT_EQ(utils.text_wrap_column_knuth_plass("!!!!!!!!", 3), Lines{"!!!!!!!!"});
}

TEST(WrapColumn, LeastRaggednessOnWideColumns) {
    Utils utils;
    // Charges of wide columns exceed 32 bits; the wrap still finds the lines.
    std::string text;
    for (int i = 0; i < 300; ++i) text += "word ";
    const Lines lines = utils.text_wrap_column_knuth_plass(text, 2000);
    // The check must stop the test on failure, since the next line reads the first entry.
    ASSERT_EQ(lines.size(), 1u);
    // 300 words of four letters and 299 spaces make 1499, which fits in 2000; the trailing space
    // is dropped.
    EXPECT_EQ(lines[0].size(), 300u * 5 - 1);
}
