#include "base/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace base {

namespace {
template <class I>
I truncate_clamped(double value) {
    if (std::isnan(value)) return 0;
    // Compare in double: the int limits are exactly representable for 32 bits;
    // for 64 bits max() rounds up to 2^63, so >= catches it.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
    if (value <= lo) return std::numeric_limits<I>::min();
    if (value >= hi) return std::numeric_limits<I>::max();
    return static_cast<I>(value);  // in range: truncates toward zero
}
}  // namespace

int to_int(double value) { return truncate_clamped<int>(value); }

std::int64_t to_int64(double value) { return truncate_clamped<std::int64_t>(value); }

std::string format_number(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string format_g15(double value) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.15g", value);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace base
