#pragma once
// The desktop's displays and their modes, as the native side reports them.
// The windowing system and its native module answer these questions alike,
// so both take them from here.

#include <string>

#include "base/Dynamic.h"

namespace kiln::core::native::window {

class Displays {
public:
    int display_count() const;
    int display_mode_count(int display) const;
    base::Dynamic display_native_mode(int display) const;
    base::Dynamic display_current_mode(int display) const;
    base::Dynamic display_mode(int display, int index) const;
    base::Dynamic display_bounds(int display) const;
    std::string display_name(int display) const;
};

}  // namespace kiln::core::native::window
