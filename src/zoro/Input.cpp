/*
 * Turns key, mouse and gamepad events into named inputs, and passes direct state queries on to the
 * platform. Bindings tie a name to codes; the check methods collect the names bound to an event's
 * code and hand them to fire, which records their state and then calls the core's hooks. Pressed
 * and released names are short-lived: process ages them, so they pile up unless it runs regularly.
 * Down names stay until a release or init removes them.
 */
#include "zoro/Input.h"

#include <vector>

#include "kiln/Kiln.h"
#include "kiln/input/Input.h"
#include "zoro/Core.h"

namespace zoro {

namespace {

// One ageing pass: unseen entries become seen, seen ones go.
void age(Input::NameStates& states) {
    // A name enters as false. The first pass turns it true and the second erases it, so a press
    // stays readable between those two passes. Recording it again meanwhile sets it back to false
    // and starts the count over.
    for (auto it = states.begin(); it != states.end();) {
        if (it->second) {
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
            it = states.erase(it);
        } else {
            it->second = true;
            ++it;
        }
    }
}

// The names whose code set holds `code`, in map order.
std::vector<std::string> names_bound_to(const Input::CodeBindings& bindings, int code) {
    std::vector<std::string> names;
    for (const auto& [name, codes] : bindings)
        if (codes.count(code) > 0) names.push_back(name);
    return names;
}

}  // namespace

// Bindings go too, not just states, so names have to be bound after this call.
void Input::init() {
    key_bindings.clear();
    mouse_bindings.clear();
    gamepad_bindings.clear();
    _named_input_down.clear();
    _named_input_pressed.clear();
    _named_input_released.clear();
}

void Input::process() {
    age(_named_input_pressed);
    age(_named_input_released);
}

// ---------------------------------------------------------------------------
// The platform's state

const kiln::system::input::Input* Input::platform() const {
    // Null when the core or its app is missing; the queries below then answer false, or 0 for an
    // axis.
    return core && core->app ? core->app->input.get() : nullptr;
}

bool Input::keypressed(int keycode) const {
    const auto* p = platform();
    return p && p->keypressed(keycode);
}
bool Input::keyreleased(int keycode) const {
    const auto* p = platform();
    return p && p->keyreleased(keycode);
}
bool Input::keydown(int keycode) const {
    const auto* p = platform();
    return p && p->keydown(keycode);
}
bool Input::scanpressed(int scancode) const {
    const auto* p = platform();
    return p && p->scanpressed(scancode);
}
bool Input::scanreleased(int scancode) const {
    const auto* p = platform();
    return p && p->scanreleased(scancode);
}
bool Input::scandown(int scancode) const {
    const auto* p = platform();
    return p && p->scandown(scancode);
}
bool Input::mousepressed(int button) const {
    const auto* p = platform();
    return p && p->mousepressed(button);
}
bool Input::mousereleased(int button) const {
    const auto* p = platform();
    return p && p->mousereleased(button);
}
bool Input::mousedown(int button) const {
    const auto* p = platform();
    return p && p->mousedown(button);
}
bool Input::gamepadpressed(int gamepad, int button) const {
    const auto* p = platform();
    return p && p->gamepadpressed(gamepad, button);
}
bool Input::gamepadreleased(int gamepad, int button) const {
    const auto* p = platform();
    return p && p->gamepadreleased(gamepad, button);
}
bool Input::gamepaddown(int gamepad, int button) const {
    const auto* p = platform();
    return p && p->gamepaddown(gamepad, button);
}
double Input::gamepadaxis(int gamepad, int axis) const {
    const auto* p = platform();
    return p ? p->gamepadaxis(gamepad, axis) : 0;
}

// ---------------------------------------------------------------------------
// Bindings

void Input::bind_key(const std::string& name, int keycode) { key_bindings[name].insert(keycode); }

void Input::bind_mouse(const std::string& name, int button) { mouse_bindings[name].insert(button); }

void Input::bind_gamepad(const std::string& name, int button, std::optional<int> gamepad) {
    // One entry per button: binding the same button to the name again replaces its gamepad, and no
    // gamepad means any of them.
    gamepad_bindings[name][button] = gamepad;
}

void Input::check_named_keys(const std::shared_ptr<EngineKeyEvent>& event, bool down) {
    // Repeats are dropped for presses only, so holding a key records one press, while a release
    // passes whatever its repeat flag.
    if (!event || (down && event->repeat)) return;
    fire(names_bound_to(key_bindings, event->keycode), down, InputType::keys, event, nullptr, nullptr);
}

void Input::check_named_mouse(const std::shared_ptr<EngineMouseEvent>& event, bool down) {
    if (!event) return;
    fire(names_bound_to(mouse_bindings, event->button), down, InputType::mouse, nullptr, event, nullptr);
}

void Input::check_named_gamepad_buttons(const std::shared_ptr<EngineGamepadEvent>& event, bool down) {
    if (!event) return;
    std::vector<std::string> names;
    for (const auto& [name, buttons] : gamepad_bindings) {
        const auto it = buttons.find(event->button);
        // With button 3 bound for gamepad 1, button 3 on gamepad 0 adds no name; bound without a
        // gamepad, it does.
        if (it != buttons.end() && (!it->second || *it->second == event->gamepad)) names.push_back(name);
    }
    fire(names, down, InputType::gamepad, nullptr, nullptr, event);
}

void Input::fire(const std::vector<std::string>& names, bool down, InputType type,
                 const std::shared_ptr<EngineKeyEvent>& key, const std::shared_ptr<EngineMouseEvent>& mouse,
                 const std::shared_ptr<EngineGamepadEvent>& gamepad) {
    // The names were listed before any hook runs, so a hook that binds or
    // reads names meanwhile changes nothing of this walk.
    for (const std::string& name : names) {
        // The state is written before the hook runs, so a hook that reads the name already sees
        // the change.
        if (down) {
            _named_input_pressed[name] = false;
            _named_input_down[name] = true;
        } else {
            _named_input_released[name] = false;
            _named_input_down.erase(name);
        }
        // Without a core the states are still kept; just the hook call is skipped.
        if (!core) continue;
        // Every name gets its own record, though all of them share the one device event; the check
        // methods leave the other two device pointers null.
        auto e = std::make_shared<NamedInputEvent>();
        e->name = name;
        e->type = type;
        e->state = down ? InteractState::down : InteractState::up;
        e->key_event = key;
        e->mouse_event = mouse;
        e->gamepad_event = gamepad;
        if (down)
            core->oninputdown(name, e);
        else
            core->oninputup(name, e);
    }
}

}  // namespace zoro
