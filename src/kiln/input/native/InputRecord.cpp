/*
 * Converts an input record between its typed form and its string-keyed map, in both directions.
 * Writing runs from to_value into event_value, which chooses the keys by the payload's C++ type;
 * reading runs from from_value into event_data, which chooses the payload by SDL's event type. The
 * two directions are tied together by the key names alone, so a field added or renamed in one has
 * to change in the other as well. Nothing is kept between calls.
 */
#include "kiln/input/native/InputRecord.h"

#include <SDL.h>

#include <type_traits>

#include "base/Numbers.h"

namespace kiln::native {

using base::Dynamic;

namespace {

// Reads the number as floating point and then converts it, so a key that is absent gives 0. The
// 64-bit fields, such as `which`, are filled through this int as well.
int record_int(const Dynamic& record, const char* key) { return base::to_int(record.get_float(key, 0)); }
// Keeps the fraction, which touch positions, axis values and the time stamp in seconds need.
double record_real(const Dynamic& record, const char* key) { return record.get_float(key, 0); }

// The event record's keys after `type`, in their order. Key, text and mouse
// records repeat the input record's time stamp and window, joystick and
// controller records its time stamp; finger records neither.
Dynamic event_value(const InputRecord& r) {
    // Widened to a signed 64-bit number, which holds the whole range of the unsigned 32-bit type
    // without turning negative.
    const std::int64_t type = r.type;
    // The payload held by the variant picks the branch, not `r.type`. The tests are `if
    // constexpr`, so for a given payload the other branches are discarded and may name members
    // that it does not have.
    return std::visit(
        [&](const auto& e) -> Dynamic {
            using E = std::decay_t<decltype(e)>;
            // Without a payload the type is the one key written; time and window are still found
            // on the surrounding record.
            if constexpr (std::is_same_v<E, std::monostate>) {
                return Dynamic::map({{"type", type}});
            } else if constexpr (std::is_same_v<E, KeyInput>) {
                // The key codes go into a nested `keysym` map, and event_data looks for them at
                // that same depth.
                return Dynamic::map(
                    {{"type", type},
                     {"timestamp", r.timestamp},
                     {"window_id", r.window_id},
                     {"state", e.state},
                     {"repeat", e.repeat},
                     {"keysym", Dynamic::map({{"mod", e.mod}, {"sym", e.sym}, {"scancode", e.scancode}})}});
            } else if constexpr (std::is_same_v<E, TextInput>) {
                Dynamic v = Dynamic::map(
                    {{"type", type}, {"timestamp", r.timestamp}, {"window_id", r.window_id}, {"text", e.text}});
                // Composition alone has a cursor and a selection, so committed text is written
                // without these two keys. Committed "a" gives {type, timestamp, window_id, text},
                // and reading it back sets both numbers to 0.
                if (r.type == SDL_TEXTEDITING) {
                    v.set("start", e.start);
                    v.set("length", e.length);
                }
                return v;
            } else if constexpr (std::is_same_v<E, MouseMotionInput>) {
                return Dynamic::map({{"type", type},
                                     {"timestamp", r.timestamp},
                                     {"window_id", r.window_id},
                                     {"which", e.which},
                                     {"state", e.state},
                                     {"x", e.x},
                                     {"y", e.y},
                                     {"xrel", e.xrel},
                                     {"yrel", e.yrel}});
            } else if constexpr (std::is_same_v<E, MouseButtonInput>) {
                return Dynamic::map({{"type", type},
                                     {"timestamp", r.timestamp},
                                     {"window_id", r.window_id},
                                     {"which", e.which},
                                     {"state", e.state},
                                     {"x", e.x},
                                     {"y", e.y},
                                     {"button", e.button}});
            } else if constexpr (std::is_same_v<E, MouseWheelInput>) {
                return Dynamic::map({{"type", type},
                                     {"timestamp", r.timestamp},
                                     {"window_id", r.window_id},
                                     {"which", e.which},
                                     {"x", e.x},
                                     {"y", e.y}});
            } else if constexpr (std::is_same_v<E, FingerInput>) {
                return Dynamic::map({{"type", type},
                                     {"touch_id", e.touch_id},
                                     {"finger_id", e.finger_id},
                                     {"x", e.x},
                                     {"y", e.y},
                                     {"dx", e.dx},
                                     {"dy", e.dy},
                                     {"pressure", e.pressure}});
            } else if constexpr (std::is_same_v<E, AxisInput>) {
                // Joystick and controller axes share this shape, so a reader tells them apart by
                // `type`.
                return Dynamic::map({{"type", type},
                                     {"timestamp", r.timestamp},
                                     {"which", e.which},
                                     {"axis", e.axis},
                                     {"value", e.value}});
            } else if constexpr (std::is_same_v<E, BallInput>) {
                return Dynamic::map({{"type", type},
                                     {"timestamp", r.timestamp},
                                     {"which", e.which},
                                     {"ball", e.ball},
                                     {"xrel", e.xrel},
                                     {"yrel", e.yrel}});
            } else if constexpr (std::is_same_v<E, HatInput>) {
                return Dynamic::map({{"type", type},
                                     {"timestamp", r.timestamp},
                                     {"which", e.which},
                                     {"hat", e.hat},
                                     {"value", e.value}});
            } else if constexpr (std::is_same_v<E, ButtonInput>) {
                return Dynamic::map({{"type", type},
                                     {"timestamp", r.timestamp},
                                     {"which", e.which},
                                     {"button", e.button},
                                     {"state", e.state}});
            } else {
                // Stops the build when a new alternative joins the variant without a branch above;
                // otherwise it would be written as a device record and lose its other fields.
                static_assert(std::is_same_v<E, DeviceInput>);
                return Dynamic::map({{"type", type}, {"timestamp", r.timestamp}, {"which", e.which}});
            }
        },
        r.event);
}

// The payload of SDL event type `type` read from its event record.
InputEventData event_data(std::uint32_t type, const Dynamic& v) {
    // The payload structs are filled by position, so the reads must follow the member order in the
    // header. Two swapped ints would still compile and give wrong fields. Event types share a case
    // where their records have the same keys.
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Dynamic keysym = v.get("keysym");
            return KeyInput{record_int(v, "state"), record_int(v, "repeat"), record_int(keysym, "mod"),
                            record_int(keysym, "sym"), record_int(keysym, "scancode")};
        }
        case SDL_TEXTEDITING:
        // One case serves both types because the two cursor numbers fall back to 0 when the record
        // has no such keys.
        case SDL_TEXTINPUT: return TextInput{v.get_string("text", ""), record_int(v, "start"), record_int(v, "length")};
        case SDL_MOUSEMOTION:
            return MouseMotionInput{record_int(v, "which"), record_int(v, "state"), record_int(v, "x"),
                                    record_int(v, "y"),     record_int(v, "xrel"),  record_int(v, "yrel")};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return MouseButtonInput{record_int(v, "which"), record_int(v, "state"), record_int(v, "x"),
                                    record_int(v, "y"), record_int(v, "button")};
        case SDL_MOUSEWHEEL: return MouseWheelInput{record_int(v, "which"), record_int(v, "x"), record_int(v, "y")};
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return FingerInput{record_int(v, "touch_id"), record_int(v, "finger_id"), record_real(v, "x"),
                               record_real(v, "y"),       record_real(v, "dx"),       record_real(v, "dy"),
                               record_real(v, "pressure")};
        case SDL_JOYAXISMOTION:
        case SDL_CONTROLLERAXISMOTION:
            // An axis value lies between -1 and 1, so it is read as a real number; converting 0.5
            // to an integer would lose it.
            return AxisInput{record_int(v, "which"), record_int(v, "axis"), record_real(v, "value")};
        case SDL_JOYBALLMOTION:
            return BallInput{record_int(v, "which"), record_int(v, "ball"), record_int(v, "xrel"),
                             record_int(v, "yrel")};
        // The key is called `value` as for an axis, but here it is a bit set and is read as an
        // integer.
        case SDL_JOYHATMOTION: return HatInput{record_int(v, "which"), record_int(v, "hat"), record_int(v, "value")};
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return ButtonInput{record_int(v, "which"), record_int(v, "button"), record_int(v, "state")};
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED: return DeviceInput{record_int(v, "which")};
        // Leaves the payload empty, so dispatch finds nothing to act on and event_value writes the
        // type alone.
        default: return std::monostate{};
    }
}

}  // namespace

// Two different numbers are called `type`: the outer one is the record's kind, the one inside
// `event` is SDL's event type. Time and window stand on the outer level for all kinds, and some
// event maps repeat them.
Dynamic to_value(const InputRecord& record) {
    return Dynamic::map({{"type", record.kind},
                         {"window_id", record.window_id},
                         {"timestamp", record.timestamp},
                         {"event", event_value(record)}});
}

// Takes time and window from the outer level and ignores the copies inside `event`. A missing
// `window_id` becomes 0, not the member's default of 1, because the read overwrites that default.
InputRecord from_value(const Dynamic& input) {
    InputRecord r;
    r.kind = record_int(input, "type");
    r.window_id = record_int(input, "window_id");
    r.timestamp = record_real(input, "timestamp");
    const Dynamic event = input.get("event");
    // A negative number is no SDL event type; it reads as one without a record.
    const int type = record_int(event, "type");
    // A plain cast would turn -1 into 4294967295. As 0 it reaches the default case of event_data
    // and gets no payload. This has to be settled before the next line, which picks the payload by
    // it.
    r.type = type < 0 ? 0 : static_cast<std::uint32_t>(type);
    r.event = event_data(r.type, event);
    return r;
}

// Wraps the record once more, so a listener can test the outermost `type` before looking inside. A
// key press becomes {type: 6, input: {type: kind, ..., event: {type: 768, ...}}}, where 768 is
// SDL_KEYDOWN. Input::on_event unwraps the same layers.
Dynamic input_envelope(const InputRecord& record) {
    return Dynamic::map({{"type", sysevent::input}, {"input", to_value(record)}});
}

}  // namespace kiln::native
