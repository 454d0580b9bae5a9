#pragma once
// Numbers as the text controls read and write them.

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A whole number read from the start of a text: "0x" or "0X" followed by
// hexadecimal digits (0 when none follow); otherwise optional white space,
// an optional sign and decimal digits up to the first other character. No
// text, or one where no digit could be read, gives no number; the result is
// kept within 32 bits (longer runs saturate).
std::optional<int> read_whole_number(std::optional<std::string_view> text);

// A double in printf's "%.15g": whole values carry no decimal point.
std::string write_number(double value);

}  // namespace ui
