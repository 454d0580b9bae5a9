#pragma once
// The engine's synchronous event emitter, keyed by small integers (the engine
// event ids below, or a owner's own numbers). Handlers run in binding order
// with one argument; a second binding of the same handler to one id is
// ignored; `off` only queues the removal, which is applied at the start of the
// next `on`, `off` or `emit` and at the end of every `emit`.
//
// Removals applied while an emit is running only mark the handler dead: the
// running walk never shifts under itself, so no handler is skipped because an
// earlier one went away. What a removed handler holds is released when the
// removal is applied outside an emit, or when the outermost emit on this
// emitter ends.
//
// A scene's emitter holds two bindings of every member, so binding, removing
// and the duplicate test cost the same however many bindings an id has: a
// long list keeps the place of each live handler by its identity, and dead
// entries are swept out once they are as many as the live ones.

#include <cstdint>
#include <map>
#include <memory>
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
        // The connection record: where it was bound and when (newer bindings
        // have larger numbers). An `off` takes the record at once (`recorded`
        // false); the binding goes when the removal is applied. The place is
        // held apart and only when one was given: a scene's emitter binds
        // two handlers of every member with none, and a list that long is
        // copied whole each time it grows.
        std::unique_ptr<SourcePos> pos;
        std::uint64_t order = 0;
        bool recorded = true;
        bool dead = false;
    };
    // One id's bindings in binding order, dead ones included until swept.
    struct List {
        // A place in the index: a live binding's position in `items` and
        // its handler's hash.
        struct Slot {
            std::size_t hash;
            std::size_t at;
        };
        std::vector<Binding> items;
        std::size_t live = 0;
        // The position of each live binding by its handler's identity, kept
        // once the list has grown long (a short one is searched): one table
        // of slots probed in turn, at most half of them used, so that a
        // binding costs no allocation of its own (a scene's list holds two
        // of every member).
        std::vector<Slot> index;
        std::size_t index_used = 0;  // slots that hold or held a binding
        bool indexed = false;

        Binding* find_indexed(const EventHandler& handler);
        // The binding at `at`, live, enters the index / leaves it.
        void index_add(std::size_t at);
        void index_drop(std::size_t at);
        // Makes the index anew from the live bindings.
        void index_all();

    private:
        void place(std::size_t hash, std::size_t at);
    };
    struct Removal {
        int event;
        EventHandler handler;
    };

    // Everything an emitter holds once something binds on it: most
    // emitters (every entity's own) never get a binding, and an emitter
    // without one is a single pointer.
    struct Bound {
        std::map<int, List> bindings;
        // Newest last, applied newest first.
        std::vector<Removal> to_remove;
        // Removed while an emit ran: (id, position) of bindings whose
        // handlers are released when the outermost emit ends.
        std::vector<std::pair<int, std::size_t>> to_release;
        std::uint64_t bound = 0;  // bindings made, for the records' order
        bool checking = false;
        int emitting = 0;  // depth of running emits
        bool has_dead = false;
    };

    bool has_live(int event) const;
    // The live binding of the handler in the list, or null.
    static Binding* find_live(List& list, const EventHandler& handler);
    // Drops the lists without live bindings and sweeps out the dead entries
    // of those that hold as many dead as live ones.
    void compact();

    std::unique_ptr<Bound> state_;
};

}  // namespace zoro
