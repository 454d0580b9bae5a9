#pragma once
// The text form of numbers in the maths types: printf's "%.15g".

#include <cstdio>
#include <string>

namespace prism::detail {

inline std::string g15(double v) {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace prism::detail
