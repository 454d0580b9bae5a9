#pragma once
// The input module of the SDL2 platform: takes the input records (system
// event 6) and calls the input system's matching dispatch operation with the
// record's fields; builds the modifier state of key events. Records arrive
// typed from the native side (`dispatch`); a string-keyed one handed to
// `on_event` is read into the same typed record first, a missing number
// reading as 0. Joystick records are dropped here.

#include "base/Dynamic.h"
#include "kiln/input/module/Input.h"
#include "kiln/input/native/InputRecord.h"

namespace kiln::modules::sdl {

class Input : public core::native::input::Input {
    BASE_REFLECTED(Input)
public:
    using core::native::input::Input::Input;

    void on_event(const base::Dynamic& event) override;
    // One input record: at most one dispatch of the input system.
    void dispatch(const native::InputRecord& record);
    // The sixteen modifier flags {none, lshift, rshift, lctrl, rctrl, lalt,
    // ralt, lmeta, rmeta, num, caps, mode, ctrl, shift, alt, meta} of a key
    // record; for any other record only `none` is true. The combined flags
    // ignore the lock bits, so Alt+Enter is Alt+Enter with Num Lock on.
    base::Dynamic mod_state_from_event(const base::Dynamic& record);
    // The same flags from SDL's modifier bit set.
    static base::Dynamic mod_state(int mod);
};

}  // namespace kiln::modules::sdl
