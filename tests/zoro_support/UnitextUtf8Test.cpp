/*
 * Pins down the byte layer of UTF-8: strict decoding and validation, lenient stepping by the width
 * a lead byte claims, encoding, and the iterators built over it. Strict calls report the byte
 * offset at which a bad sequence starts, while counting and moving accept malformed text and can
 * even end past it. Errors are compared as whole values, so a test checks the offset or code point
 * along with the kind of error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zoro_support/utils/unitext/Unicode.h"
#include "zoro_support/utils/unitext/Utf8.h"

using namespace zoro::utils::unitext;

namespace {

// Takes ints because a braced list of char would reject 0x80 and above as narrowing where char is
// signed; the cast makes each value one byte.
std::string bytes(std::initializer_list<int> units) {
    std::string s;
    for (int u : units) s.push_back(static_cast<char>(u));
    return s;
}

// Runs f and returns the layer's error it throws (or fails the test).
template <class F>
Exception error_of(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e;
    }
    ADD_FAILURE() << "no error thrown";
    // ADD_FAILURE marks the test as failed but lets it run on, so a value is still needed; no test
    // expects this one.
    return Exception::InvalidCodePoint(-12345);
}

}  // namespace

TEST(Utf8, DecodesWellFormedSequences) {
    // Most cases sit on a border of the encoding: 0x800 is the first three-byte value, 0xD7FF and
    // 0xE000 enclose the surrogates, and 0x10FFFF is the last code point.
    struct Case {
        std::string text;
        int code_point;
    } cases[] = {
        {"A", 0x41},
        {bytes({0xC3, 0xA9}), 0xE9},
        {bytes({0xE2, 0x82, 0xAC}), 0x20AC},
        {bytes({0xE0, 0xA0, 0x80}), 0x800},
        {bytes({0xED, 0x9F, 0xBF}), 0xD7FF},
        {bytes({0xEE, 0x80, 0x80}), 0xE000},
        {bytes({0xF0, 0x9F, 0x98, 0x80}), 0x1F600},
        {bytes({0xF4, 0x8F, 0xBF, 0xBF}), 0x10FFFF},
    };
    for (const auto& c : cases) {
        const Utf8 u(c.text);
        EXPECT_EQ(u.codePointAt(0), c.code_point) << std::hex << c.code_point;
        EXPECT_NO_THROW(u.validate());
        EXPECT_EQ(Utf8::fromCodePoint(c.code_point).toString(), c.text) << "encoding is the inverse";
    }
}

TEST(Utf8, RejectsMalformedSequencesAtTheirFirstByte) {
    // A lead of 0xF5 could only encode values above U+10FFFF, and 0xF8 has the form of a five-byte
    // lead, which UTF-8 does not allow. In E2 28 A1 the second byte is an ASCII "(".
    const std::vector<std::string> malformed = {
        bytes({0x80}),                    // continuation byte in lead position
        bytes({0xC0, 0x80}),              // overlong
        bytes({0xC1, 0xBF}),              // overlong
        bytes({0xE0, 0x80, 0x80}),        // overlong
        bytes({0xED, 0xA0, 0x80}),        // surrogate
        bytes({0xF0, 0x80, 0x80, 0x80}),  // overlong
        bytes({0xF4, 0x90, 0x80, 0x80}),  // above U+10FFFF
        bytes({0xF5, 0x80, 0x80, 0x80}),
        bytes({0xF8, 0x80, 0x80, 0x80}),
        bytes({0xE2, 0x82}),        // cut short
        bytes({0xF0, 0x9F, 0x98}),  // cut short
        bytes({0xC3}),              // cut short
        bytes({0xC3, 0x41}),        // no continuation
        bytes({0xE2, 0x28, 0xA1}),
    };
    for (const auto& text : malformed) {
        const Utf8 u(text);
        EXPECT_EQ(error_of([&] { u.codePointAt(0); }), Exception::InvalidCodeUnitSequence(0))
            << testing::PrintToString(text);
        EXPECT_EQ(error_of([&] { u.validate(); }), Exception::InvalidCodeUnitSequence(0));
    }
    // A malformed sequence later in the text names its own first byte.
    EXPECT_EQ(error_of([] {
                  Utf8(bytes({0x41, 0xE2, 0x28, 0xA1})).validate();
              }),
              Exception::InvalidCodeUnitSequence(1));
    // Decoding outside the string fails with the offset asked for.
    const Utf8 abc("abc");
    EXPECT_EQ(error_of([&] { abc.codePointAt(3); }), Exception::InvalidCodeUnitSequence(3));
    EXPECT_EQ(error_of([&] { abc.codePointAt(-1); }), Exception::InvalidCodeUnitSequence(-1));
    EXPECT_NO_THROW(Utf8("").validate());
}

TEST(Utf8, StepsByLeadByteWidths) {
    // a é € 😀 and a stray lead byte at the end claiming four bytes.
    const Utf8 u("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // The four code points start at bytes 0, 1, 3 and 6, and the text ends at 10; the offsets
    // expected below follow from these.
    EXPECT_EQ(u.length(), 10);
    EXPECT_EQ(u.codePointCount(0, u.length()), 4);
    EXPECT_EQ(u.codePointCount(0, 2), 2) << "a code point starting before the end counts";
    EXPECT_EQ(u.offsetByCodePoints(0, 3), 6);
    EXPECT_EQ(u.offsetByCodePoints(10, -2), 3);
    // A move that would run off the front stops at 0, and the next one stops at the end, 10, so a
    // large count is no error.
    EXPECT_EQ(u.offsetByCodePoints(u.length(), -1000), 0);
    EXPECT_EQ(u.offsetByCodePoints(0, 1000), 10);
    EXPECT_EQ(u.codePointWidthBefore(10), 4);
    EXPECT_EQ(u.codePointWidthBefore(3), 2);
    EXPECT_EQ(u.charAt(3).toString(), "\xE2\x82\xAC");
    EXPECT_EQ(u.charAt(10).toString(), "");
    EXPECT_EQ(u.codeUnitAt(10), 0);
    EXPECT_EQ(u.codeUnitAt(-1), 0);
    // Even far outside the text the width is 1 and not 0, so a walk by widths still advances.
    EXPECT_EQ(u.codePointWidthAt(99), 1);

    const Utf8 tail("a\xF0");
    // The last byte claims four bytes, so the steps go 0, 1, 5 in a text of two bytes. That makes
    // two code points, and charAt clips the second to the byte that exists.
    EXPECT_EQ(tail.codePointCount(0, tail.length()), 2);
    EXPECT_EQ(tail.offsetByCodePoints(0, 2), 5) << "a lead byte claiming more than remains steps past the end";
    EXPECT_EQ(tail.charAt(1).toString(), "\xF0");

    EXPECT_EQ(Utf8("\x80x").codePointWidthBefore(1), 1);
    // From 1 the walk counts "b", "c" and then positions 3, 4 and 5, each one wide, until it
    // reaches 6.
    EXPECT_EQ(Utf8("abc").codePointCount(1, 6), 5) << "positions past the end count one each";
}

TEST(Utf8, Substr) {
    const Utf8 u("abcdef");
    EXPECT_EQ(u.substr(2).toString(), "cdef");
    EXPECT_EQ(u.substr(2, 2).toString(), "cd");
    EXPECT_EQ(u.substr(-2).toString(), "ef");
    EXPECT_EQ(u.substr(4, 10).toString(), "ef");
    // The start, -10 + 6 = -4, is raised to 0 before the length is applied; counted from -4, two
    // units would end before the text begins.
    EXPECT_EQ(u.substr(-10, 2).toString(), "ab");
    EXPECT_EQ(u.substr(1, -1).toString(), "");
    EXPECT_EQ(u.substr(9).toString(), "");
}

TEST(Utf8, EncodingLimits) {
    EXPECT_EQ(error_of([] { Utf8::fromCodePoint(0x110000); }), Exception::InvalidCodePoint(0x110000));
    const int mixed[] = {0x61, 0x110000};
    EXPECT_EQ(error_of([&] { Utf8::fromCodePoints(mixed); }), Exception::InvalidCodePoint(0x110000));
    // Encoding checks the upper limit but not the surrogate range, so what fromCodePoint writes
    // can still fail validate. A negative value passes that limit as well.
    const Utf8 surrogate = Utf8::fromCodePoint(0xD800);
    EXPECT_EQ(surrogate.toString(), bytes({0xED, 0xA0, 0x80}));
    EXPECT_EQ(error_of([&] { surrogate.validate(); }), Exception::InvalidCodeUnitSequence(0));
    EXPECT_EQ(Utf8::fromCodePoint(-1).toString(), bytes({0xFF})) << "a negative value keeps its low byte";
}

TEST(Utf8, CodePointAndUnicodeHelpers) {
    // CodePoint is stricter than Utf8::fromCodePoint: surrogates and negative values already fail
    // at construction.
    for (int bad : {0xD800, 0xDFFF, 0x110000, -1})
        EXPECT_EQ(error_of([&] { CodePoint{bad}; }), Exception::InvalidCodePoint(bad));
    EXPECT_EQ(CodePoint::toInt(CodePoint(0xE000)), 0xE000);
    EXPECT_EQ(CodePoint::snoc("a", CodePoint(0x10FFFF)), "a\xF4\x8F\xBF\xBF");
    EXPECT_EQ(CodePoint::cons(CodePoint(0xE9), "z"), "\xC3\xA9z");

    EXPECT_FALSE(Unicode::isScalar(-1));
    EXPECT_FALSE(Unicode::isScalar(0xDC00));
    EXPECT_TRUE(Unicode::isScalar(0x10FFFF));
    // The low ten bits of the pair are 0x3D and 0x200: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    // The two encoders below take the value apart again.
    EXPECT_EQ(Unicode::decodeSurrogate(0xD83D, 0xDE00), 0x1F600);
    EXPECT_EQ(Unicode::encodeHighSurrogate(0x1F600), 0xD83D);
    EXPECT_EQ(Unicode::encodeLowSurrogate(0x1F600), 0xDE00);
    EXPECT_TRUE(Unicode::isHighSurrogate(0xDBFF));
    EXPECT_FALSE(Unicode::isHighSurrogate(0xDC00));
    EXPECT_TRUE(Unicode::isLowSurrogate(0xDC00));
}

TEST(Utf8, CodePointIterator) {
    EXPECT_FALSE(CodePointIter("").hasNext());
    CodePointIter it("a\xC3\xA9");
    std::vector<int> seen;
    while (it.hasNext()) seen.push_back(it.next());
    EXPECT_EQ(seen, (std::vector<int>{0x61, 0xE9}));

    // The code points before a malformed sequence come out first.
    CodePointIter bad("ab\xC3(");
    EXPECT_EQ(bad.next(), 'a');
    EXPECT_EQ(bad.next(), 'b');
    // 0xC3 at offset 2 needs a continuation byte, and "(" is not one.
    EXPECT_EQ(error_of([&] { bad.next(); }), Exception::InvalidCodeUnitSequence(2));

    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    InternalEncodingIter offsets(
        "a\xE2\x82\xAC"
        "b",
        0, 5);
    std::vector<int> at;
    while (offsets.hasNext()) at.push_back(offsets.next());
    // This iterator yields the byte offsets of the starts, not the values: the euro sign fills 1
    // to 3, so "b" starts at 4, and 5 is the exclusive end.
    EXPECT_EQ(at, (std::vector<int>{0, 1, 4}));
}
