/*
 * Gives the input enums readable names and describes the event records to the reflection system,
 * so that their fields can be read by name. The to_string overloads index a list of names through
 * name_of. The static_reflection methods build a table on first use and return the same one
 * afterwards; enum members go through enum_getter and come out as integers, not as the names
 * to_string gives.
 */
#include "zoro/EngineEvents.h"

namespace zoro {

namespace {
// The enumerator's number is the index into names, so each list must follow its enum's order from
// 0. For TextEventType, 1 gives "edit", while 3 is past the three names and gives "unknown", as a
// negative number does. The returned pointer is to a string literal and outlives the list.
template <class E>
const char* name_of(E v, std::initializer_list<const char*> names) {
    const int i = static_cast<int>(v);
    return i >= 0 && i < static_cast<int>(names.size()) ? names.begin()[i] : "unknown";
}

// The getter captures the member pointer and casts the object to C without a check, so it may be
// called only with an object of the class whose reflection it was registered in.
template <class C, class E>
base::Reflection::Getter enum_getter(E C::*member) {
    return
        [member](const base::Object& o) { return base::Dynamic(static_cast<int>(static_cast<const C&>(o).*member)); };
}
}  // namespace

// This list has no "unknown" entry of its own: 0 is "mouse", and "unknown" appears only for a
// number outside 0 to 3.
std::string to_string(InputType v) { return name_of(v, {"mouse", "touch", "keys", "gamepad"}); }
std::string to_string(GamepadEventType v) {
    return name_of(v, {"unknown", "axis", "button", "device_added", "device_removed", "device_remapped"});
}
std::string to_string(TextEventType v) { return name_of(v, {"unknown", "edit", "input"}); }
// Values here must match what readers of a reflected state field get as a number: 2 is "down" and
// 3 is "up".
std::string to_string(InteractState v) {
    return name_of(v, {"unknown", "none", "down", "up", "move", "wheel", "axis"});
}

const base::Reflection& EngineKeyEvent::static_reflection() {
    // The lambda fills a local table and returns it to initialise the static. That happens once,
    // even with several threads, and later calls return the finished table.
    static const base::Reflection r = [] {
        base::Reflection r("zoro.EngineKeyEvent", &base::Object::static_reflection());
        r.field("scancode", &EngineKeyEvent::scancode)
            .field("keycode", &EngineKeyEvent::keycode)
            .custom("state", enum_getter(&EngineKeyEvent::state))
            .field("mod", &EngineKeyEvent::mod)
            .field("repeat", &EngineKeyEvent::repeat)
            .field("timestamp", &EngineKeyEvent::timestamp)
            .field("window_id", &EngineKeyEvent::window_id);
        return r;
    }();
    return r;
}

const base::Reflection& EngineTextEvent::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.EngineTextEvent", &base::Object::static_reflection());
        r.field("text", &EngineTextEvent::text)
            .field("start", &EngineTextEvent::start)
            .field("length", &EngineTextEvent::length)
            .custom("type", enum_getter(&EngineTextEvent::type))
            .field("timestamp", &EngineTextEvent::timestamp)
            .field("window_id", &EngineTextEvent::window_id);
        return r;
    }();
    return r;
}

const base::Reflection& EngineMouseEvent::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.EngineMouseEvent", &base::Object::static_reflection());
        // The strings are the names that readers look up. Renaming a C++ member needs no change to
        // them, but changing a string breaks lookups by the old name.
        r.field("timestamp", &EngineMouseEvent::timestamp)
            .field("window_id", &EngineMouseEvent::window_id)
            .custom("state", enum_getter(&EngineMouseEvent::state))
            .field("button", &EngineMouseEvent::button)
            .field("x", &EngineMouseEvent::x)
            .field("y", &EngineMouseEvent::y)
            .field("xrel", &EngineMouseEvent::xrel)
            .field("yrel", &EngineMouseEvent::yrel)
            .field("pos", &EngineMouseEvent::pos);
        return r;
    }();
    return r;
}

const base::Reflection& EngineTouchEvent::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.EngineTouchEvent", &base::Object::static_reflection());
        r.custom("state", enum_getter(&EngineTouchEvent::state))
            .field("timestamp", &EngineTouchEvent::timestamp)
            .field("touch_id", &EngineTouchEvent::touch_id)
            .field("x", &EngineTouchEvent::x)
            .field("y", &EngineTouchEvent::y)
            .field("dx", &EngineTouchEvent::dx)
            .field("dy", &EngineTouchEvent::dy)
            .field("pos", &EngineTouchEvent::pos);
        return r;
    }();
    return r;
}

const base::Reflection& EngineGamepadEvent::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.EngineGamepadEvent", &base::Object::static_reflection());
        // Both type and state are integers here, and they come from different enums, so the same
        // number means different things in the two fields.
        r.field("timestamp", &EngineGamepadEvent::timestamp)
            .custom("type", enum_getter(&EngineGamepadEvent::type))
            .custom("state", enum_getter(&EngineGamepadEvent::state))
            .field("gamepad", &EngineGamepadEvent::gamepad)
            .field("button", &EngineGamepadEvent::button)
            .field("axis", &EngineGamepadEvent::axis)
            .field("value", &EngineGamepadEvent::value);
        return r;
    }();
    return r;
}

const base::Reflection& NamedInputEvent::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.NamedInputEvent", &base::Object::static_reflection());
        // The type field holds an InputType number, so 0 reads as "mouse" and 3 as "gamepad"
        // through to_string. The nested event records are exposed as objects, and their own fields
        // are described by their own reflections.
        r.field("name", &NamedInputEvent::name)
            .custom("type", enum_getter(&NamedInputEvent::type))
            .custom("state", enum_getter(&NamedInputEvent::state))
            .field("key_event", &NamedInputEvent::key_event)
            .field("mouse_event", &NamedInputEvent::mouse_event)
            .field("gamepad_event", &NamedInputEvent::gamepad_event);
        return r;
    }();
    return r;
}

}  // namespace zoro
