#pragma once
// The percent escaping of the tagged text formats (saved-string slots and the
// asset container): letters, digits and "-_." stay as they are, every other
// byte becomes "%" and two upper-case hexadecimal digits.

#include <string>
#include <string_view>

namespace base {

std::string percent_escape(std::string_view text);
// The value of a hexadecimal digit of either case, or -1.
int hex_digit_value(char c);

}  // namespace base
