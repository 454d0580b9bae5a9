#pragma once
// Plain string functions over the UTF-8 layer.
//
// Unitext: the usual string operations counted in code points (indices given
// and returned are code-point indices). They step by lead-byte widths and never
// fail on malformed text, except the ones that decode (uCodePointAt,
// uCharCodeAt, uCharAt, uCompare, and iterating uIterator).
//
// InternalEncoding: the byte-offset operations of Utf8 as static functions on
// a plain string; indices are byte offsets.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zoro_support/utils/unitext/Utf8.h"

namespace zoro::utils::unitext {

struct Unitext {
    static int uLength(std::string_view s);
    static std::string uCharAt(std::string_view s, int index);
    // The code point at a code-point index, 0 outside the string. The decoder
    // is lenient (it does not check continuation bytes) but throws
    // std::runtime_error("Invalid UTF8") when the string's last sequence is
    // cut short.
    static int uCharCodeAt(std::string_view s, int index);
    static int uCodePointAt(std::string_view s, int index);
    static int uIndexOf(std::string_view s, std::string_view value, std::optional<int> startIndex = std::nullopt);
    static int uLastIndexOf(std::string_view s, std::string_view value, std::optional<int> startIndex = std::nullopt);
    // An empty delimiter splits into code points (by lead-byte width).
    static std::vector<std::string> uSplit(std::string_view s, std::string_view delimiter);
    static std::string uSubstr(std::string_view s, int startIndex, std::optional<int> length = std::nullopt);
    static std::string uSubstring(std::string_view s, int startIndex, std::optional<int> endIndex = std::nullopt);
    static CodePointIter uIterator(std::string s) { return CodePointIter(std::move(s)); }
    // -1, 0 or 1 in code-point order; a proper prefix sorts first.
    static int uCompare(std::string_view a, std::string_view b);
    static std::string uToString(std::span<const int> codePoints);
};

struct InternalEncoding {
    static std::string get_internalEncoding() { return "UTF-8"; }

    static int codeUnitAt(std::string s, int index) { return Utf8(std::move(s)).codeUnitAt(index); }
    static int codePointAt(std::string s, int index) { return Utf8(std::move(s)).codePointAt(index); }
    static std::string charAt(std::string s, int index) { return Utf8(std::move(s)).charAt(index).toString(); }
    static int codePointCount(std::string s, int beginIndex, int endIndex) {
        return Utf8(std::move(s)).codePointCount(beginIndex, endIndex);
    }
    static int codePointWidthAt(std::string s, int index) { return Utf8(std::move(s)).codePointWidthAt(index); }
    static int codePointWidthBefore(std::string s, int index) { return Utf8(std::move(s)).codePointWidthBefore(index); }
    static int offsetByCodePoints(std::string s, int index, int codePointOffset) {
        return Utf8(std::move(s)).offsetByCodePoints(index, codePointOffset);
    }
    static int backwardOffsetByCodePoints(std::string s, int index, int codePointOffset);
    static std::string fromCodePoint(int codePoint) { return Utf8::fromCodePoint(codePoint).toString(); }
    static std::string fromCodePoints(std::span<const int> codePoints) {
        return Utf8::fromCodePoints(codePoints).toString();
    }
    static void validate(std::string s) { Utf8(std::move(s)).validate(); }
    static bool isValidString(std::string s);
};

}  // namespace zoro::utils::unitext
