/*
 * Binds the text-input and gamepad functions of the "kiln" library to static members shared by
 * every instance, with the first constructed Input doing the lookup.
 */
#include "kiln/input/module/Input.h"

namespace kiln::core::native::input {

namespace {

void bind_natives() {
    // Initialising a function-local static runs the lambda just once; later constructors skip it.
    static const bool bound = [] {
        using api::Libs;
        Input::kiln_input_text_start = Libs::load_as<void()>("kiln", "kiln_input_text_start", 0);
        Input::kiln_input_text_stop = Libs::load_as<void()>("kiln", "kiln_input_text_stop", 0);
        // The last argument matches the number of parameters in the signature, here four; change
        // both together.
        Input::kiln_input_text_rect = Libs::load_as<void(int, int, int, int)>("kiln", "kiln_input_text_rect", 4);
        Input::kiln_gamepad_open = Libs::load_as<void(int)>("kiln", "kiln_gamepad_open", 1);
        Input::kiln_gamepad_close = Libs::load_as<void(int)>("kiln", "kiln_gamepad_close", 1);
        return true;
    }();
    (void)bound;
}

}  // namespace

const base::Reflection& Input::static_reflection() {
    static const base::Reflection r("kiln.core.native.input.Input", &base::Object::static_reflection());
    return r;
}

Input::Input(system::input::Input* owner) : system(owner) { bind_natives(); }

}  // namespace kiln::core::native::input
