/*
 * Checks the string functions that index by code point and not by byte, with characters of two,
 * three and four bytes so that a result counted in bytes would differ. The tests share just the
 * constants below and can run in any order. The last test goes one layer down, where offsets are
 * bytes again.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "zoro_support/utils/unitext/Unitext.h"

using namespace zoro::utils::unitext;

namespace {
// Byte escapes keep these texts independent of the encoding the source file is read in.
const std::string e_acute = "\xC3\xA9";
const std::string euro = "\xE2\x82\xAC";
const std::string grin = "\xF0\x9F\x98\x80";
}  // namespace

TEST(Unitext, LengthAndCodePointAt) {
    EXPECT_EQ(Unitext::uLength(""), 0);
    EXPECT_EQ(Unitext::uLength("a" + e_acute + euro + grin), 4);
    EXPECT_EQ(Unitext::uLength("\x80\x80"), 2) << "stray continuation bytes count one each";

    const std::string ae = "a" + e_acute;
    EXPECT_EQ(Unitext::uCodePointAt(ae, 1), 0xE9);
    // An index equal to the length, like a negative one, gives 0 instead of an error, so the
    // result cannot be told from a real NUL character.
    EXPECT_EQ(Unitext::uCodePointAt(ae, 2), 0);
    EXPECT_EQ(Unitext::uCodePointAt(ae, -1), 0);
    EXPECT_EQ(Unitext::uCharCodeAt("x" + grin + "y", 2), 'y');
    EXPECT_EQ(Unitext::uCharAt(ae, 1), e_acute);
    // Out of range, the result is one NUL byte and not an empty string, hence the explicit length.
    EXPECT_EQ(Unitext::uCharAt(ae, 5), std::string(1, '\0'));
    // A cut-short last sequence fails the whole call, even for an index before it.
    EXPECT_THROW(
        {
            try {
                Unitext::uCodePointAt("a\xC3", 0);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Invalid UTF8");
                // EXPECT_THROW sees just the type, so the text is checked here and the error
                // passed on; without the rethrow the outer check would fail.
                throw;
            }
        },
        std::runtime_error);
    // A leniently decoded value above U+10FFFF cannot be encoded by uCharAt.
    EXPECT_THROW(Unitext::uCharAt("\xF7\xBF\xBF\xBF", 0), Exception);
}

TEST(Unitext, IndexOf) {
    const std::string aeb = "a" + e_acute + "b";
    EXPECT_EQ(Unitext::uIndexOf(aeb, "b"), 2);
    EXPECT_EQ(Unitext::uIndexOf(aeb, "x"), -1);
    EXPECT_EQ(Unitext::uIndexOf("abab", "b", 2), 3);
    EXPECT_EQ(Unitext::uIndexOf("word", "\n"), -1);
    EXPECT_EQ(Unitext::uIndexOf(e_acute + "x\n", "\n"), 2);
    EXPECT_EQ(Unitext::uLastIndexOf("abab", "b"), 3);
    // The start is the last position allowed: going back from 2 skips the "b" at 3 and finds the
    // one at 1.
    EXPECT_EQ(Unitext::uLastIndexOf("abab", "b", 2), 1);
    EXPECT_EQ(Unitext::uLastIndexOf(e_acute + "b" + e_acute + "b", "b"), 3);
    EXPECT_EQ(Unitext::uLastIndexOf("", "b"), -1);
}

TEST(Unitext, SplitSubstrSubstring) {
    EXPECT_EQ(Unitext::uSplit("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(Unitext::uSplit("abc", ";"), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(Unitext::uSplit("a" + e_acute, ""), (std::vector<std::string>{"a", e_acute}));
    EXPECT_EQ(Unitext::uSplit("", ""), std::vector<std::string>{});
    EXPECT_EQ(Unitext::uSplit("a\xF0", ""), (std::vector<std::string>{"a", "\xF0"})) << "clipped at the end";

    const std::string aebc = "a" + e_acute + "bc";
    struct Case {
        int start;
        std::optional<int> second;
        std::string substr, substring;
    } cases[] = {
        {1, 2, e_acute + "b", e_acute},
        {1, 3, e_acute + "bc", e_acute + "b"},
        {3, 1, "c", e_acute + "b"},
        {-2, std::nullopt, "bc", aebc},
        {1, -1, "", "a"},
        {2, -5, "", "a" + e_acute},
        {0, std::nullopt, aebc, aebc},
        {9, std::nullopt, "", ""},
    };
    // The second value is a length for uSubstr but an end index for uSubstring. With {3, 1} the
    // first takes one character from 3, "c", while the second swaps its bounds and takes 1 to 3. A
    // negative start counts from the end for uSubstr and as 0 for uSubstring.
    for (const auto& c : cases) {
        EXPECT_EQ(Unitext::uSubstr(aebc, c.start, c.second), c.substr) << c.start;
        EXPECT_EQ(Unitext::uSubstring(aebc, c.start, c.second), c.substring) << c.start;
    }
}

TEST(Unitext, CompareAndToString) {
    EXPECT_EQ(Unitext::uCompare("a", "b"), -1);
    EXPECT_EQ(Unitext::uCompare("ab", "a"), 1);
    EXPECT_EQ(Unitext::uCompare("a", "ab"), -1);
    EXPECT_EQ(Unitext::uCompare("", ""), 0);
    EXPECT_EQ(Unitext::uCompare(e_acute, "z"), 1);
    EXPECT_EQ(Unitext::uCompare(grin, euro), 1);
    // Both texts are equal, yet the stray byte is still decoded and fails the call.
    EXPECT_THROW(Unitext::uCompare("a\x80", "a\x80"), Exception);

    const int points[] = {0x61, 0xE9, 0x1F600};
    EXPECT_EQ(Unitext::uToString(points), "a" + e_acute + grin);
    const int bad[] = {0x61, 0x110000};
    EXPECT_THROW(Unitext::uToString(bad), Exception);

    std::vector<int> walked;
    for (auto it = Unitext::uIterator("a" + euro); it.hasNext();) walked.push_back(it.next());
    EXPECT_EQ(walked, (std::vector<int>{0x61, 0x20AC}));
}

TEST(InternalEncoding, ForwardsToTheByteLayer) {
    EXPECT_EQ(InternalEncoding::get_internalEncoding(), "UTF-8");
    EXPECT_TRUE(InternalEncoding::isValidString(""));
    EXPECT_TRUE(InternalEncoding::isValidString("a" + e_acute));
    EXPECT_FALSE(InternalEncoding::isValidString("\x80"));
    // Offsets are bytes here: one code point back from 3 passes both bytes of é and lands on 1.
    EXPECT_EQ(InternalEncoding::backwardOffsetByCodePoints("a" + e_acute, 3, 1), 1);
    EXPECT_EQ(InternalEncoding::charAt("a" + euro, 1), euro);
    EXPECT_EQ(InternalEncoding::codePointAt("a" + euro, 1), 0x20AC);
    EXPECT_EQ(InternalEncoding::fromCodePoint(0xE9), e_acute);
    EXPECT_THROW(InternalEncoding::validate("\xC0\x80"), Exception);
}
