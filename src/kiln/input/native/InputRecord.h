#pragma once
// The input record: what one SDL keyboard, text, mouse, touch, joystick or
// controller event becomes on the native side, typed once there and handed in
// that form to the platform's input module, which calls the input system's
// dispatch operations from its fields.
//
// Its string-keyed form (`to_value`), the payload of system event 6, is what
// everyone else who hears the system events sees: {type, window_id,
// timestamp, event}, the event record beginning with SDL's event type and
// carrying the keys of its kind in their order. `from_value` reads that form
// back, so a record built by hand (a test, an injected system event) takes the
// same road; a number missing from it reads as 0.

#include <cstdint>
#include <string>
#include <variant>

#include "base/Dynamic.h"
#include "kiln/SystemEvents.h"

namespace kiln::native {

// Key down and up. `state`: 1 pressed, 0 released; `repeat` non-zero for an
// auto-repeat; `mod`: SDL's modifier bit set.
struct KeyInput {
    int state = 0;
    int repeat = 0;
    int mod = 0;
    int sym = 0;
    int scancode = 0;
};

// Committed text, or text being composed (then with the composition's
// cursor `start` and selection `length`).
struct TextInput {
    std::string text;
    int start = 0;
    int length = 0;
};

// `state` is SDL's held-buttons bit set.
struct MouseMotionInput {
    std::int64_t which = 0;
    std::int64_t state = 0;
    int x = 0;
    int y = 0;
    int xrel = 0;
    int yrel = 0;
};

// `state`: 1 pressed, 0 released; `button` in SDL's numbering (1 left).
struct MouseButtonInput {
    std::int64_t which = 0;
    int state = 0;
    int x = 0;
    int y = 0;
    int button = 0;
};

struct MouseWheelInput {
    std::int64_t which = 0;
    int x = 0;
    int y = 0;
};

// Ids are the low 32 bits of SDL's; positions on the normalised touch scale.
struct FingerInput {
    std::int64_t touch_id = 0;
    std::int64_t finger_id = 0;
    double x = 0;
    double y = 0;
    double dx = 0;
    double dy = 0;
    double pressure = 0;
};

// A joystick or controller axis, `value` scaled to -1 .. 1.
struct AxisInput {
    std::int64_t which = 0;
    int axis = 0;
    double value = 0;
};

struct BallInput {
    std::int64_t which = 0;
    int ball = 0;
    int xrel = 0;
    int yrel = 0;
};

// `value` is SDL's hat position bit set.
struct HatInput {
    std::int64_t which = 0;
    int hat = 0;
    int value = 0;
};

// A joystick or controller button; `state`: 1 pressed, 0 released.
struct ButtonInput {
    std::int64_t which = 0;
    int button = 0;
    int state = 0;
};

// A joystick or controller arriving, leaving or remapped.
struct DeviceInput {
    std::int64_t which = 0;
};

using InputEventData =
    std::variant<std::monostate, KeyInput, TextInput, MouseMotionInput, MouseButtonInput, MouseWheelInput, FingerInput,
                 AxisInput, BallInput, HatInput, ButtonInput, DeviceInput>;

struct InputRecord {
    int kind = inputevent::unknown;
    // SDL's window id for key, text and mouse events; 1 for touches; 0 for
    // joysticks and controllers.
    int window_id = 1;
    double timestamp = 0;    // seconds
    std::uint32_t type = 0;  // SDL's event type
    // The payload of `type`; none for a type that has no record.
    InputEventData event;
};

// The string-keyed input record.
base::Dynamic to_value(const InputRecord& record);
// The record read back from its string-keyed form (anything but a map reads
// as an empty record).
InputRecord from_value(const base::Dynamic& input);
// The system event that carries an input record: {type: 6, input: ...}.
base::Dynamic input_envelope(const InputRecord& record);

}  // namespace kiln::native
