#pragma once
// The engine's input system: per-frame queries forwarded to the platform's
// input system, and named bindings of keys, mouse buttons and controller
// buttons that go down and up with them.
//
// A name goes down when any of its bindings goes down and up when any of
// them goes up; each change reaches the core's oninputdown / oninputup (and
// so the engine events and the game's hooks) before the raw event of the
// same input is emitted. Like the platform's state, "pressed" and "released"
// last from the event through the whole frame update that follows it: an
// entry is written unseen by the event, marked seen by the next `process`
// and dropped by the one after.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zoro/EngineEvents.h"

namespace kiln::system::input {
class Input;
}

namespace zoro {

class Core;

class Input {
public:
    // Name -> the key codes (or mouse buttons) it is bound to.
    using CodeBindings = std::map<std::string, std::set<int>>;
    // Name -> button -> the controller it is bound on; none means any controller.
    using GamepadBindings = std::map<std::string, std::map<int, std::optional<int>>>;
    // Name -> seen flag (pressed and released) or true (down).
    using NameStates = std::map<std::string, bool>;

    explicit Input(Core* core) : core(core) {}
    virtual ~Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Core* core = nullptr;  // not owned
    CodeBindings key_bindings;
    CodeBindings mouse_bindings;
    GamepadBindings gamepad_bindings;
    NameStates _named_input_released;
    NameStates _named_input_pressed;
    NameStates _named_input_down;

    // Starts with no bindings and no named state.
    virtual void init();
    // Leaves the bindings and state as they are.
    virtual void destroy() {}
    // Ages the pressed and released names; once a frame, right after the timer.
    virtual void process();

    // Named state; false for names that were never bound.
    bool inputpressed(const std::string& name) const { return _named_input_pressed.count(name) > 0; }
    bool inputreleased(const std::string& name) const { return _named_input_released.count(name) > 0; }
    bool inputdown(const std::string& name) const { return _named_input_down.count(name) > 0; }

    // The platform's per-frame state; false (0 for an axis) without a platform input system.
    bool keypressed(int keycode) const;
    bool keyreleased(int keycode) const;
    bool keydown(int keycode) const;
    bool scanpressed(int scancode) const;
    bool scanreleased(int scancode) const;
    bool scandown(int scancode) const;
    bool mousepressed(int button) const;
    bool mousereleased(int button) const;
    bool mousedown(int button) const;
    bool gamepadpressed(int gamepad, int button) const;
    bool gamepadreleased(int gamepad, int button) const;
    bool gamepaddown(int gamepad, int button) const;
    double gamepadaxis(int gamepad, int axis) const;

    // Bindings are only ever added. Binding a controller button again
    // replaces the controller it is bound on.
    void bind_key(const std::string& name, int keycode);
    void bind_mouse(const std::string& name, int button);
    void bind_gamepad(const std::string& name, int button, std::optional<int> gamepad = std::nullopt);

    // Called by the core's relays with the relayed record; `down` for a press.
    // A key's repeats never fire a name; its release always may.
    void check_named_keys(const std::shared_ptr<EngineKeyEvent>& event, bool down = false);
    void check_named_mouse(const std::shared_ptr<EngineMouseEvent>& event, bool down = false);
    void check_named_gamepad_buttons(const std::shared_ptr<EngineGamepadEvent>& event, bool down = false);

private:
    const kiln::system::input::Input* platform() const;
    // Records each name's change, then reports it through the core.
    void fire(const std::vector<std::string>& names, bool down, InputType type,
              const std::shared_ptr<EngineKeyEvent>& key, const std::shared_ptr<EngineMouseEvent>& mouse,
              const std::shared_ptr<EngineGamepadEvent>& gamepad);
};

}  // namespace zoro
