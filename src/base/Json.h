#pragma once
// JSON text to and from Dynamic. Integers stay integers, other numbers become
// floats; objects print through their reflected fields.

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/Dynamic.h"

namespace base {

// A text that does not parse; what() is the parser's own message.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

Dynamic parse(std::string_view text);

// indent < 0 prints on one line; otherwise that many spaces a level. Absent
// values inside maps are left out, absent elsewhere prints null, as do
// callables and non-finite numbers.
std::string stringify(const Dynamic& value, int indent = -1);

}  // namespace json
}  // namespace base
