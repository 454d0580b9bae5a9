/*
 * Tracks which keys, mouse buttons and gamepad buttons are held, pressed or released, and passes
 * each input on to the application's host. Raw events enter through on_event and on_input, which
 * hand them to the sdl module; the dispatch methods change the maps and call the matching host
 * hook. The pressed and released maps are shared by those methods, which store entries, and
 * update(), which ages them. An extra update() within a frame would therefore make presses vanish
 * early.
 */
#include "kiln/input/Input.h"

#include <vector>

#include "base/Numbers.h"
#include "kiln/App.h"
#include "kiln/Kiln.h"
#include "kiln/input/sdl/Input.h"

namespace kiln::system::input {

namespace {

// Two-step expiry: an unseen entry becomes seen, a seen one goes. The keys
// are taken first, so the map may change under the walk.
void expire(StateMap& map) {
    std::vector<int> keys;
    keys.reserve(map.size());
    for (const auto& [key, seen] : map) keys.push_back(key);
    for (int key : keys) {
        auto it = map.find(key);
        if (it == map.end()) continue;
        if (it->second)
            map.erase(it);
        else
            it->second = true;
    }
}

// Uses find() because operator[] would add an empty map for a gamepad that is only being asked
// about. The stored flag plays no part, so an entry counts even while it is false.
bool has(const std::map<int, StateMap>& maps, int gamepad, int button) {
    auto it = maps.find(gamepad);
    return it != maps.end() && it->second.count(button) > 0;
}

int which_of(const base::Dynamic& event) { return base::to_int(event.get_float("which", 0)); }

}  // namespace

const base::Reflection& Input::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.input.Input", &base::Object::static_reflection());
        r.field("module", &Input::module).field("touch_count", &Input::touch_count);
        return r;
    }();
    return r;
}

// The module receives `this` while the state maps, declared after it, are not yet built, so its
// constructor must not dispatch. init() runs in the body, when every member exists.
Input::Input(Kiln* owner) : app(owner), module(std::make_shared<modules::sdl::Input>(this)) { module->init(); }

Input::~Input() = default;

bool Input::gamepadpressed(int gamepad, int button) const { return has(gamepad_button_pressed, gamepad, button); }
bool Input::gamepadreleased(int gamepad, int button) const { return has(gamepad_button_released, gamepad, button); }
bool Input::gamepaddown(int gamepad, int button) const { return has(gamepad_button_down, gamepad, button); }

double Input::gamepadaxis(int gamepad, int axis) const {
    auto pad = gamepad_axis_values.find(gamepad);
    if (pad == gamepad_axis_values.end()) return 0;
    auto it = pad->second.find(axis);
    return it == pad->second.end() ? 0 : it->second;
}

void Input::dispatch_key_down_event(int keycode, int scancode, bool repeat, const base::Dynamic& mod, double timestamp,
                                    int window_id) {
    // A repeat leaves the maps alone, so holding a key does not count as pressing it again; the
    // host still hears of it.
    if (!repeat) {
        key_code_pressed[keycode] = false;
        key_code_down[keycode] = true;
        scan_code_pressed[scancode] = false;
        scan_code_down[scancode] = true;
    }
    app->host->onkeydown(keycode, scancode, repeat, mod, timestamp, window_id);
}

void Input::dispatch_key_up_event(int keycode, int scancode, bool repeat, const base::Dynamic& mod, double timestamp,
                                  int window_id) {
    key_code_released[keycode] = false;
    // Only the down entry goes. A key tapped between two updates thus reads as pressed and
    // released at once, though no longer as down.
    key_code_down.erase(keycode);
    scan_code_released[scancode] = false;
    scan_code_down.erase(scancode);
    app->host->onkeyup(keycode, scancode, repeat, mod, timestamp, window_id);
}

void Input::dispatch_text_event(const std::string& text, int start, int length, int type, double timestamp,
                                int window_id) {
    app->host->ontextinput(text, start, length, type, timestamp, window_id);
}

void Input::dispatch_mouse_move_event(int x, int y, int xrel, int yrel, double timestamp, int window_id) {
    app->host->onmousemove(x, y, xrel, yrel, timestamp, window_id);
}

void Input::dispatch_mouse_down_event(int x, int y, int button, double timestamp, int window_id) {
    mouse_button_pressed[button] = false;
    mouse_button_down[button] = true;
    app->host->onmousedown(x, y, button, timestamp, window_id);
}

void Input::dispatch_mouse_up_event(int x, int y, int button, double timestamp, int window_id) {
    mouse_button_released[button] = false;
    mouse_button_down.erase(button);
    app->host->onmouseup(x, y, button, timestamp, window_id);
}

void Input::dispatch_mouse_wheel_event(int x, int y, double timestamp, int window_id) {
    app->host->onmousewheel(x, y, timestamp, window_id);
}

void Input::dispatch_touch_down_event(double x, double y, int touch_id, double timestamp) {
    // emplace reports false for an id already in contact, so a duplicate down event does not raise
    // the count and touch_count stays equal to the size of touches_down.
    if (touches_down.emplace(touch_id, true).second) ++touch_count;
    app->host->ontouchdown(x, y, touch_id, timestamp);
}

void Input::dispatch_touch_up_event(double x, double y, int touch_id, double timestamp) {
    // The host is called first, so inside ontouchup touch_count still includes the lifting finger:
    // with two touches it reads 2, then 1 afterwards.
    app->host->ontouchup(x, y, touch_id, timestamp);
    // An id that is not in contact erases nothing and leaves the count alone, which keeps it from
    // going below zero.
    if (touches_down.erase(touch_id) > 0) --touch_count;
}

void Input::dispatch_touch_move_event(double x, double y, double dx, double dy, int touch_id, double timestamp) {
    app->host->ontouchmove(x, y, dx, dy, touch_id, timestamp);
}

void Input::dispatch_gamepad_axis_event(int gamepad, int axis, double value, double timestamp) {
    gamepad_axis_values[gamepad][axis] = value;
    app->host->ongamepadaxis(gamepad, axis, value, timestamp);
}

void Input::dispatch_gamepad_button_down_event(int gamepad, int button, double value, double timestamp) {
    gamepad_button_pressed[gamepad][button] = false;
    gamepad_button_down[gamepad][button] = true;
    app->host->ongamepaddown(gamepad, button, value, timestamp);
}

void Input::dispatch_gamepad_button_up_event(int gamepad, int button, double value, double timestamp) {
    gamepad_button_released[gamepad][button] = false;
    gamepad_button_down[gamepad].erase(button);
    app->host->ongamepadup(gamepad, button, value, timestamp);
}

void Input::dispatch_gamepad_device_event(int gamepad, int type, double timestamp) {
    app->host->ongamepaddevice(gamepad, type, timestamp);
}

void Input::listen(system::window::Window& window) { module->listen(window); }
void Input::unlisten(system::window::Window& window) { module->unlisten(window); }
void Input::on_event(const base::Dynamic& event) { module->on_event(event); }
void Input::on_input(const native::InputRecord& record) { module->dispatch(record); }

void Input::on_gamepad_added(const base::Dynamic& event) { module->gamepad_add(which_of(event)); }
void Input::on_gamepad_removed(const base::Dynamic& event) { module->gamepad_remove(which_of(event)); }

void Input::update() {
    // The module goes first, so an entry it stores during its own update is already aged by the
    // steps below.
    module->update();
    _update_keystate();
    _update_gamepadstate();
    _update_mousestate();
}

void Input::destroy() { module->destroy(); }

void Input::_update_mousestate() {
    expire(mouse_button_pressed);
    expire(mouse_button_released);
}

void Input::_update_gamepadstate() {
    // Bound by reference, since expire() must change the stored map and not a copy. A gamepad's
    // map stays when it becomes empty, and has() then finds no button in it.
    for (auto& [pad, map] : gamepad_button_pressed) expire(map);
    for (auto& [pad, map] : gamepad_button_released) expire(map);
}

void Input::_update_keystate() {
    expire(key_code_pressed);
    expire(key_code_released);
    expire(scan_code_pressed);
    expire(scan_code_released);
}

}  // namespace kiln::system::input
