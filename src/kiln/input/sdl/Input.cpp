/*
 * Turns input records into calls on the input system. Typed records enter at dispatch, while
 * system events enter at on_event, which filters them, converts them and passes them to the same
 * dispatch. There the SDL event type selects a case, and payload_of then checks the record's kind
 * and payload, so a record that disagrees with itself causes no call. Key events also get a map of
 * modifier flags from mod_state.
 */
#include "kiln/input/sdl/Input.h"

#include <SDL.h>

#include "base/Numbers.h"
#include "kiln/SystemEvents.h"
#include "kiln/input/Input.h"

namespace kiln::modules::sdl {

using base::Dynamic;
using native::InputRecord;

namespace {

// The record's payload when the record is of `kind` (its payload is always
// that of its own event type).
template <class T>
const T* payload_of(const InputRecord& r, int kind) {
    // The kind test matters for records read from a map, where kind and event type are separate
    // numbers and may disagree. The pointer refers into `r` and is valid as long as that record
    // lives.
    return r.kind == kind ? std::get_if<T>(&r.event) : nullptr;
}

}  // namespace

const base::Reflection& Input::static_reflection() {
    // Built on the first call and shared by later ones; building it also obtains the base module's
    // reflection, whatever the order of static initialization.
    static const base::Reflection r("kiln.modules.sdl.Input", &core::native::input::Input::static_reflection());
    return r;
}

// Left and right keys have separate bits, and the combined flags are true when either is held.
// Left Ctrl with Num Lock is 0x0040 | 0x1000 = 0x1040, which sets `lctrl`, `ctrl` and `num`.
// `none` tests the whole number, so a lock key alone already makes it false.
Dynamic Input::mod_state(int m) {
    const auto bit = [m](int b) { return (m & b) != 0; };
    const bool lshift = bit(KMOD_LSHIFT), rshift = bit(KMOD_RSHIFT), lctrl = bit(KMOD_LCTRL), rctrl = bit(KMOD_RCTRL);
    const bool lalt = bit(KMOD_LALT), ralt = bit(KMOD_RALT), lmeta = bit(KMOD_LGUI), rmeta = bit(KMOD_RGUI);
    return Dynamic::map({{"none", m == 0},
                         {"lshift", lshift},
                         {"rshift", rshift},
                         {"lctrl", lctrl},
                         {"rctrl", rctrl},
                         {"lalt", lalt},
                         {"ralt", ralt},
                         {"lmeta", lmeta},
                         {"rmeta", rmeta},
                         {"num", bit(KMOD_NUM)},
                         {"caps", bit(KMOD_CAPS)},
                         {"mode", bit(KMOD_MODE)},
                         {"ctrl", lctrl || rctrl},
                         {"shift", lshift || rshift},
                         {"alt", lalt || ralt},
                         {"meta", lmeta || rmeta}});
}

// Expects the whole input record with its `event` inside, not the bare event map. Here the payload
// alone decides and the record's kind is not looked at.
Dynamic Input::mod_state_from_event(const Dynamic& record) {
    const InputRecord r = native::from_value(record);
    const auto* key = std::get_if<native::KeyInput>(&r.event);
    return mod_state(key ? key->mod : 0);
}

void Input::on_event(const Dynamic& e) {
    const Dynamic type = e.get("type");
    // The number test comes first so that as_float is not applied to another type. Comparing as
    // double accepts the type stored as an integer or as a real number.
    if (!type.is_number() || type.as_float() != static_cast<double>(sysevent::input)) return;
    dispatch(native::from_value(e.get("input")));
}

void Input::dispatch(const InputRecord& r) {
    namespace in = system::input;
    // `system` must be set before the first record arrives, since it is dereferenced even for
    // types that end in the default case.
    in::Input& s = *system;
    const double ts = r.timestamp;
    const int window = r.window_id;
    switch (r.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const auto* k = payload_of<native::KeyInput>(r, inputevent::key)) {
                // The event type decides between down and up, here and for mouse and controller
                // buttons. The payload's `state` is not consulted, so a hand-built record follows
                // its type.
                if (r.type == SDL_KEYDOWN)
                    s.dispatch_key_down_event(k->sym, k->scancode, k->repeat != 0, mod_state(k->mod), ts, window);
                else
                    s.dispatch_key_up_event(k->sym, k->scancode, k->repeat != 0, mod_state(k->mod), ts, window);
            }
            break;
        case SDL_TEXTEDITING:
        case SDL_TEXTINPUT:
            // Text records belong to the key kind, so one marked with another kind is dropped.
            if (const auto* t = payload_of<native::TextInput>(r, inputevent::key))
                s.dispatch_text_event(t->text, t->start, t->length,
                                      r.type == SDL_TEXTEDITING ? in::textevent::editing : in::textevent::committed, ts,
                                      window);
            break;
        case SDL_MOUSEMOTION:
            // The device id and the held-buttons set are not passed on; the input system gets
            // position, movement, time and window.
            if (const auto* m = payload_of<native::MouseMotionInput>(r, inputevent::mouse))
                s.dispatch_mouse_move_event(m->x, m->y, m->xrel, m->yrel, ts, window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (const auto* b = payload_of<native::MouseButtonInput>(r, inputevent::mouse)) {
                if (r.type == SDL_MOUSEBUTTONDOWN)
                    s.dispatch_mouse_down_event(b->x, b->y, b->button, ts, window);
                else
                    s.dispatch_mouse_up_event(b->x, b->y, b->button, ts, window);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (const auto* w = payload_of<native::MouseWheelInput>(r, inputevent::mouse))
                s.dispatch_mouse_wheel_event(w->x, w->y, ts, window);
            break;
        // A touch is known to the input system by its finger id alone.
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            if (const auto* f = payload_of<native::FingerInput>(r, inputevent::touch)) {
                // The id carries 32 bits, so narrowing it to int keeps different fingers apart.
                const int finger = static_cast<int>(f->finger_id);
                if (r.type == SDL_FINGERDOWN)
                    s.dispatch_touch_down_event(f->x, f->y, finger, ts);
                else if (r.type == SDL_FINGERUP)
                    s.dispatch_touch_up_event(f->x, f->y, finger, ts);
                else
                    s.dispatch_touch_move_event(f->x, f->y, f->dx, f->dy, finger, ts);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto* b = payload_of<native::ButtonInput>(r, inputevent::controller)) {
                const int pad = static_cast<int>(b->which);
                // These buttons are either down or up, so a fixed value stands where an analogue
                // amount could go.
                if (r.type == SDL_CONTROLLERBUTTONDOWN)
                    s.dispatch_gamepad_button_down_event(pad, b->button, in::buttonvalue::pressed, ts);
                else
                    s.dispatch_gamepad_button_up_event(pad, b->button, in::buttonvalue::released, ts);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const auto* a = payload_of<native::AxisInput>(r, inputevent::controller))
                s.dispatch_gamepad_axis_event(static_cast<int>(a->which), a->axis, a->value, ts);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
            if (const auto* d = payload_of<native::DeviceInput>(r, inputevent::controller)) {
                const int pad = static_cast<int>(d->which);
                // The input system opens and closes the controller from its record.
                const Dynamic device = Dynamic::map({{"which", pad}});
                if (r.type == SDL_CONTROLLERDEVICEADDED) {
                    // Comes before the dispatch, so the controller has been handed over for
                    // opening by the time listeners hear that it was added.
                    s.on_gamepad_added(device);
                    s.dispatch_gamepad_device_event(pad, in::deviceevent::added, ts);
                } else if (r.type == SDL_CONTROLLERDEVICEREMOVED) {
                    // Closing also comes first, so a listener told of the removal should not count
                    // on the controller still being open.
                    s.on_gamepad_removed(device);
                    s.dispatch_gamepad_device_event(pad, in::deviceevent::removed, ts);
                } else {
                    // A remapped controller is still the same open device, so there is nothing to
                    // open or close and listeners are just told.
                    s.dispatch_gamepad_device_event(pad, in::deviceevent::remapped, ts);
                }
            }
            break;
        default: break;  // joystick records and types without a dispatch
    }
}

}  // namespace kiln::modules::sdl
