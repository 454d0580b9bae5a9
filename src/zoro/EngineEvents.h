#pragma once
// The records the engine core builds for every relayed input event. The same
// record object is emitted on the core's emitter (as the event's data) and
// handed to the game's hook. Fields are readable by name.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "prism/Vector.h"
#include "zoro/InputTypes.h"

namespace zoro {

class EngineKeyEvent : public base::Object {
    BASE_REFLECTED(EngineKeyEvent)
public:
    int scancode = 0;
    int keycode = 0;
    InteractState state = InteractState::unknown;
    base::Dynamic mod;  // the platform's modifier-state record, unchanged
    bool repeat = false;
    double timestamp = 0;
    int window_id = 0;
};

class EngineTextEvent : public base::Object {
    BASE_REFLECTED(EngineTextEvent)
public:
    std::string text;
    int start = 0;
    int length = 0;
    TextEventType type = TextEventType::unknown;
    double timestamp = 0;
    int window_id = 0;
};

class EngineMouseEvent : public base::Object {
    BASE_REFLECTED(EngineMouseEvent)
public:
    // The platform's number of the left button in `button`, the one every
    // screen and the game's mouse router answer to.
    static constexpr int LEFT_BUTTON = 1;

    double timestamp = 0;
    int window_id = 0;
    InteractState state = InteractState::unknown;
    int button = 0;
    int x = 0;
    int y = 0;
    int xrel = 0;
    int yrel = 0;
    std::shared_ptr<prism::Vector> pos;
};

// Touches carry no window.
class EngineTouchEvent : public base::Object {
    BASE_REFLECTED(EngineTouchEvent)
public:
    InteractState state = InteractState::unknown;
    double timestamp = 0;
    int touch_id = 0;
    double x = 0;
    double y = 0;
    double dx = 0;
    double dy = 0;
    std::shared_ptr<prism::Vector> pos;
};

class EngineGamepadEvent : public base::Object {
    BASE_REFLECTED(EngineGamepadEvent)
public:
    double timestamp = 0;
    GamepadEventType type = GamepadEventType::unknown;
    InteractState state = InteractState::unknown;
    int gamepad = 0;
    int button = -1;
    int axis = -1;
    double value = 0;
};

// What a named binding reports when it goes down or up; exactly one of the
// three event records is set.
class NamedInputEvent : public base::Object {
    BASE_REFLECTED(NamedInputEvent)
public:
    std::string name;
    InputType type = InputType::keys;
    InteractState state = InteractState::unknown;
    std::shared_ptr<EngineKeyEvent> key_event;
    std::shared_ptr<EngineMouseEvent> mouse_event;
    std::shared_ptr<EngineGamepadEvent> gamepad_event;
};

}  // namespace zoro
