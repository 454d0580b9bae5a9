#pragma once
// Reading options records the way every visual entity does: a key counts as
// present when the record holds it with a value other than null; a flag (such
// as no_geometry) is set when present and not the boolean false; a boolean
// option is true when its value converts to a nonzero integer.

#include <string_view>

#include "base/Dynamic.h"
#include "base/Numbers.h"

namespace zoro::options {

inline bool present(const base::Dynamic& options, std::string_view key) { return !options.get(key).is_nothing(); }

inline bool flag(const base::Dynamic& options, std::string_view key) {
    const base::Dynamic v = options.get(key);
    return !v.is_nothing() && !(v.is_bool() && !v.as_bool());
}

// A value of another kind than a bool or a number counts as false.
inline bool truthy(const base::Dynamic& v) {
    if (v.is_bool()) return v.as_bool();
    if (v.is_int()) return v.as_int() != 0;
    if (v.is_float()) return base::to_int(v.as_float()) != 0;
    return false;
}

}  // namespace zoro::options
