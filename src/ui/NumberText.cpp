/*
 * Parses whole numbers that saturate at 32 bits, and prints doubles; digits accumulate in 64 bits
 * and are narrowed once the sign is known.
 */
#include "ui/NumberText.h"

#include <algorithm>
#include <cstdint>

#include "base/Numbers.h"
#include "base/TextEscape.h"

namespace ui {

namespace {

constexpr std::int64_t limit = std::int64_t{1} << 31;

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits of the base from position i on; nothing when there are none.
std::optional<std::int64_t> digits(std::string_view s, std::size_t i, int base) {
    std::int64_t n = 0;
    const std::size_t first = i;
    for (; i < s.size(); ++i) {
        const int d = base == 16 ? base::hex_digit_value(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0) break;
        // Capping at each step keeps n * base + d far inside 64 bits, however long the run of
        // digits.
        n = std::min(n * base + d, limit);
    }
    if (i == first) return std::nullopt;
    return n;
}

// The cap of 2^31 lies one above the largest int, so "-2147483648" survives exactly while
// "2147483648" becomes 2147483647.
int clamp32(std::int64_t n) { return static_cast<int>(std::clamp(n, -limit, limit - 1)); }

}  // namespace

std::optional<int> read_whole_number(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const std::string_view s = *text;
    // The prefix counts only at the very start: "0x1F" gives 31, but " 0x1F" is read as decimal
    // and stops at the x with 0.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return clamp32(digits(s, 2, 16).value_or(0));
    std::size_t i = 0;
    while (i < s.size() && is_space(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const auto n = digits(s, i, 10);
    if (!n) return std::nullopt;
    return clamp32(negative ? -*n : *n);
}

std::string write_number(double value) { return base::format_g15(value); }

}  // namespace ui
