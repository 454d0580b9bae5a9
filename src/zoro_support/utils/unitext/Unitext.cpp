/*
 * Offers string operations indexed by code points on top of the byte offsets of Utf8. Most of them
 * turn the given index into a byte offset by stepping over lead bytes, do the search or cut on
 * bytes, and count code points back if an index is returned. The Utf8 and iterator objects built
 * on the way own a copy of the text, so each call costs time in proportion to the string's length.
 */
#include "zoro_support/utils/unitext/Unitext.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <stdexcept>

namespace zoro::utils::unitext {

void PrintTo(const Exception& error, std::ostream* os) { *os << error.what(); }

namespace {

Utf8 wrap(std::string_view s) { return Utf8(std::string(s)); }

int byte_length(std::string_view s) { return StringU8::length(s); }

// Moves n code points forward from byte offset f; no move when n <= 0.
int forward(const Utf8& u, int f, int n) { return n > 0 ? u.forward_offset_by_code_points(f, n) : f; }

// The bytes between two offsets, both clipped to the string and swapped when
// they are out of order.
std::string substring(std::string_view s, int a, int b) {
    const int n = byte_length(s);
    // Stepping over a sequence cut short can land past the end of the string, so the offsets must
    // be clipped before substr, which throws on a start out of range.
    a = std::clamp(a, 0, n);
    b = std::clamp(b, 0, n);
    if (a > b) std::swap(a, b);
    return std::string(s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
}

// The code-point index of a byte offset.
int count(const Utf8& u, std::size_t b) { return u.codePointCount(0, static_cast<int>(b)); }

}  // namespace

int Unitext::uLength(std::string_view s) { return wrap(s).codePointCount(0, byte_length(s)); }

// An index outside the string still walks all of it and returns the initial 0.
int Unitext::uCodePointAt(std::string_view s, int index) {
    // Lenient decoding of the whole string: the error for a cut-short tail is
    // raised wherever the index points.
    const std::size_t n = s.size();
    const auto at = [&s](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(s[k])); };
    std::size_t pos = 0;
    int current = 0;
    int result = 0;
    while (pos < n) {
        const int c = at(pos);
        // A stray continuation byte counts as two bytes here but as one in Utf8's width rule, so
        // on malformed text the indices of the two can differ.
        const std::size_t width = c < 0x80 ? 1 : c <= 0xDF ? 2 : c <= 0xEF ? 3 : 4;
        if (width > n - pos) throw std::runtime_error("Invalid UTF8");
        int cp;
        switch (width) {
            case 1: cp = c; break;
            // The masks keep one bit more than the payload, a bit that is zero in well-formed
            // text: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
            case 2: cp = (c & 0x3F) << 6 | (at(pos + 1) & 0x7F); break;
            case 3: cp = (c & 0x1F) << 12 | (at(pos + 1) & 0x7F) << 6 | (at(pos + 2) & 0x7F); break;
            default:
                cp = (c & 0x0F) << 18 | (at(pos + 1) & 0x7F) << 12 | (at(pos + 2) & 0x7F) << 6 | (at(pos + 3) & 0x7F);
                break;
        }
        if (current == index) result = cp;
        ++current;
        pos += width;
    }
    return result;
}

int Unitext::uCharCodeAt(std::string_view s, int index) { return uCodePointAt(s, index); }

// Outside the string the code point is 0, so the result is a string of one NUL character and not
// an empty one.
std::string Unitext::uCharAt(std::string_view s, int index) {
    return Utf8::fromCodePoint(uCodePointAt(s, index)).toString();
}

// Searches bytes and converts the hit: "a" in "éa" is found at byte 2 and reported as 1. A
// negative start searches from the beginning.
int Unitext::uIndexOf(std::string_view s, std::string_view value, std::optional<int> startIndex) {
    const Utf8 u = wrap(s);
    const int a = forward(u, 0, startIndex.value_or(0));
    const std::size_t b = s.find(value, static_cast<std::size_t>(a));
    return b == std::string_view::npos ? -1 : count(u, b);
}

int Unitext::uLastIndexOf(std::string_view s, std::string_view value, std::optional<int> startIndex) {
    const Utf8 u = wrap(s);
    // rfind takes the highest offset at which a match may start. The byte length less one is never
    // below the index of the last code point, so the default covers the whole string.
    const int a = forward(u, 0, startIndex.value_or(byte_length(s) - 1));
    const std::size_t b = s.rfind(value, static_cast<std::size_t>(a));
    return b == std::string_view::npos ? -1 : count(u, b);
}

std::vector<std::string> Unitext::uSplit(std::string_view s, std::string_view delimiter) {
    std::vector<std::string> out;
    // An empty delimiter needs its own path, because find would match it at the same offset for
    // ever. An empty string gives an empty list here, but one empty piece with a real delimiter.
    if (delimiter.empty()) {
        InternalEncodingIter it{std::string(s), 0, byte_length(s)};
        while (it.hasNext()) {
            const int at = it.next();
            out.emplace_back(
                s.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(it.utf8().codePointWidthAt(at))));
        }
        return out;
    }
    std::size_t from = 0;
    for (std::size_t hit; (hit = s.find(delimiter, from)) != std::string_view::npos; from = hit + delimiter.size())
        out.emplace_back(s.substr(from, hit - from));
    // The rest after the last delimiter is added even when empty, so "a,," gives "a", "" and "".
    out.emplace_back(s.substr(from));
    return out;
}

// A negative start counts from the end, so "héllo" from -2 gives "lo". A negative length gives an
// empty string.
std::string Unitext::uSubstr(std::string_view s, int startIndex, std::optional<int> length) {
    const Utf8 u = wrap(s);
    const int si = startIndex >= 0
                       ? forward(u, 0, startIndex)
                       : u.backward_offset_by_code_points(
                             byte_length(s),
                             static_cast<int>(std::min<std::int64_t>(-static_cast<std::int64_t>(startIndex), INT_MAX)));
    const int ei = !length ? byte_length(s) : *length < 0 ? si : forward(u, si, *length);
    return substring(s, si, ei);
}

// Negative indices count as 0, and ends in the wrong order are swapped by the helper: (3, 1) cuts
// the same piece as (1, 3).
std::string Unitext::uSubstring(std::string_view s, int startIndex, std::optional<int> endIndex) {
    const Utf8 u = wrap(s);
    const int si = startIndex >= 0 ? forward(u, 0, startIndex) : 0;
    const int ei = !endIndex ? byte_length(s) : *endIndex < 0 ? 0 : forward(u, 0, *endIndex);
    return substring(s, si, ei);
}

int Unitext::uCompare(std::string_view a, std::string_view b) {
    InternalEncodingIter ia{std::string(a), 0, byte_length(a)};
    InternalEncodingIter ib{std::string(b), 0, byte_length(b)};
    while (true) {
        if (!ia.hasNext() || !ib.hasNext()) return ib.hasNext() ? -1 : ia.hasNext() ? 1 : 0;
        // next() returns the offset it leaves, which is then decoded strictly, so malformed text
        // throws when the comparison reaches it. A difference found earlier returns first.
        const int ca = ia.utf8().codePointAt(ia.next());
        const int cb = ib.utf8().codePointAt(ib.next());
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

std::string Unitext::uToString(std::span<const int> codePoints) { return Utf8::fromCodePoints(codePoints).toString(); }

int InternalEncoding::backwardOffsetByCodePoints(std::string s, int index, int codePointOffset) {
    // Negating in 64 bits and clamping turns the smallest int into INT_MAX instead of overflowing.
    const auto n = -static_cast<std::int64_t>(codePointOffset);
    return Utf8(std::move(s))
        .offsetByCodePoints(index, static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX)));
}

bool InternalEncoding::isValidString(std::string s) {
    try {
        Utf8(std::move(s)).validate();
        return true;
    } catch (const Exception& e) {
        // Only a malformed sequence means "not valid"; any other kind is passed on to the caller.
        if (e.kind() != Exception::Kind::InvalidCodeUnitSequence) throw;
        return false;
    }
}

}  // namespace zoro::utils::unitext
