#pragma once
// The native input functions the platform's input module calls: the open game
// controllers and the text-input switches.
//
// Controllers are kept by their joystick instance id: the number every
// controller record carries (the converter turns the device index of an added
// event into it), so a removal closes the controller that went away even
// after others came and went.

#include <cstddef>

// Opens the controller with that instance id; nothing when none is attached
// or it cannot be opened. A second open of the same id replaces the handle
// (the old one stays open, as SDL counts opens per device).
void kiln_gamepad_open(int instance_id);
// Closes the controller kept under that id; nothing when there is none.
void kiln_gamepad_close(int instance_id);
void kiln_input_text_start();
void kiln_input_text_stop();
void kiln_input_text_rect(int x, int y, int w, int h);

namespace kiln::native {
// Number of controllers kept open (tests).
std::size_t open_gamepad_count();
bool gamepad_is_open(int instance_id);
// Forgets every kept controller without closing it: SDL closes them when it
// quits, and a later run starts with none.
void forget_gamepads();
}  // namespace kiln::native
