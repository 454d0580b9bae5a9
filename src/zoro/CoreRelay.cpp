// The core's relay of input and window events: each builds one engine event
// record, lets the named bindings react, emits the record on the core's
// emitter and hands the same record to the game's hook. Positions stay as the
// platform gives them.

#include "base/Numbers.h"
#include "kiln/input/Input.h"
#include "kiln/input/Keys.h"
#include "kiln/window/Windowing.h"
#include "prism/Renderer.h"
#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/Input.h"
#include "zoro/Screen.h"

namespace zoro {

using base::Dynamic;
namespace textevent = kiln::system::input::textevent;
namespace deviceevent = kiln::system::input::deviceevent;
namespace winevent = kiln::system::window::winevent;

// Builds the record that onkeydown and onkeyup share; they differ only in the state they pass.
// Both check relays_live first, so a key that is not relayed does not count as input for the
// renderer either.
std::shared_ptr<EngineKeyEvent> Core::key_event(int keycode, int scancode, bool repeat, const Dynamic& mod,
                                                double timestamp, int window_id, InteractState state) const {
    // Whatever the input changes is drawn at the full rate.
    if (renderer) renderer->note_input();
    auto e = std::make_shared<EngineKeyEvent>();
    e->scancode = scancode;
    e->keycode = keycode;
    e->state = state;
    e->mod = mod;
    e->repeat = repeat;
    e->timestamp = timestamp;
    e->window_id = window_id;
    return e;
}

// Named bindings come first, then the emitter's handlers, then the game's hook. They share one
// record, so a change made to it by an earlier step is seen by the later ones.
void Core::onkeydown(int keycode, int scancode, bool repeat, const Dynamic& mod, double timestamp, int window_id) {
    if (!relays_live()) return;
    auto e = key_event(keycode, scancode, repeat, mod, timestamp, window_id, InteractState::down);
    if (input) input->check_named_keys(e, true);
    emit(EngineEvent::keydown, Dynamic(e));
    game->onkeydown(*e);
    // Done last, so the handlers and the game's hook see console_visible as it was before this
    // key. A scancode names a key's place on the keyboard, so the switch does not move with the
    // layout.
    if (scancode == kiln::system::input::Scancodes::grave) show_console(!console_visible);
}

void Core::onkeyup(int keycode, int scancode, bool repeat, const Dynamic& mod, double timestamp, int window_id) {
    if (!relays_live()) return;
    auto e = key_event(keycode, scancode, repeat, mod, timestamp, window_id, InteractState::up);
    if (input) input->check_named_keys(e);
    emit(EngineEvent::keyup, Dynamic(e));
    game->onkeyup(*e);
}

void Core::ontextinput(const std::string& text, int start, int length, int type, double timestamp, int window_id) {
    if (!relays_live()) return;
    // Dropping other types here lets the two-way choice below treat whatever is not editing as
    // committed text. A new type has to be added in both places.
    if (type != textevent::editing && type != textevent::committed) return;
    auto e = std::make_shared<EngineTextEvent>();
    e->text = text;
    e->start = start;
    e->length = length;
    e->type = type == textevent::editing ? TextEventType::edit : TextEventType::input;
    e->timestamp = timestamp;
    e->window_id = window_id;
    emit(EngineEvent::textinput, Dynamic(e));
    game->ontextinput(*e);
}

// Serves all four mouse relays and, when move_cursor is set, moves the screen's cursor on the way.
// That happens before pos is read, so the record carries the cursor's position after this event,
// not before it.
std::shared_ptr<EngineMouseEvent> Core::mouse_event(int x, int y, int button, int xrel, int yrel, double timestamp,
                                                    int window_id, InteractState state, bool move_cursor) {
    if (renderer) renderer->note_input();
    auto e = std::make_shared<EngineMouseEvent>();
    if (move_cursor && screen) screen->cursor->set_internal(std::make_shared<prism::Vector>(x, y));
    e->timestamp = timestamp;
    e->window_id = window_id;
    e->state = state;
    e->button = button;
    e->x = x;
    e->y = y;
    e->xrel = xrel;
    e->yrel = yrel;
    // For a wheel event pos and x, y differ: x and y hold the scroll amounts, while pos tells
    // where the cursor stands. Without a screen there is no cursor to ask, so pos is made from the
    // arguments.
    e->pos = screen ? screen->cursor->pos : std::make_shared<prism::Vector>(x, y);
    return e;
}

// The position is passed for xrel and yrel as well: a press at 300, 200 carries xrel 300 and yrel
// 200. Only onmousemove fills them with motion.
void Core::onmousedown(int x, int y, int button, double timestamp, int window_id) {
    if (!inited) return;
    auto e = mouse_event(x, y, button, x, y, timestamp, window_id, InteractState::down, true);
    // Tested after the record is built, so the cursor still follows the mouse during shutdown
    // while bindings, handlers and the game hear nothing.
    if (shutting_down) return;
    if (input) input->check_named_mouse(e, true);
    emit(EngineEvent::mousedown, Dynamic(e));
    game->onmousedown(*e);
}

void Core::onmouseup(int x, int y, int button, double timestamp, int window_id) {
    if (!inited) return;
    auto e = mouse_event(x, y, button, x, y, timestamp, window_id, InteractState::up, true);
    if (shutting_down) return;
    if (input) input->check_named_mouse(e);
    emit(EngineEvent::mouseup, Dynamic(e));
    game->onmouseup(*e);
}

// The button is 0 because none belongs to a move, and the named bindings are not consulted.
void Core::onmousemove(int x, int y, int xrel, int yrel, double timestamp, int window_id) {
    if (!inited) return;
    auto e = mouse_event(x, y, 0, xrel, yrel, timestamp, window_id, InteractState::move, true);
    if (shutting_down) return;
    emit(EngineEvent::mousemove, Dynamic(e));
    game->onmousemove(*e);
}

void Core::onmousewheel(int x, int y, double timestamp, int window_id) {
    if (!inited) return;
    // move_cursor is false because x and y are scroll amounts: a scroll of 0, 1 would otherwise
    // send the cursor to the point 0, 1.
    auto e = mouse_event(x, y, 0, x, y, timestamp, window_id, InteractState::wheel, false);
    if (shutting_down) return;
    if (input) input->check_named_mouse(e, false);
    emit(EngineEvent::mousewheel, Dynamic(e));
    game->onmousewheel(*e);
}

std::shared_ptr<EngineTouchEvent> Core::touch_event(double x, double y, double dx, double dy, int touch_id,
                                                    double timestamp, InteractState state) {
    // A new vector for each touch, not a change to the old one, lets earlier records keep their
    // own position. With several fingers down it holds the place of the one that reported last.
    _touch_pos = std::make_shared<prism::Vector>(x, y);
    auto e = std::make_shared<EngineTouchEvent>();
    e->state = state;
    e->timestamp = timestamp;
    e->touch_id = touch_id;
    e->x = x;
    e->y = y;
    e->dx = dx;
    e->dy = dy;
    e->pos = _touch_pos;
    return e;
}

// As with a mouse press, the position also fills dx and dy; only ontouchmove passes on separate
// values for them.
void Core::ontouchdown(double x, double y, int touch_id, double timestamp) {
    if (!inited) return;
    auto e = touch_event(x, y, x, y, touch_id, timestamp, InteractState::down);
    if (shutting_down) return;
    emit(EngineEvent::touchdown, Dynamic(e));
    game->ontouchdown(*e);
}

void Core::ontouchup(double x, double y, int touch_id, double timestamp) {
    if (!inited) return;
    auto e = touch_event(x, y, x, y, touch_id, timestamp, InteractState::up);
    if (shutting_down) return;
    emit(EngineEvent::touchup, Dynamic(e));
    game->ontouchup(*e);
}

void Core::ontouchmove(double x, double y, double dx, double dy, int touch_id, double timestamp) {
    if (!inited) return;
    auto e = touch_event(x, y, dx, dy, touch_id, timestamp, InteractState::move);
    if (shutting_down) return;
    emit(EngineEvent::touchmove, Dynamic(e));
    game->ontouchmove(*e);
}

namespace {
// Callers pass -1 for the button or axis that does not apply, since 0 could be read as a real
// index.
std::shared_ptr<EngineGamepadEvent> gamepad_event(int gamepad, GamepadEventType type, InteractState state, int button,
                                                  int axis, double value, double timestamp) {
    auto e = std::make_shared<EngineGamepadEvent>();
    e->timestamp = timestamp;
    e->type = type;
    e->state = state;
    e->gamepad = gamepad;
    e->button = button;
    e->axis = axis;
    e->value = value;
    return e;
}
}  // namespace

void Core::ongamepadaxis(int gamepad, int axis, double value, double timestamp) {
    if (!relays_live()) return;
    auto e = gamepad_event(gamepad, GamepadEventType::axis, InteractState::axis, -1, axis, value, timestamp);
    emit(EngineEvent::gamepadaxis, Dynamic(e));
    game->ongamepadaxis(*e);
}

void Core::ongamepaddown(int gamepad, int button, double value, double timestamp) {
    if (!relays_live()) return;
    auto e = gamepad_event(gamepad, GamepadEventType::button, InteractState::down, button, -1, value, timestamp);
    if (input) input->check_named_gamepad_buttons(e, true);
    emit(EngineEvent::gamepaddown, Dynamic(e));
    game->ongamepaddown(*e);
}

void Core::ongamepadup(int gamepad, int button, double value, double timestamp) {
    if (!relays_live()) return;
    auto e = gamepad_event(gamepad, GamepadEventType::button, InteractState::up, button, -1, value, timestamp);
    if (input) input->check_named_gamepad_buttons(e, false);
    emit(EngineEvent::gamepadup, Dynamic(e));
    game->ongamepadup(*e);
}

// Device changes go straight to the game's hook and are not emitted, so handlers on the emitter do
// not learn of them. A type that matches none of the three is still delivered, as unknown.
void Core::ongamepaddevice(int gamepad, int type, double timestamp) {
    if (!relays_live()) return;
    GamepadEventType kind = GamepadEventType::unknown;
    if (type == deviceevent::added) kind = GamepadEventType::device_added;
    if (type == deviceevent::removed) kind = GamepadEventType::device_removed;
    if (type == deviceevent::remapped) kind = GamepadEventType::device_remapped;
    auto e = gamepad_event(gamepad, kind, InteractState::none, -1, -1, 0, timestamp);
    game->ongamepaddevice(*e);
}

// An event goes out first as the general window event, whatever its type, and then under its own
// name if the switch has a case for it. One whose type is not a number stops after the first.
void Core::window_event(const Dynamic& event) {
    if (!relays_live()) return;
    // Shown, exposed, resized, restored: the window may have lost what it showed.
    if (renderer) renderer->invalidate();
    emit(EngineEvent::window, event);
    const Dynamic type = event.get("type");
    if (!type.is_number()) return;
    // The new size sits in the nested event value as x and y, with 0 for a missing one. The screen
    // takes it as doubles, the renderer as whole numbers.
    const auto resized = [&] {
        const Dynamic inner = event.get("event");
        const double x = inner.get_float("x", 0);
        const double y = inner.get_float("y", 0);
        if (screen) screen->internal_resized(x, y);
        if (renderer) renderer->internal_resized(base::to_int(x), base::to_int(y));
    };
    switch (type.is_int() ? type.as_int() : base::to_int64(type.as_float())) {
        case winevent::moved:
            emit(EngineEvent::windowmoved, event);
            game->onwindowmoved(event);
            break;
        case winevent::resized:
            // Screen and renderer get the new size before the specific event goes out, so its
            // handlers can already lay themselves out by it.
            resized();
            emit(EngineEvent::windowresized, event);
            game->onwindowresized(event);
            break;
        case winevent::size_changed:
            resized();
            emit(EngineEvent::windowsized, event);
            game->onwindowsized(event);
            break;
        case winevent::minimized:
            emit(EngineEvent::windowminimized, event);
            game->onwindowminimized(event);
            break;
        case winevent::restored:
            emit(EngineEvent::windowrestored, event);
            game->onwindowrestored(event);
            break;
        default: break;
    }
}

// A null event is refused because the game's hook takes it by reference. Emitter handlers get name
// and event packed in one map, while the game gets them apart.
void Core::oninputdown(const std::string& name, const std::shared_ptr<NamedInputEvent>& event) {
    if (!relays_live() || !event) return;
    emit(EngineEvent::inputdown, Dynamic::map({{"name", name}, {"event", Dynamic(event)}}));
    game->oninputdown(name, *event);
}

void Core::oninputup(const std::string& name, const std::shared_ptr<NamedInputEvent>& event) {
    if (!relays_live() || !event) return;
    emit(EngineEvent::inputup, Dynamic::map({{"name", name}, {"event", Dynamic(event)}}));
    game->oninputup(name, *event);
}

}  // namespace zoro
