#pragma once
// The input module of the SDL2 platform: picks the input records (system
// event 6) out of every system event and calls the input system's matching
// dispatch operation with the record's values; builds the modifier state of
// key events. Numbers missing from a record read as 0; joystick records are
// dropped here.

#include "base/Dynamic.h"
#include "kiln/input/module/Input.h"

namespace kiln::modules::sdl {

class Input : public core::native::input::Input {
    BASE_REFLECTED(Input)
public:
    using core::native::input::Input::Input;

    void on_event(const base::Dynamic& event) override;
    // The sixteen modifier flags {none, lshift, rshift, lctrl, rctrl, lalt,
    // ralt, lmeta, rmeta, num, caps, mode, ctrl, shift, alt, meta} of a key
    // record; for any other record only `none` is true. The combined flags
    // ignore the lock bits, so Alt+Enter is Alt+Enter with Num Lock on.
    virtual base::Dynamic mod_state_from_event(const base::Dynamic& record);
};

}  // namespace kiln::modules::sdl
