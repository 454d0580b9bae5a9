#include "kiln/EventConverters.h"

#include <cstdint>

#include "kiln/Runtime.h"
#include "kiln/common/Log.h"
#include "kiln/input/native/Input.h"

namespace {

using base::Dynamic;

bool g_input_inited = false;

// Input kinds.
enum : int { kind_unknown = 0, kind_key = 1, kind_mouse = 2, kind_touch = 3, kind_joystick = 4, kind_controller = 5 };

struct Pending {
    int kind = kind_unknown;
    int window_id = 1;
    double timestamp = 0;
};

double seconds(Uint32 ms) { return static_cast<double>(ms) / 1000.0; }

// SDL's signed 16-bit axis reading on the -1 to 1 scale.
double scaled_axis(Sint16 v) { return ((static_cast<double>(v) + 32768.0) / 65535.0 - 0.5) * 2.0; }

// The low 32 bits of one of SDL's 64-bit ids, as a signed 32-bit number.
std::int64_t low32(std::int64_t id) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) & 0xFFFFFFFFu));
}

void stamp(Pending& p, Uint32 ms, Uint32 window_id) {
    p.timestamp = seconds(ms);
    p.window_id = static_cast<int>(window_id);
}

// Each converter builds its kind's event record and sets the input record's
// window id and time stamp.

Dynamic kiln_input_key_to_value(const SDL_Event& e, Pending& p) {
    stamp(p, e.key.timestamp, e.key.windowID);
    return Dynamic::map({{"type", static_cast<std::int64_t>(e.type)},
                         {"timestamp", p.timestamp},
                         {"window_id", p.window_id},
                         {"state", e.key.state},
                         {"repeat", e.key.repeat},
                         {"keysym", Dynamic::map({{"mod", e.key.keysym.mod},
                                                  {"sym", static_cast<std::int64_t>(e.key.keysym.sym)},
                                                  {"scancode", static_cast<std::int64_t>(e.key.keysym.scancode)}})}});
}

Dynamic kiln_input_text_to_value(const SDL_Event& e, Pending& p) {
    if (e.type == SDL_TEXTEDITING) {
        stamp(p, e.edit.timestamp, e.edit.windowID);
        return Dynamic::map({{"type", static_cast<std::int64_t>(e.type)},
                             {"timestamp", p.timestamp},
                             {"window_id", p.window_id},
                             {"text", std::string(e.edit.text)},
                             {"start", e.edit.start},
                             {"length", e.edit.length}});
    }
    stamp(p, e.text.timestamp, e.text.windowID);
    return Dynamic::map({{"type", static_cast<std::int64_t>(e.type)},
                         {"timestamp", p.timestamp},
                         {"window_id", p.window_id},
                         {"text", std::string(e.text.text)}});
}

Dynamic kiln_input_mouse_to_value(const SDL_Event& e, Pending& p) {
    const std::int64_t type = e.type;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            stamp(p, e.motion.timestamp, e.motion.windowID);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"window_id", p.window_id},
                                 {"which", static_cast<std::int64_t>(e.motion.which)},
                                 {"state", static_cast<std::int64_t>(e.motion.state)},
                                 {"x", e.motion.x},
                                 {"y", e.motion.y},
                                 {"xrel", e.motion.xrel},
                                 {"yrel", e.motion.yrel}});
        case SDL_MOUSEWHEEL:
            stamp(p, e.wheel.timestamp, e.wheel.windowID);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"window_id", p.window_id},
                                 {"which", static_cast<std::int64_t>(e.wheel.which)},
                                 {"x", e.wheel.x},
                                 {"y", e.wheel.y}});
        default:
            stamp(p, e.button.timestamp, e.button.windowID);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"window_id", p.window_id},
                                 {"which", static_cast<std::int64_t>(e.button.which)},
                                 {"state", e.button.state},
                                 {"x", e.button.x},
                                 {"y", e.button.y},
                                 {"button", e.button.button}});
    }
}

Dynamic kiln_input_touch_to_value(const SDL_Event& e, Pending& p) {
    p.timestamp = seconds(e.tfinger.timestamp);
    p.window_id = 1;
    return Dynamic::map({{"type", static_cast<std::int64_t>(e.type)},
                         {"touch_id", low32(e.tfinger.touchId)},
                         {"finger_id", low32(e.tfinger.fingerId)},
                         {"x", static_cast<double>(e.tfinger.x)},
                         {"y", static_cast<double>(e.tfinger.y)},
                         {"dx", static_cast<double>(e.tfinger.dx)},
                         {"dy", static_cast<double>(e.tfinger.dy)},
                         {"pressure", static_cast<double>(e.tfinger.pressure)}});
}

Dynamic kiln_input_joystick_to_value(const SDL_Event& e, Pending& p) {
    p.window_id = 0;
    const std::int64_t type = e.type;
    switch (e.type) {
        case SDL_JOYAXISMOTION:
            p.timestamp = seconds(e.jaxis.timestamp);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"which", e.jaxis.which},
                                 {"axis", e.jaxis.axis},
                                 {"value", scaled_axis(e.jaxis.value)}});
        case SDL_JOYBALLMOTION:
            p.timestamp = seconds(e.jball.timestamp);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"which", e.jball.which},
                                 {"ball", e.jball.ball},
                                 {"xrel", e.jball.xrel},
                                 {"yrel", e.jball.yrel}});
        case SDL_JOYHATMOTION:
            p.timestamp = seconds(e.jhat.timestamp);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"which", e.jhat.which},
                                 {"hat", e.jhat.hat},
                                 {"value", e.jhat.value}});
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            p.timestamp = seconds(e.jbutton.timestamp);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"which", e.jbutton.which},
                                 {"button", e.jbutton.button},
                                 {"state", e.jbutton.state}});
        default:
            p.timestamp = seconds(e.jdevice.timestamp);
            return Dynamic::map({{"type", type}, {"timestamp", p.timestamp}, {"which", e.jdevice.which}});
    }
}

Dynamic kiln_input_controller_to_value(const SDL_Event& e, Pending& p) {
    p.window_id = 0;
    const std::int64_t type = e.type;
    switch (e.type) {
        case SDL_CONTROLLERAXISMOTION:
            p.timestamp = seconds(e.caxis.timestamp);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"which", e.caxis.which},
                                 {"axis", e.caxis.axis},
                                 {"value", scaled_axis(e.caxis.value)}});
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            p.timestamp = seconds(e.cbutton.timestamp);
            return Dynamic::map({{"type", type},
                                 {"timestamp", p.timestamp},
                                 {"which", e.cbutton.which},
                                 {"button", e.cbutton.button},
                                 {"state", e.cbutton.state}});
        default: {
            p.timestamp = seconds(e.cdevice.timestamp);
            // SDL names a new controller by its device index and every later
            // event by its instance id; the instance id is the one number that
            // names the same controller from its arrival to its removal.
            std::int64_t which = e.cdevice.which;
            if (e.type == SDL_CONTROLLERDEVICEADDED) which = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
            return Dynamic::map({{"type", type}, {"timestamp", p.timestamp}, {"which", which}});
        }
    }
}

}  // namespace

void kiln_input_event_dispatch(int kind, int window_id, double timestamp, const Dynamic& event) {
    const Dynamic record =
        Dynamic::map({{"type", kind}, {"window_id", window_id}, {"timestamp", timestamp}, {"event", event}});
    kiln_deliver(Dynamic::map({{"type", 6}, {"input", record}}));
}

void kiln_event_input(const SDL_Event& event) {
    Pending p;
    Dynamic value;
    const Uint32 t = event.type;
    if (t == SDL_KEYDOWN || t == SDL_KEYUP) {
        p.kind = kind_key;
        value = kiln_input_key_to_value(event, p);
    } else if (t == SDL_TEXTEDITING || t == SDL_TEXTINPUT) {
        p.kind = kind_key;
        value = kiln_input_text_to_value(event, p);
    } else if (t >= SDL_MOUSEMOTION && t <= SDL_MOUSEWHEEL) {
        p.kind = kind_mouse;
        value = kiln_input_mouse_to_value(event, p);
    } else if (t >= SDL_JOYAXISMOTION && t <= SDL_JOYDEVICEREMOVED) {
        p.kind = kind_joystick;
        value = kiln_input_joystick_to_value(event, p);
    } else if (t >= SDL_CONTROLLERAXISMOTION && t <= SDL_CONTROLLERDEVICEREMAPPED) {
        p.kind = kind_controller;
        value = kiln_input_controller_to_value(event, p);
    } else if (t >= SDL_FINGERDOWN && t <= SDL_FINGERMOTION) {
        p.kind = kind_touch;
        value = kiln_input_touch_to_value(event, p);
    } else {
        return;
    }
    kiln_input_event_dispatch(p.kind, p.window_id, p.timestamp, value);
}

void kiln_event_window(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return;
    const SDL_WindowEvent& w = event.window;
    const double timestamp = seconds(w.timestamp);
    const int window_id = static_cast<int>(w.windowID);
    Dynamic details = Dynamic::map({{"type", w.event}, {"window_id", window_id}, {"timestamp", timestamp}});
    if (w.event == SDL_WINDOWEVENT_MOVED || w.event == SDL_WINDOWEVENT_RESIZED ||
        w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        details.set("x", w.data1);
        details.set("y", w.data2);
    }
    const Dynamic record =
        Dynamic::map({{"type", w.event + 1}, {"window_id", window_id}, {"timestamp", timestamp}, {"event", details}});
    kiln_deliver(Dynamic::map({{"type", 5}, {"window", record}}));
}

void kiln_input_init() {
    if (g_input_inited) return;
    g_input_inited = true;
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
    g_input_inited = false;
    kiln::native::forget_gamepads();
}
