#pragma once
// The byte-level UTF-8 layer. Every string of the engine holds UTF-8 bytes and
// every position is a byte offset (a 32-bit signed integer).
//
// Two kinds of operation meet here. Stepping (widths, counts, offsets, charAt,
// the offset iterator) reads only lead bytes and never fails: it is what the
// text layout uses to move through any text. Decoding (codePointAt, validate,
// CodePointIter) accepts exactly the well-formed sequences of the Unicode
// standard (no overlong forms, no surrogates, nothing above U+10FFFF, nothing
// cut short by the end of the data) and throws InvalidCodeUnitSequence with the
// offset of the sequence's first byte otherwise. No operation reads outside the
// string: positions outside it read as the code unit 0.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zoro_support/utils/unitext/Exception.h"

namespace zoro::utils::unitext {

// What every UTF encoding of a string answers.
class Utf {
public:
    virtual ~Utf() = default;
    virtual int length() const = 0;
    virtual int codeUnitAt(int index) const = 0;
    virtual int codePointAt(int index) const = 0;
    virtual int codePointWidthAt(int index) const = 0;
    virtual int codePointWidthBefore(int index) const = 0;
    virtual void validate() const = 0;
};

// One immutable UTF-8 string. Operations that produce text return a new Utf8.
class Utf8 final : public Utf {
public:
    Utf8() = default;
    explicit Utf8(std::string str) : str_(std::move(str)) {}

    static Utf8 fromString(std::string s) { return Utf8(std::move(s)); }
    // The bytes taken as the string, unchecked.
    static Utf8 fromBytes(std::span<const std::uint8_t> bytes);
    // Throws InvalidCodePoint above U+10FFFF. Surrogates are encoded as three
    // bytes (which validate then rejects); a negative value gives its low byte.
    static Utf8 fromCodePoint(int codePoint);
    static Utf8 fromCodePoints(std::span<const int> codePoints);

    int length() const override;
    int get_length() const { return length(); }

    // The byte at index, or 0 outside the string.
    int codeUnitAt(int index) const override;
    int codePointAt(int index) const override;
    // The bytes of the code point starting at index, clipped to the string;
    // nothing is decoded.
    Utf8 charAt(int index) const;
    // Code points starting in [beginIndex, endIndex), stepping by lead-byte
    // widths; each position outside the string counts as one.
    int codePointCount(int beginIndex, int endIndex) const;
    // Width from the lead byte (1 outside the string, for a continuation byte
    // and for bytes from 0xF8 up).
    int codePointWidthAt(int index) const override;
    int codePointWidthBefore(int index) const override;
    int offsetByCodePoints(int index, int codePointOffset) const;
    int forward_offset_by_code_points(int index, int n) const;
    int backward_offset_by_code_points(int index, int n) const;
    // len bytes from index (to the end when absent), clipped; a negative index
    // counts back from the end; a negative len gives the empty string.
    Utf8 substr(int index, std::optional<int> len = std::nullopt) const;
    void validate() const override;

    std::vector<std::uint8_t> toBytes() const { return {str_.begin(), str_.end()}; }
    const std::string& toString() const { return str_; }
    const std::string& str() const { return str_; }

    // Appends the UTF-8 form of a code point (see fromCodePoint).
    static void encode(std::string& out, int codePoint);

private:
    std::string str_;
};

// A plain string seen as UTF-8 bytes; it has no state beyond the string.
struct StringU8 {
    static std::string fromString(std::string s) { return s; }
    static std::string ofBytes(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }
    static std::string fromBytes(std::span<const std::uint8_t> bytes) { return ofBytes(bytes); }
    static int codeUnitAt(std::string_view s, int index);
    static std::string substr(std::string_view s, int index, std::optional<int> len = std::nullopt);
    static std::vector<std::uint8_t> toBytes(std::string_view s) { return {s.begin(), s.end()}; }
    static int length(std::string_view s);
    // The code point starting at index, decoded as strictly as
    // Utf8::codePointAt, or the fallback where that would throw.
    static int codePointAtOr(std::string_view s, int index, int fallback);
    // As Utf8::codePointWidthAt.
    static int codePointWidthAt(std::string_view s, int index);
};

// A scalar value: constructing one from a surrogate, a negative value or a
// value above U+10FFFF throws InvalidCodePoint.
class CodePoint {
public:
    explicit CodePoint(int value);

    static std::string cons(CodePoint codePoint, const std::string& s);
    static std::string snoc(const std::string& s, CodePoint codePoint);
    // Plain integer arithmetic; the results are not checked.
    static int addInt(CodePoint codePoint, int n) { return codePoint.value_ + n; }
    static int sub(CodePoint a, CodePoint b) { return a.value_ - b.value_; }
    static int subInt(CodePoint codePoint, int n) { return codePoint.value_ - n; }
    static std::string toString(CodePoint codePoint);
    static int toInt(CodePoint codePoint) { return codePoint.value_; }

    int value() const { return value_; }

private:
    int value_;
};

// Walks byte offsets of code points from index up to endIndex (exclusive),
// stepping by lead-byte widths; it never decodes.
class InternalEncodingIter {
public:
    InternalEncodingIter(std::string string, int index, int endIndex);

    bool hasNext() const { return index < endIndex; }
    // The offset of the next code point.
    int next();

    const std::string& text() const { return string_.str(); }
    const Utf8& utf8() const { return string_; }

    int index;
    int endIndex;

private:
    Utf8 string_;
};

// Walks the decoded code points of a string; malformed text throws
// InvalidCodeUnitSequence when the walk reaches it.
class CodePointIter {
public:
    explicit CodePointIter(std::string s);

    bool hasNext() const { return itr.hasNext(); }
    int next();

    InternalEncodingIter itr;
};

}  // namespace zoro::utils::unitext
