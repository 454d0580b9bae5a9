/*
 * Turns SDL events into typed input records and string-keyed window records. kiln_event_input
 * picks a converter by the event's type number, and the converter reads the member of SDL's event
 * union that this type fills; a wrong branch would read another event's bytes. An event that a
 * function does not handle gives an empty result. The conversions keep no state between events:
 * the one shared value is the flag that kiln_input_init sets and kiln_input_shutdown clears.
 */
#include "kiln/EventConverters.h"

#include <cstdint>

#include "kiln/common/Log.h"
#include "kiln/input/native/Input.h"

namespace {

using base::Dynamic;
using kiln::native::AxisInput;
using kiln::native::BallInput;
using kiln::native::ButtonInput;
using kiln::native::DeviceInput;
using kiln::native::FingerInput;
using kiln::native::HatInput;
using kiln::native::InputRecord;
using kiln::native::KeyInput;
using kiln::native::MouseButtonInput;
using kiln::native::MouseMotionInput;
using kiln::native::MouseWheelInput;
using kiln::native::TextInput;

// Set on the first attempt to start the subsystems, whether or not it succeeds.
bool g_input_inited = false;

// 1500 ms gives 1.5. SDL's 32-bit millisecond count wraps to 0 after about 49.7 days, and the
// result wraps with it.
double seconds(Uint32 ms) { return static_cast<double>(ms) / 1000.0; }

// SDL's signed 16-bit axis reading on the -1 to 1 scale.
double scaled_axis(Sint16 v) { return ((static_cast<double>(v) + 32768.0) / 65535.0 - 0.5) * 2.0; }

// The low 32 bits of one of SDL's 64-bit ids, as a signed 32-bit number.
std::int64_t low32(std::int64_t id) {
    // Going through unsigned types keeps the bit pattern: 4294967301 gives 5 and 4294967295 gives
    // -1. Ids that differ only in their upper 32 bits come out equal.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) & 0xFFFFFFFFu));
}

// Each converter fills its kind's payload and the record's window id and time stamp.

void stamp(InputRecord& r, Uint32 ms, Uint32 window_id) {
    r.timestamp = seconds(ms);
    r.window_id = static_cast<int>(window_id);
}

void kiln_input_key_to_value(const SDL_Event& e, InputRecord& r) {
    stamp(r, e.key.timestamp, e.key.windowID);
    r.event = KeyInput{e.key.state, e.key.repeat, e.key.keysym.mod, e.key.keysym.sym,
                       static_cast<int>(e.key.keysym.scancode)};
}

void kiln_input_text_to_value(const SDL_Event& e, InputRecord& r) {
    // Text still being composed has its own union member, with the cursor's start and length.
    // Committed text has neither, so the record below carries zeros.
    if (e.type == SDL_TEXTEDITING) {
        stamp(r, e.edit.timestamp, e.edit.windowID);
        r.event = TextInput{std::string(e.edit.text), e.edit.start, e.edit.length};
        return;
    }
    stamp(r, e.text.timestamp, e.text.windowID);
    r.event = TextInput{std::string(e.text.text), 0, 0};
}

void kiln_input_mouse_to_value(const SDL_Event& e, InputRecord& r) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            stamp(r, e.motion.timestamp, e.motion.windowID);
            r.event =
                MouseMotionInput{e.motion.which, e.motion.state, e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel};
            return;
        case SDL_MOUSEWHEEL:
            stamp(r, e.wheel.timestamp, e.wheel.windowID);
            r.event = MouseWheelInput{e.wheel.which, e.wheel.x, e.wheel.y};
            return;
        // Within the range kiln_event_input sends here, only button down and button up are left;
        // the state field tells them apart.
        default:
            stamp(r, e.button.timestamp, e.button.windowID);
            r.event = MouseButtonInput{e.button.which, e.button.state, e.button.x, e.button.y, e.button.button};
            return;
    }
}

void kiln_input_touch_to_value(const SDL_Event& e, InputRecord& r) {
    r.timestamp = seconds(e.tfinger.timestamp);
    // A fixed id: the window is not taken from the event.
    r.window_id = 1;
    // SDL gives finger positions and movements as fractions of the touch surface, not in pixels as
    // for the mouse.
    r.event = FingerInput{low32(e.tfinger.touchId),
                          low32(e.tfinger.fingerId),
                          static_cast<double>(e.tfinger.x),
                          static_cast<double>(e.tfinger.y),
                          static_cast<double>(e.tfinger.dx),
                          static_cast<double>(e.tfinger.dy),
                          static_cast<double>(e.tfinger.pressure)};
}

void kiln_input_joystick_to_value(const SDL_Event& e, InputRecord& r) {
    // SDL's joystick events name no window, so stamp is not used and the id is 0.
    r.window_id = 0;
    switch (e.type) {
        case SDL_JOYAXISMOTION:
            r.timestamp = seconds(e.jaxis.timestamp);
            // -32768 becomes -1 and 32767 becomes 1. The range has no middle integer, so a reading
            // of 0 becomes about 0.000015; compare against a small threshold, not with zero.
            r.event = AxisInput{e.jaxis.which, e.jaxis.axis, scaled_axis(e.jaxis.value)};
            return;
        case SDL_JOYBALLMOTION:
            r.timestamp = seconds(e.jball.timestamp);
            r.event = BallInput{e.jball.which, e.jball.ball, e.jball.xrel, e.jball.yrel};
            return;
        case SDL_JOYHATMOTION:
            r.timestamp = seconds(e.jhat.timestamp);
            r.event = HatInput{e.jhat.which, e.jhat.hat, e.jhat.value};
            return;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            r.timestamp = seconds(e.jbutton.timestamp);
            r.event = ButtonInput{e.jbutton.which, e.jbutton.button, e.jbutton.state};
            return;
        // Device added or removed.
        default:
            r.timestamp = seconds(e.jdevice.timestamp);
            r.event = DeviceInput{e.jdevice.which};
            return;
    }
}

void kiln_input_controller_to_value(const SDL_Event& e, InputRecord& r) {
    r.window_id = 0;
    switch (e.type) {
        case SDL_CONTROLLERAXISMOTION:
            r.timestamp = seconds(e.caxis.timestamp);
            r.event = AxisInput{e.caxis.which, e.caxis.axis, scaled_axis(e.caxis.value)};
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            r.timestamp = seconds(e.cbutton.timestamp);
            r.event = ButtonInput{e.cbutton.which, e.cbutton.button, e.cbutton.state};
            return;
        // Device added, removed or remapped.
        default: {
            r.timestamp = seconds(e.cdevice.timestamp);
            // SDL names a new controller by its device index and every later
            // event by its instance id; the instance id is the one number that
            // names the same controller from its arrival to its removal.
            std::int64_t which = e.cdevice.which;
            // The index holds only for the arrival event, so it is looked up here. SDL answers -1
            // when the index no longer names a device.
            if (e.type == SDL_CONTROLLERDEVICEADDED) which = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
            r.event = DeviceInput{which};
            return;
        }
    }
}

}  // namespace

std::optional<kiln::native::InputRecord> kiln_event_input(const SDL_Event& event) {
    kiln::native::InputRecord r;
    // Kept beside the kind because one payload type serves several events: ButtonInput, for
    // instance, stands for both press and release.
    r.type = event.type;
    const Uint32 t = event.type;
    if (t == SDL_KEYDOWN || t == SDL_KEYUP) {
        r.kind = kiln::inputevent::key;
        kiln_input_key_to_value(event, r);
    } else if (t == SDL_TEXTEDITING || t == SDL_TEXTINPUT) {
        r.kind = kiln::inputevent::key;
        kiln_input_text_to_value(event, r);
    } else if (t >= SDL_MOUSEMOTION && t <= SDL_MOUSEWHEEL) {
        r.kind = kiln::inputevent::mouse;
        kiln_input_mouse_to_value(event, r);
    } else if (t >= SDL_JOYAXISMOTION && t <= SDL_JOYDEVICEREMOVED) {
        // Types past the upper bound, such as SDL's joystick battery event, give no record.
        r.kind = kiln::inputevent::joystick;
        kiln_input_joystick_to_value(event, r);
    } else if (t >= SDL_CONTROLLERAXISMOTION && t <= SDL_CONTROLLERDEVICEREMAPPED) {
        r.kind = kiln::inputevent::controller;
        kiln_input_controller_to_value(event, r);
    } else if (t >= SDL_FINGERDOWN && t <= SDL_FINGERMOTION) {
        r.kind = kiln::inputevent::touch;
        kiln_input_touch_to_value(event, r);
    } else {
        return std::nullopt;
    }
    return r;
}

base::Dynamic kiln_event_window(const SDL_Event& event) {
    using base::Dynamic;
    if (event.type != SDL_WINDOWEVENT) return Dynamic();
    const SDL_WindowEvent& w = event.window;
    const double timestamp = seconds(w.timestamp);
    const int window_id = static_cast<int>(w.windowID);
    Dynamic details = Dynamic::map({{"type", w.event}, {"window_id", window_id}, {"timestamp", timestamp}});
    // SDL puts the position in data1 and data2 for a move, but the width and height for the two
    // size events, so x and y mean a size there. Other window events leave both keys out.
    if (w.event == SDL_WINDOWEVENT_MOVED || w.event == SDL_WINDOWEVENT_RESIZED ||
        w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        details.set("x", w.data1);
        details.set("y", w.data2);
    }
    // The outer type is SDL's window event number plus one, while the nested record keeps the
    // plain number: a move, 4 in SDL, has 5 outside and 4 inside.
    return Dynamic::map(
        {{"type", w.event + 1}, {"window_id", window_id}, {"timestamp", timestamp}, {"event", details}});
}

void kiln_input_init() {
    if (g_input_inited) return;
    // Set before the attempts, so a subsystem that fails is not tried again until
    // kiln_input_shutdown has cleared the flag.
    g_input_inited = true;
    // Each subsystem is requested separately, so one failure does not keep the others from
    // starting.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        kiln_log(1, "/ kiln / Could not initialize controller for SDL : %s\n", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        kiln_log(1, "/ kiln / Could not initialize joystick for SDL : %s\n", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        kiln_log(2,
                 "/ kiln / warning only / Could not initialize haptic feedback for SDL. This is not critical. : %s\n",
                 SDL_GetError());
}

void kiln_input_shutdown() {
    // Lets a later kiln_input_init request the subsystems again.
    g_input_inited = false;
    kiln::native::forget_gamepads();
}
