/*
 * Keeps a list of handlers per event id and calls them synchronously. Binding appends to the list,
 * unbinding queues a removal, and on, off and emit begin by applying that queue through _check.
 * Emits may nest: emitting_ counts their depth, removals meanwhile only mark entries dead, and
 * compact erases them once the depth is back at 0. The connected_ records run beside the lists and
 * lose an entry as soon as off is called.
 */
#include "zoro/Emitter.h"

#include <algorithm>

namespace zoro {

const char* EngineEvent::name(int event) {
    // The position in the table is the event id, so the entries must follow the enum's numbers:
    // index 4 is "update", and 32, one past the end, gives the empty text.
    static const char* const names[] = {"",
                                        "",
                                        "init",
                                        "reset",
                                        "update",
                                        "fixedupdate",
                                        "destroy",
                                        "prerender",
                                        "render",
                                        "postrender",
                                        "keydown",
                                        "keyup",
                                        "textinput",
                                        "inputdown",
                                        "inputup",
                                        "mousedown",
                                        "mouseup",
                                        "mousemove",
                                        "mousewheel",
                                        "touchdown",
                                        "touchup",
                                        "touchmove",
                                        "gamepadaxis",
                                        "gamepaddown",
                                        "gamepadup",
                                        "gamepaddevice",
                                        "window",
                                        "windowmoved",
                                        "windowresized",
                                        "windowsized",
                                        "windowminimized",
                                        "windowrestored"};
    if (event < 0 || event >= static_cast<int>(std::size(names))) return "";
    return names[event];
}

const base::Reflection& Emitter::static_reflection() {
    static const base::Reflection r("zoro.Emitter", &base::Object::static_reflection());
    return r;
}

// A list can hold nothing but dead entries while an emit runs, so finding the id in the map is not
// enough.
bool Emitter::has_live(int event) const {
    auto it = bindings_.find(event);
    if (it == bindings_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const Binding& b) { return !b.dead; });
}

void Emitter::on(int event, const EventHandler& handler, const SourcePos& pos) {
    // Pending removals go first. After off and then on for one handler, the duplicate test would
    // otherwise still see the old binding and return, and the queued removal would then take it
    // away.
    _check();
    std::vector<Binding>& list = bindings_[event];
    for (const Binding& b : list)
        if (!b.dead && b.handler == handler) return;
    list.push_back({handler, false});
    connected_.push_front({handler, event, pos});
}

bool Emitter::off(int event, const EventHandler& handler) {
    _check();
    if (!has_live(event)) return false;
    // The binding itself stays live until the next _check, so handler_count still includes it
    // here, while connections no longer reports it.
    to_remove_.push_front({event, handler});
    std::erase_if(connected_, [&](const EmitterConnection& c) { return c.event == event && c.handler == handler; });
    return true;
}

void Emitter::emit(int event, const base::Dynamic& data) {
    _check();
    auto it = bindings_.find(event);
    if (it != bindings_.end()) {
        // Map nodes stay put while an emit runs (nothing is erased before the
        // outermost one ends), so the list may grow under the walk but never
        // disappear; the length is read again before every call, so handlers
        // bound during the emit are called in it too.
        std::vector<Binding>& list = it->second;
        ++emitting_;
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } guard{emitting_};
        // With A, B and C bound, an A that calls off(B) still sees B run in this pass. If A calls
        // off(B) and then off(C), the second call applies the first removal, so B is skipped and C
        // runs.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].dead) continue;
            // Handler calls a copy of itself, so the entry may move or die meanwhile.
            list[i].handler(data);
        }
    }
    // The guard has already lowered the depth here, so the outermost emit can compact. If a
    // handler throws, this call is skipped and the dead entries wait for a later _check.
    _check();
}

void Emitter::_check() {
    // A call that arrives while the queue is being worked through returns at once, so the queue
    // and the lists have one editor at a time.
    if (checking_) return;
    checking_ = true;
    while (!to_remove_.empty()) {
        const Removal r = std::move(to_remove_.front());
        to_remove_.pop_front();
        auto it = bindings_.find(r.event);
        if (it == bindings_.end()) continue;
        auto b = std::find_if(it->second.begin(), it->second.end(),
                              [&](const Binding& x) { return !x.dead && x.handler == r.handler; });
        if (b == it->second.end()) continue;
        b->dead = true;
        has_dead_ = true;
    }
    if (emitting_ == 0 && has_dead_) compact();
    checking_ = false;
}

// Shifts list entries and erases map nodes, both of which a running emit depends on, hence the
// depth test in _check before the call.
void Emitter::compact() {
    for (auto it = bindings_.begin(); it != bindings_.end();) {
        std::erase_if(it->second, [](const Binding& b) { return b.dead; });
        it = it->second.empty() ? bindings_.erase(it) : std::next(it);
    }
    has_dead_ = false;
}

std::vector<EmitterConnection> Emitter::connections(const EventHandler& handler) const {
    std::vector<EmitterConnection> out;
    for (const EmitterConnection& c : connected_)
        if (c.handler == handler) out.push_back(c);
    return out;
}

std::vector<int> Emitter::bound_events() const {
    // The ids come out in ascending order, because bindings_ is an ordered map.
    std::vector<int> out;
    for (const auto& [event, list] : bindings_)
        if (has_live(event)) out.push_back(event);
    return out;
}

std::size_t Emitter::handler_count(int event) const {
    auto it = bindings_.find(event);
    if (it == bindings_.end()) return 0;
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const Binding& b) { return !b.dead; }));
}

}  // namespace zoro
