#pragma once
// The engine's synchronous event emitter, keyed by small integers (the engine
// event ids below, or a owner's own numbers). Handlers run in binding order
// with one argument; a second binding of the same handler to one id is
// ignored; `off` only queues the removal, which is applied at the start of the
// next `on`, `off` or `emit` and at the end of every `emit`.
//
// Removals applied while an emit is running only mark the handler dead: the
// running walk never shifts under itself, so no handler is skipped because an
// earlier one went away. The dead entries are dropped when the outermost emit
// on this emitter ends.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Handler.h"
#include "base/Object.h"

namespace zoro {

using EventHandler = base::Handler<void(const base::Dynamic&)>;

// Where a binding was made; kept for diagnostics only.
struct SourcePos {
    std::string file;
    int line = 0;
    std::string class_name;
    std::string method;
};

// The engine event ids shared by the core, scenes and entities. 0 and 1 are unused.
namespace EngineEvent {
enum : int {
    init = 2,
    reset = 3,
    update = 4,
    fixedupdate = 5,
    destroy = 6,
    prerender = 7,
    render = 8,
    postrender = 9,
    keydown = 10,
    keyup = 11,
    textinput = 12,
    inputdown = 13,
    inputup = 14,
    mousedown = 15,
    mouseup = 16,
    mousemove = 17,
    mousewheel = 18,
    touchdown = 19,
    touchup = 20,
    touchmove = 21,
    gamepadaxis = 22,
    gamepaddown = 23,
    gamepadup = 24,
    gamepaddevice = 25,
    window = 26,
    windowmoved = 27,
    windowresized = 28,
    windowsized = 29,
    windowminimized = 30,
    windowrestored = 31,
};
// The event's name ("update", "windowsized", ...); the empty text for an unused id.
const char* name(int event);
}  // namespace EngineEvent

struct EmitterConnection {
    EventHandler handler;
    int event = 0;
    SourcePos pos;
};

class Emitter : public base::Object {
    BASE_REFLECTED(Emitter)
public:
    Emitter() = default;

    void emit(int event, const base::Dynamic& data = {});
    void on(int event, const EventHandler& handler, const SourcePos& pos = {});
    // False when the id has no bindings at all; true otherwise, also when
    // this handler was not among them.
    bool off(int event, const EventHandler& handler);
    // The connection records of the handler, newest first.
    std::vector<EmitterConnection> connections(const EventHandler& handler) const;

    // The ids that have live handlers, and the live handlers of one id, in order.
    std::vector<int> bound_events() const;
    std::size_t handler_count(int event) const;

protected:
    // Applies the queued removals.
    void _check();

private:
    struct Binding {
        EventHandler handler;
        bool dead = false;
    };
    struct Removal {
        int event;
        EventHandler handler;
    };

    bool has_live(int event) const;
    void compact();

    std::map<int, std::vector<Binding>> bindings_;
    std::deque<EmitterConnection> connected_;  // newest first
    std::deque<Removal> to_remove_;            // newest first
    bool checking_ = false;
    int emitting_ = 0;  // depth of running emits
    bool has_dead_ = false;
};

}  // namespace zoro
