#pragma once
// Number conversions. Every double-to-int conversion in the system goes through
// `to_int`: a plain cast of NaN or of a value outside int's range is undefined
// behaviour in C++.

#include <cstdint>
#include <string>

namespace base {

// Truncates toward zero; NaN gives 0; values beyond int's range clamp to its ends.
int to_int(double value);
// The same, to 64 bits.
std::int64_t to_int64(double value);

// The shortest text that reads back as the same double ("1", "0.1", "1e+300");
// NaN and the infinities print as "NaN", "Infinity" and "-Infinity".
std::string format_number(double value);

// printf's "%.15g": at most fifteen significant digits, whole values without
// a decimal point ("40", "0.3", "1.23456789012346e+17"). The number text of
// the maths types' descriptions, the toolkit's number fields and the game's
// labels.
std::string format_g15(double value);

}  // namespace base
