/*
 * Encodes, decodes and steps through UTF-8 by byte offset. Two levels of strictness live side by
 * side: stepping looks only at lead bytes and accepts any data, while decoding checks the whole
 * sequence and throws or reports failure. Utf8 and StringU8 both rest on the shared algorithms in
 * Utf8Impl, which read through a Reader that answers 0 outside the string. The iterators step
 * first and leave decoding to Utf8. Offsets are worked out in 64 bits and lengths are capped at
 * INT_MAX, because the interface uses int.
 */
#include "zoro_support/utils/unitext/Utf8.h"

#include <algorithm>
#include <climits>

namespace zoro::utils::unitext {

namespace {

bool is_continuation(int c) { return c >= 0x80 && c <= 0xBF; }

// The four algorithms of the layer, over any byte source given as a reader
// that answers 0 outside the data.
struct Utf8Impl {
    // Stray continuation bytes and bytes from 0xF8 up count as one, so a step always moves
    // forward, whatever the data.
    static int code_point_width(int c) {
        if (c < 0xC0) return 1;
        if (c < 0xE0) return 2;
        if (c < 0xF0) return 3;
        if (c < 0xF8) return 4;
        return 1;
    }

    template <class Reader>
    static int find_prev_code_point(const Reader& u, std::int64_t index) {
        // Looks back for a lead byte whose width ends exactly at the index. For E2 82 AC and index
        // 3, AC is a continuation, 82 is no two-byte lead and E2 is a three-byte lead, so the
        // answer is 3. If none fits, the step is a single byte.
        if (!is_continuation(u(index - 1))) return 1;
        if ((u(index - 2) & 0xE0) == 0xC0) return 2;
        if ((u(index - 3) & 0xF0) == 0xE0) return 3;
        if ((u(index - 4) & 0xF8) == 0xF0) return 4;
        return 1;
    }

    // Throws InvalidCodePoint above U+10FFFF before emitting anything.
    template <class AddUnit>
    static void encode_code_point(const AddUnit& add, int cp) {
        // Picks the shortest form by range: 0x20AC falls in the third and gives E2 82 AC.
        // Surrogates are encoded like other three-byte values; it is the CodePoint constructor
        // that refuses them.
        if (cp <= 0x7F) {
            add(cp);
        } else if (cp <= 0x7FF) {
            add(0xC0 | cp >> 6);
            add(0x80 | (cp & 0x3F));
        } else if (cp <= 0xFFFF) {
            add(0xE0 | cp >> 12);
            add(0x80 | ((cp >> 6) & 0x3F));
            add(0x80 | (cp & 0x3F));
        } else if (cp <= 0x10FFFF) {
            add(0xF0 | cp >> 18);
            add(0x80 | ((cp >> 12) & 0x3F));
            add(0x80 | ((cp >> 6) & 0x3F));
            add(0x80 | (cp & 0x3F));
        } else {
            throw Exception::InvalidCodePoint(cp);
        }
    }

    // Strict decoding: the length tests come before the content tests, so a
    // sequence cut short fails even when its bytes so far are valid. A
    // failure answers -1.
    template <class Reader>
    static int try_decode_code_point(int n, const Reader& u, int i) {
        // Decoded values are never negative, so -1 cannot be mistaken for a code point.
        constexpr int fail = -1;
        if (i < 0 || i >= n) return fail;
        const int c1 = u(i);
        if (c1 < 0x80) return c1;
        if (c1 <= 0xBF) return fail;
        if (i + 1 >= n) return fail;
        const int c2 = u(i + 1);
        if (c1 <= 0xDF) {
            // Leads C0 and C1 could only spell values below 0x80, which must take one byte.
            if ((c1 & 0x1E) == 0 || !is_continuation(c2)) return fail;
            return (c1 & 0x1F) << 6 | (c2 & 0x3F);
        }
        if (i + 2 >= n) return fail;
        const int c3 = u(i + 2);
        if (c1 <= 0xEF) {
            // After E0, a second byte below A0 would spell a value that fits two bytes. After ED,
            // one above 9F would spell a surrogate, D800 to DFFF.
            const bool second_ok = c1 == 0xE0   ? (c2 >= 0xA0 && c2 <= 0xBF)
                                   : c1 == 0xED ? (c2 >= 0x80 && c2 <= 0x9F)
                                                : is_continuation(c2);
            if (!second_ok || !is_continuation(c3)) return fail;
            return (c1 & 0x0F) << 12 | (c2 & 0x3F) << 6 | (c3 & 0x3F);
        }
        if (i + 3 >= n) return fail;
        const int c4 = u(i + 3);
        if (c1 > 0xF4) return fail;
        // After F0, a second byte below 90 would spell a value that fits three bytes, and after
        // F4, one above 8F would pass 10FFFF.
        const bool second_ok = c1 == 0xF0   ? (c2 >= 0x90 && c2 <= 0xBF)
                               : c1 == 0xF4 ? (c2 >= 0x80 && c2 <= 0x8F)
                                            : is_continuation(c2);
        if (!second_ok || !is_continuation(c3) || !is_continuation(c4)) return fail;
        return (c1 & 0x07) << 18 | (c2 & 0x3F) << 12 | (c3 & 0x3F) << 6 | (c4 & 0x3F);
    }

    // The same, where a failure throws, naming the offset of the first byte.
    template <class Reader>
    static int decode_code_point(int n, const Reader& u, int i) {
        const int cp = try_decode_code_point(n, u, i);
        if (cp < 0) throw Exception::InvalidCodeUnitSequence(i);
        return cp;
    }
};

int clamp_to_int(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

int clamped_byte_length(std::string_view s) { return static_cast<int>(std::min<std::size_t>(s.size(), INT_MAX)); }

// The byte at a position of any width, 0 outside the string.
struct Reader {
    // A view only, so the string must outlive the reader.
    std::string_view s;
    // The 64-bit position lets callers look a few bytes before or after any int index without
    // overflow. The cast to unsigned char keeps bytes from 0x80 up positive, as the range tests
    // need.
    int operator()(std::int64_t k) const {
        return k >= 0 && k < static_cast<std::int64_t>(s.size())
                   ? static_cast<unsigned char>(s[static_cast<std::size_t>(k)])
                   : 0;
    }
};

}  // namespace

// Copies the bytes without checking them; validate() does that on request.
Utf8 Utf8::fromBytes(std::span<const std::uint8_t> bytes) { return Utf8(std::string(bytes.begin(), bytes.end())); }

void Utf8::encode(std::string& out, int codePoint) {
    Utf8Impl::encode_code_point([&out](int unit) { out.push_back(static_cast<char>(unit & 0xFF)); }, codePoint);
}

Utf8 Utf8::fromCodePoint(int codePoint) {
    std::string out;
    encode(out, codePoint);
    return Utf8(std::move(out));
}

Utf8 Utf8::fromCodePoints(std::span<const int> codePoints) {
    std::string out;
    for (int cp : codePoints) encode(out, cp);
    return Utf8(std::move(out));
}

int Utf8::length() const { return clamped_byte_length(str_); }

int Utf8::codeUnitAt(int index) const { return Reader{str_}(index); }

// An index outside the string throws as well, carrying that index as its value.
int Utf8::codePointAt(int index) const { return Utf8Impl::decode_code_point(length(), Reader{str_}, index); }

Utf8 Utf8::charAt(int index) const {
    if (index < 0 || index >= length()) return Utf8();
    const int w = codePointWidthAt(index);
    // substr clips the width at the end of the string, so a sequence cut short gives the bytes
    // that are there.
    return Utf8(str_.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(w)));
}

// For "é", two bytes long, the range -2 to 5 counts 2 positions before, 1 code point and 3
// positions past the end, 6 in all. An empty or reversed range counts 0.
int Utf8::codePointCount(int beginIndex, int endIndex) const {
    if (beginIndex >= endIndex) return 0;
    const std::int64_t len = length();
    std::int64_t pos = beginIndex;
    std::int64_t count = 0;
    // Positions before the string are one code point each.
    if (pos < 0) {
        // The minimum covers a range that ends before the string starts.
        const std::int64_t stop = std::min<std::int64_t>(0, endIndex);
        count += stop - pos;
        pos = stop;
    }
    while (pos < endIndex && pos < len) {
        // An end index inside a sequence still counts that whole code point.
        pos += codePointWidthAt(static_cast<int>(pos));
        ++count;
    }
    // And so are positions past it.
    if (pos < endIndex) count += endIndex - pos;
    return clamp_to_int(count);
}

int Utf8::codePointWidthAt(int index) const { return StringU8::codePointWidthAt(str_, index); }

int Utf8::codePointWidthBefore(int index) const { return Utf8Impl::find_prev_code_point(Reader{str_}, index); }

// An offset of 0 returns the index unchanged, even outside the string.
int Utf8::offsetByCodePoints(int index, int codePointOffset) const {
    if (codePointOffset > 0) return forward_offset_by_code_points(index, codePointOffset);
    if (codePointOffset < 0)
        return backward_offset_by_code_points(index, clamp_to_int(-static_cast<std::int64_t>(codePointOffset)));
    return index;
}

// From -2 by 3 on "éa", two steps reach 0 and the third passes "é" to 2. Steps left over at the
// end are dropped, but a last sequence cut short can carry the result past the length, so callers
// that cut must clip.
int Utf8::forward_offset_by_code_points(int index, int n) const {
    const std::int64_t len = length();
    std::int64_t pos = index;
    if (pos >= len) return index;
    std::int64_t left = n;
    if (pos < 0) {  // one step per position before the string
        const std::int64_t steps = std::min(left, -pos);
        pos += steps;
        left -= steps;
    }
    while (left > 0 && pos < len) {
        pos += codePointWidthAt(static_cast<int>(pos));
        --left;
    }
    return static_cast<int>(pos);
}

// Mirrors the forward walk: single steps down to the end of the string, then whole code points.
// The result is never below 0, even for a negative index.
int Utf8::backward_offset_by_code_points(int index, int n) const {
    const std::int64_t len = length();
    std::int64_t pos = index;
    std::int64_t left = n;
    if (pos > len) {  // one step per position past the string
        const std::int64_t steps = std::min(left, pos - len);
        pos -= steps;
        left -= steps;
    }
    while (left > 0 && pos > 0) {
        // A width above 1 is reported only when its lead byte was found inside the string, so this
        // cannot pass below 0.
        pos -= codePointWidthBefore(static_cast<int>(pos));
        --left;
    }
    return static_cast<int>(std::max<std::int64_t>(pos, 0));
}

Utf8 Utf8::substr(int index, std::optional<int> len) const { return Utf8(StringU8::substr(str_, index, len)); }

void Utf8::validate() const {
    const int n = length();
    const Reader u{str_};
    // Decoding comes before the step, so the lead byte's width is known to match the sequence just
    // checked and the next offset is a true start. The first malformed sequence ends the walk with
    // its offset in the exception.
    for (int pos = 0; pos < n; pos += codePointWidthAt(pos)) Utf8Impl::decode_code_point(n, u, pos);
}

int StringU8::codeUnitAt(std::string_view s, int index) { return Reader{s}(index); }

int StringU8::length(std::string_view s) { return clamped_byte_length(s); }

// The decoder for callers that want no exception. An offset outside the string gives the fallback
// too.
int StringU8::codePointAtOr(std::string_view s, int index, int fallback) {
    const int cp = Utf8Impl::try_decode_code_point(clamped_byte_length(s), Reader{s}, index);
    return cp < 0 ? fallback : cp;
}

int StringU8::codePointWidthAt(std::string_view s, int index) {
    if (index < 0 || index >= clamped_byte_length(s)) return 1;
    return Utf8Impl::code_point_width(Reader{s}(index));
}

std::string StringU8::substr(std::string_view s, int index, std::optional<int> len) {
    const std::int64_t n = clamped_byte_length(s);
    std::int64_t start = index;
    // A negative start counts bytes from the end and stops at 0, so -10 on a 3-byte string starts
    // at 0.
    if (start < 0) start = std::max<std::int64_t>(0, n + start);
    if (start >= n) return {};
    std::int64_t count = len ? *len : n - start;
    if (count <= 0) return {};
    // Clips in 64 bits, so a huge length means "to the end" without overflow.
    count = std::min(count, n - start);
    return std::string(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

CodePoint::CodePoint(int value) : value_(value) {
    // The unsigned view makes negative values huge, so the one upper bound rejects them too. A
    // CodePoint that exists is therefore a scalar value, and encoding it does not throw.
    const auto u = static_cast<std::uint32_t>(value);
    if (u > 0x10FFFFu || (u >= 0xD800u && u <= 0xDFFFu)) throw Exception::InvalidCodePoint(value);
}

std::string CodePoint::cons(CodePoint codePoint, const std::string& s) { return toString(codePoint) + s; }

std::string CodePoint::snoc(const std::string& s, CodePoint codePoint) {
    std::string out = s;
    Utf8::encode(out, codePoint.value_);
    return out;
}

std::string CodePoint::toString(CodePoint codePoint) {
    std::string out;
    Utf8::encode(out, codePoint.value_);
    return out;
}

InternalEncodingIter::InternalEncodingIter(std::string string, int index_, int endIndex_)
    : index(index_), endIndex(endIndex_), string_(std::move(string)) {}

// Returns the offset it leaves and moves by the lead byte's width. It does not check for the end
// itself, and past the end it goes on by 1.
int InternalEncodingIter::next() {
    const int at = index;
    index = clamp_to_int(static_cast<std::int64_t>(index) + string_.codePointWidthAt(index));
    return at;
}

// The string is copied, not moved, since its length is read in the same argument list, where the
// order of evaluation is not fixed.
CodePointIter::CodePointIter(std::string s) : itr(s, 0, StringU8::length(s)) {}

// The inner iterator has already moved when decoding throws, so a caller that catches the error
// can go on with the bytes after it.
int CodePointIter::next() { return itr.utf8().codePointAt(itr.next()); }

}  // namespace zoro::utils::unitext
