/*
 * Gives the code point limits and converts between code points above 0xFFFF and surrogate pairs by
 * plain shifts and masks. All of it is constexpr and without state.
 */
#pragma once
// Scalar values and UTF-16 surrogate arithmetic. None of the surrogate helpers
// validates its arguments.

#include <cstdint>

namespace zoro::utils::unitext {

struct Unicode {
    static constexpr int minCodePoint = 0;
    static constexpr int maxCodePoint = 0x10FFFF;
    static constexpr int minHighSurrogate = 0xD800;
    static constexpr int maxHighSurrogate = 0xDBFF;
    static constexpr int minLowSurrogate = 0xDC00;
    static constexpr int maxLowSurrogate = 0xDFFF;

    static constexpr int decodeSurrogate(int hi, int lo) {
        // Subtracts the surrogate base and adds 0x10000 in one constant: D83D DE00 gives 0x1F400 |
        // 0x200 = 0x1F600.
        return static_cast<int>((static_cast<std::uint32_t>(hi) << 10) - 0x35F0000u) | (lo & 0x3FF);
    }
    // 0xD7C0 is 0xD800 less 0x40, the 0x10000 offset after the shift.
    static constexpr int encodeHighSurrogate(int codePoint) { return (codePoint >> 10) + 0xD7C0; }
    static constexpr int encodeLowSurrogate(int codePoint) { return (codePoint & 0x3FF) + 0xDC00; }

    static constexpr bool isScalar(int codePoint) {
        // As unsigned, a negative value fails the upper bound.
        const auto u = static_cast<std::uint32_t>(codePoint);
        return u < 0x110000u && !(u >= 0xD800u && u <= 0xDFFFu);
    }
    static constexpr bool isHighSurrogate(int codeUnit) { return (codeUnit & ~0x3FF) == 0xD800; }
    static constexpr bool isLowSurrogate(int codeUnit) { return (codeUnit & ~0x3FF) == 0xDC00; }
};

}  // namespace zoro::utils::unitext
