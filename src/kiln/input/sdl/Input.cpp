#include "kiln/input/sdl/Input.h"

#include <SDL.h>

#include "base/Numbers.h"
#include "kiln/input/Input.h"

namespace kiln::modules::sdl {

using base::Dynamic;

namespace {

int num(const Dynamic& record, const char* key) { return base::to_int(record.get_float(key, 0)); }
double real(const Dynamic& record, const char* key) { return record.get_float(key, 0); }

// SDL's event types.
enum : int {
    key_down = SDL_KEYDOWN,
    key_up = SDL_KEYUP,
    text_editing = SDL_TEXTEDITING,
    text_input = SDL_TEXTINPUT,
    mouse_motion = SDL_MOUSEMOTION,
    mouse_button_down = SDL_MOUSEBUTTONDOWN,
    mouse_button_up = SDL_MOUSEBUTTONUP,
    mouse_wheel = SDL_MOUSEWHEEL,
    controller_axis = SDL_CONTROLLERAXISMOTION,
    controller_button_down = SDL_CONTROLLERBUTTONDOWN,
    controller_button_up = SDL_CONTROLLERBUTTONUP,
    controller_added = SDL_CONTROLLERDEVICEADDED,
    controller_removed = SDL_CONTROLLERDEVICEREMOVED,
    controller_remapped = SDL_CONTROLLERDEVICEREMAPPED,
    finger_down = SDL_FINGERDOWN,
    finger_up = SDL_FINGERUP,
    finger_motion = SDL_FINGERMOTION,
};

}  // namespace

const base::Reflection& Input::static_reflection() {
    static const base::Reflection r("kiln.modules.sdl.Input", &core::native::input::Input::static_reflection());
    return r;
}

Dynamic Input::mod_state_from_event(const Dynamic& record) {
    const Dynamic event = record.get("event");
    const int type = num(event, "type");
    const int m = type == key_down || type == key_up ? num(event.get("keysym"), "mod") : 0;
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

void Input::on_event(const Dynamic& e) {
    const Dynamic type = e.get("type");
    if (!type.is_number() || type.as_float() != 6) return;
    const Dynamic r = e.get("input");
    const Dynamic v = r.get("event");
    const double ts = real(r, "timestamp");
    const int window = num(r, "window_id");
    system::input::Input& s = *system;
    switch (num(r, "type")) {
        case 1:
            switch (num(v, "type")) {
                case key_down:
                case key_up: {
                    const Dynamic keysym = v.get("keysym");
                    const int sym = num(keysym, "sym");
                    const int scancode = num(keysym, "scancode");
                    const bool repeat = num(v, "repeat") != 0;
                    if (num(v, "type") == key_down)
                        s.dispatch_key_down_event(sym, scancode, repeat, mod_state_from_event(r), ts, window);
                    else
                        s.dispatch_key_up_event(sym, scancode, repeat, mod_state_from_event(r), ts, window);
                    break;
                }
                case text_editing:
                case text_input:
                    s.dispatch_text_event(v.get_string("text", ""), num(v, "start"), num(v, "length"),
                                          num(v, "type") == text_editing ? 1 : 2, ts, window);
                    break;
                default: break;
            }
            break;
        case 2:
            switch (num(v, "type")) {
                case mouse_motion:
                    s.dispatch_mouse_move_event(num(v, "x"), num(v, "y"), num(v, "xrel"), num(v, "yrel"), ts, window);
                    break;
                case mouse_button_down:
                    s.dispatch_mouse_down_event(num(v, "x"), num(v, "y"), num(v, "button"), ts, window);
                    break;
                case mouse_button_up:
                    s.dispatch_mouse_up_event(num(v, "x"), num(v, "y"), num(v, "button"), ts, window);
                    break;
                case mouse_wheel: s.dispatch_mouse_wheel_event(num(v, "x"), num(v, "y"), ts, window); break;
                default: break;
            }
            break;
        case 3:
            switch (num(v, "type")) {
                case finger_down:
                    s.dispatch_touch_down_event(real(v, "x"), real(v, "y"), num(v, "finger_id"), ts);
                    break;
                case finger_up: s.dispatch_touch_up_event(real(v, "x"), real(v, "y"), num(v, "finger_id"), ts); break;
                case finger_motion:
                    s.dispatch_touch_move_event(real(v, "x"), real(v, "y"), real(v, "dx"), real(v, "dy"),
                                                num(v, "finger_id"), ts);
                    break;
                default: break;
            }
            break;
        case 5:
            switch (num(v, "type")) {
                case controller_button_up:
                    s.dispatch_gamepad_button_up_event(num(v, "which"), num(v, "button"), 0, ts);
                    break;
                case controller_button_down:
                    s.dispatch_gamepad_button_down_event(num(v, "which"), num(v, "button"), 1, ts);
                    break;
                case controller_axis:
                    s.dispatch_gamepad_axis_event(num(v, "which"), num(v, "axis"), real(v, "value"), ts);
                    break;
                case controller_added:
                    s.on_gamepad_added(v);
                    s.dispatch_gamepad_device_event(num(v, "which"), 1, ts);
                    break;
                case controller_removed:
                    s.on_gamepad_removed(v);
                    s.dispatch_gamepad_device_event(num(v, "which"), 2, ts);
                    break;
                case controller_remapped: s.dispatch_gamepad_device_event(num(v, "which"), 3, ts); break;
                default: break;
            }
            break;
        default: break;  // joystick records (4) and unknown kinds
    }
}

}  // namespace kiln::modules::sdl
