/*
 * Runs a set of named states and relays engine events to the active ones. The constructor binds a
 * handler for each row of `core_bindings`; an event then passes through its relay, and for records
 * through `forward`, into `each_active`, which calls the hook on the listed states. `states_`
 * holds what is registered, while `active_states` holds one listing for being entered and one for
 * each `enable`, so a state can appear there several times. Hooks may change both lists while they
 * run, which is why walks use copies and flags are often set before a hook is called. `destroy`
 * kills the states and then unbinds the handlers.
 */
#include "zoro/States.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "kiln/common/Debug.h"
#include "zoro/Core.h"
#include "zoro/Zoro.h"
#include "zoro_support/ID.h"
#include "zoro_support/utils/Utils.h"

namespace zoro {

using base::Dynamic;

namespace {

// The core events the machine hears, in the order it binds them.
using Relay = void (States::*)(const Dynamic&);
// One row ties an engine event to the method that handles it. The constructor and `unbind` walk
// the same table, so an event added here is both bound and released.
struct CoreBinding {
    int event;
    Relay relay;  // null: the update event, which carries dt
};
const CoreBinding core_bindings[] = {
    {EngineEvent::init, &States::init},
    {EngineEvent::destroy, &States::ondestroy},
    {EngineEvent::update, nullptr},
    {EngineEvent::prerender, &States::prerender},
    {EngineEvent::postrender, &States::postrender},
    {EngineEvent::render, &States::render},
    {EngineEvent::keydown, &States::keydown},
    {EngineEvent::keyup, &States::keyup},
    {EngineEvent::textinput, &States::textinput},
    {EngineEvent::inputup, &States::inputup},
    {EngineEvent::inputdown, &States::inputdown},
    {EngineEvent::mouseup, &States::mouseup},
    {EngineEvent::mousedown, &States::mousedown},
    {EngineEvent::mousemove, &States::mousemove},
    {EngineEvent::mousewheel, &States::mousewheel},
    {EngineEvent::touchup, &States::touchup},
    {EngineEvent::touchdown, &States::touchdown},
    {EngineEvent::touchmove, &States::touchmove},
    {EngineEvent::gamepadup, &States::gamepadup},
    {EngineEvent::gamepaddown, &States::gamepaddown},
    {EngineEvent::gamepadaxis, &States::gamepadaxis},
    {EngineEvent::gamepaddevice, &States::gamepaddevice},
    {EngineEvent::windowmoved, &States::windowmoved},
    {EngineEvent::windowresized, &States::windowresized},
    {EngineEvent::windowsized, &States::windowsized},
    {EngineEvent::windowminimized, &States::windowminimized},
    {EngineEvent::windowrestored, &States::windowrestored},
};

// The identity of the machine's binding for one event; the function is only
// used when binding.
EventHandler binding_handler(
    States* machine, int event, EventHandler::Function f = [](const Dynamic&) {}) {
    // The key is the machine's address and the event number, so `unbind` can build a matching
    // handler afresh instead of storing the ones that were bound.
    return EventHandler::keyed(machine, static_cast<std::uint64_t>(event), std::move(f));
}

}  // namespace

const base::Reflection& States::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.States", &Objects::static_reflection());
        // The current state is exposed as a field, while the two counts are worked out from the
        // machine at each read.
        r.field("current_state", &States::current_state)
            .custom("active_count",
                    [](const base::Object& o) { return Dynamic(static_cast<const States&>(o).active_count()); })
            .custom("_state_count",
                    [](const base::Object& o) { return Dynamic(static_cast<const States&>(o).state_count()); });
        return r;
    }();
    return r;
}

namespace {
// The record's `name`; a missing or empty one gives a new unique id.
std::string machine_name(const Dynamic& options) {
    const Dynamic n = options.get("name");
    const std::string name = n.is_nothing() ? std::string() : n.to_string();
    return name.empty() ? unique_id() : name;
}
}  // namespace

States::States(const Dynamic& options) : Objects(machine_name(options)) {
    // The handlers capture a bare `this` and do not keep the machine alive, so they must be
    // unbound before it goes; the destructor sees to that.
    for (const CoreBinding& b : core_bindings) {
        EventHandler::Function f;
        if (b.relay)
            f = [this, relay = b.relay](const Dynamic& e) { (this->*relay)(e); };
        else
            f = [this](const Dynamic& dt) { update_event(dt); };
        Zoro::on(b.event, binding_handler(this, b.event, std::move(f)));
    }
    bound_ = true;
}

States::~States() { unbind(); }

void States::unbind() {
    // Both `destroy` and the destructor come here, and the flag makes the second call do nothing.
    if (!bound_) return;
    bound_ = false;
    for (const CoreBinding& b : core_bindings) Zoro::off(b.event, binding_handler(this, b.event));
}

std::shared_ptr<State> States::get(const std::string& state_name) const {
    // Searches in registration order and gives null for an unknown name, which the callers treat
    // as nothing to do.
    auto it = std::find_if(states_.begin(), states_.end(),
                           [&](const std::shared_ptr<State>& s) { return s->name == state_name; });
    return it == states_.end() ? nullptr : *it;
}

std::size_t States::listings(const std::shared_ptr<State>& state) const {
    // Counts repeats: a state that is entered and was enabled twice gives 3.
    return static_cast<std::size_t>(std::count(active_states.begin(), active_states.end(), state));
}

bool States::unlist(const std::shared_ptr<State>& state) {
    // Takes out a single listing, the earliest, and tells whether there was one; `remove` repeats
    // the call until none is left.
    auto it = std::find(active_states.begin(), active_states.end(), state);
    if (it == active_states.end()) return false;
    active_states.erase(it);
    return true;
}

// ---------------------------------------------------------------------------
// Registration

std::shared_ptr<State> States::add(const std::shared_ptr<State>& state) {
    kiln::api::assert_not_null(state, "state");
    // A state keeps a weak pointer to its machine, which can only be made when a shared_ptr
    // already owns the machine. The check comes before the lists are touched, so a throw leaves
    // them unchanged.
    std::weak_ptr<Object> self = weak_from_this();
    if (self.expired()) throw std::runtime_error("States:: a machine must be owned by a shared_ptr");
    // A state with the same name is replaced in its old position, so the lookup by name finds the
    // new one and the order of the others stays.
    auto same = std::find_if(states_.begin(), states_.end(),
                             [&](const std::shared_ptr<State>& s) { return s->name == state->name; });
    if (same != states_.end())
        *same = state;
    else
        states_.push_back(state);
    state->machine = std::static_pointer_cast<States>(self.lock());
    state->onadded();
    // Once the engine is running its init event will not serve a newcomer, so `init` is run here,
    // after `onadded`. Before that point the state waits for `States::init`. The flag is set first
    // so that neither path runs the hook twice.
    if (Zoro::core && Zoro::core->inited && !state->inited) {
        state->inited = true;
        state->init();
    }
    return state;
}

std::shared_ptr<State> States::remove(const std::string& state_name, const Dynamic& leave_with) {
    std::shared_ptr<State> state = get(state_name);
    if (!state) return nullptr;
    // Cleared before any hook, so a `set` called from `onleave` does not leave this state again.
    if (current_state == state) current_state = nullptr;
    if (state->entered) leave(state, leave_with);
    // `disable` finds the state by name, so it must still be registered here; that is why the
    // erase comes last. For a state entered and enabled twice, `leave` drops one of three
    // listings, `disable` another, and the loop below the third.
    if (state->enabled) disable(state->name, Dynamic());
    // Whatever listings are left (a state enabled more than once) go too.
    while (unlist(state)) {}
    state->active = false;
    state->onremoved();
    // Looked up again because the hooks may have added or removed states, which would make an
    // earlier iterator invalid.
    auto it = std::find(states_.begin(), states_.end(), state);
    if (it != states_.end()) states_.erase(it);
    return state;
}

void States::kill(const std::string& state_name) {
    // `ondestroy` follows `onremoved`, and an unknown name calls neither.
    if (std::shared_ptr<State> state = remove(state_name)) state->ondestroy();
}

bool States::enabled(const std::string& state_name) const {
    std::shared_ptr<State> state = get(state_name);
    return state && state->enabled;
}

// ---------------------------------------------------------------------------
// Activity

void States::enable(const std::string& state_name, const Dynamic& enable_with) {
    std::shared_ptr<State> state = get(state_name);
    if (!state) return;
    // The hook runs before the flags change and before the state is listed. There is no check for
    // an earlier `enable`: a second call adds a second listing, and each event then reaches the
    // state twice.
    state->onenabled(enable_with);
    state->enabled = true;
    state->active = true;
    active_states.push_back(state);
}

void States::disable(const std::string& state_name, const Dynamic& disable_with) {
    std::shared_ptr<State> state = get(state_name);
    if (!state) return;
    // The hook runs whenever the name is known, even if the state was not enabled. One call drops
    // at most one listing: entered and enabled once gives 2 > 1, so one goes and the state stays
    // active, while entered only gives 1 > 1, which is false, so the listing stays.
    state->ondisabled(disable_with);
    // Only listings made by enable go: an entered state keeps its own.
    if (listings(state) > (state->entered ? 1u : 0u)) unlist(state);
    state->enabled = false;
    state->active = listings(state) > 0;
}

void States::enter(const std::shared_ptr<State>& state, const Dynamic& enter_with) {
    if (!state) return;
    // Marked first, so that a state whose `onenter` moves the machine on (a
    // `set` from the hook leaves it) is not listed afterwards.
    state->entered = true;
    state->onenter(enter_with);
    // If the `onenter` of A calls `set("B")`, that inner call leaves A and lists B; back here A is
    // no longer entered and must not be listed.
    if (!state->entered) return;
    active_states.push_back(state);
    state->active = true;
}

void States::leave(const std::shared_ptr<State>& state, const Dynamic& leave_with) {
    if (!state) return;
    // The flags and the list are settled before `onleave`, so the hook sees the state as already
    // left. A listing made by `enable` survives and keeps `active` true.
    state->entered = false;
    unlist(state);
    state->active = listings(state) > 0;
    state->onleave(leave_with);
}

void States::set(const std::string& state_name, const Dynamic& enter_with, const Dynamic& leave_with) {
    // Cleared before the hook runs, so a `set` from inside `onleave` cannot
    // leave the same state a second time.
    if (std::shared_ptr<State> old = std::exchange(current_state, nullptr)) leave(old, leave_with);
    // Looked up after `onleave`, so a state added by that hook can be found. An unknown name
    // leaves the machine without a current state, the old one having been left already.
    std::shared_ptr<State> state = get(state_name);
    if (!state) return;
    // Assigned before `enter`, so that a `set` made from `onenter` finds this state as the current
    // one and leaves it.
    current_state = state;
    enter(state, enter_with);
}

void States::destroy() {
    // Each state's `destroy` leads back to `kill`, which erases from `states_`, so the loop needs
    // a copy.
    const std::vector<std::shared_ptr<State>> all = states_;
    for (const std::shared_ptr<State>& s : all) s->destroy();
    unbind();
}

// ---------------------------------------------------------------------------
// Forwarding

// Walks the states active at the start, skipping those that left meanwhile.
// A state listed twice is called once per listing it still has.
template <class F>
void States::each_active(F&& call) {
    if (active_states.empty()) return;
    const std::shared_ptr<Object> hold = weak_from_this().lock();  // a hook may drop the machine's last owner
    // The copy keeps the states alive and the loop valid while hooks change the active list; a
    // state listed during the walk waits for the next event.
    const std::vector<std::shared_ptr<State>> walk = active_states;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const std::shared_ptr<State>& s = walk[i];
        const auto first = walk.begin();
        const auto earlier = static_cast<std::size_t>(std::count(first, first + static_cast<std::ptrdiff_t>(i), s));
        // For a state listed twice, the second visit has `earlier` at 1 and needs 2 listings. If
        // the first call disabled it once, 1 > 1 is false and the visit is skipped.
        if (listings(s) > earlier) call(*s);
    }
}

// Forwards an event whose payload is one of the engine's records; anything
// else is not an event of that kind and reaches no state.
template <class E, class F>
void States::forward(const Dynamic& event, F&& call) {
    // The shared pointer holds the record for the whole walk, so the states are given the same
    // object by reference.
    const std::shared_ptr<E> record = event.as<E>();
    if (!record) return;
    each_active([&](State& s) { call(s, *record); });
}

void States::reset() {
    each_active([](State& s) { s.onreset(); });
}

void States::update(double dt) {
    each_active([dt](State& s) { s.update(dt); });
}

// A payload that is not a number still updates the states, with a dt of 0.
void States::update_event(const Dynamic& dt) { update(dt.is_number() ? dt.as_float() : 0); }

void States::init(const Dynamic&) {
    // One state at a time, looked up afresh: an `init` may add or remove states.
    for (;;) {
        auto it =
            std::find_if(states_.begin(), states_.end(), [](const std::shared_ptr<State>& s) { return !s->inited; });
        if (it == states_.end()) return;
        const std::shared_ptr<State> s = *it;
        // Marked before the call, so that the search moves on to the next state and the loop can
        // end. The local pointer keeps the state alive if its own `init` removes it.
        s->inited = true;
        s->init();
    }
}

// The engine's destroy event takes the same path as a direct `destroy`, so its own handler is
// unbound while it is still running.
void States::ondestroy(const Dynamic&) { destroy(); }

void States::render(const Dynamic&) {
    // The render phases carry no data to the states; the payload is dropped, and states are called
    // in the order they were listed.
    each_active([](State& s) { s.onrender(); });
}
void States::prerender(const Dynamic&) {
    each_active([](State& s) { s.onprerender(); });
}
void States::postrender(const Dynamic&) {
    each_active([](State& s) { s.onpostrender(); });
}

void States::keydown(const Dynamic& e) {
    forward<EngineKeyEvent>(e, [](State& s, const EngineKeyEvent& r) { s.onkeydown(r); });
}
void States::keyup(const Dynamic& e) {
    forward<EngineKeyEvent>(e, [](State& s, const EngineKeyEvent& r) { s.onkeyup(r); });
}
void States::textinput(const Dynamic& e) {
    forward<EngineTextEvent>(e, [](State& s, const EngineTextEvent& r) { s.ontextinput(r); });
}

// Named bindings arrive as {name, event}.
void States::inputup(const Dynamic& e) {
    // Read once, before the walk, and captured by reference, which holds because `forward`
    // finishes before this method returns. A missing name gives an empty binding and the event is
    // still forwarded.
    const std::string binding = e.get_string("name", "");
    forward<NamedInputEvent>(e.get("event"), [&](State& s, const NamedInputEvent& r) { s.oninputup(binding, r); });
}
void States::inputdown(const Dynamic& e) {
    const std::string binding = e.get_string("name", "");
    forward<NamedInputEvent>(e.get("event"), [&](State& s, const NamedInputEvent& r) { s.oninputdown(binding, r); });
}

void States::mousedown(const Dynamic& e) {
    // The four mouse handlers expect the same record type, so the engine event that was bound, not
    // the record's type, decides which hook runs.
    forward<EngineMouseEvent>(e, [](State& s, const EngineMouseEvent& r) { s.onmousedown(r); });
}
void States::mousewheel(const Dynamic& e) {
    forward<EngineMouseEvent>(e, [](State& s, const EngineMouseEvent& r) { s.onmousewheel(r); });
}
void States::mouseup(const Dynamic& e) {
    forward<EngineMouseEvent>(e, [](State& s, const EngineMouseEvent& r) { s.onmouseup(r); });
}
void States::mousemove(const Dynamic& e) {
    forward<EngineMouseEvent>(e, [](State& s, const EngineMouseEvent& r) { s.onmousemove(r); });
}

void States::touchdown(const Dynamic& e) {
    forward<EngineTouchEvent>(e, [](State& s, const EngineTouchEvent& r) { s.ontouchdown(r); });
}
void States::touchup(const Dynamic& e) {
    forward<EngineTouchEvent>(e, [](State& s, const EngineTouchEvent& r) { s.ontouchup(r); });
}
void States::touchmove(const Dynamic& e) {
    forward<EngineTouchEvent>(e, [](State& s, const EngineTouchEvent& r) { s.ontouchmove(r); });
}

void States::gamepadaxis(const Dynamic& e) {
    forward<EngineGamepadEvent>(e, [](State& s, const EngineGamepadEvent& r) { s.ongamepadaxis(r); });
}
void States::gamepadup(const Dynamic& e) {
    forward<EngineGamepadEvent>(e, [](State& s, const EngineGamepadEvent& r) { s.ongamepadup(r); });
}
void States::gamepaddown(const Dynamic& e) {
    forward<EngineGamepadEvent>(e, [](State& s, const EngineGamepadEvent& r) { s.ongamepaddown(r); });
}
void States::gamepaddevice(const Dynamic& e) {
    forward<EngineGamepadEvent>(e, [](State& s, const EngineGamepadEvent& r) { s.ongamepaddevice(r); });
}

void States::windowmoved(const Dynamic& e) {
    // Window payloads go to the states as they came, without the record check in `forward`, so a
    // payload of another type still reaches them.
    each_active([&](State& s) { s.onwindowmoved(e); });
}
void States::windowresized(const Dynamic& e) {
    each_active([&](State& s) { s.onwindowresized(e); });
}
void States::windowsized(const Dynamic& e) {
    each_active([&](State& s) { s.onwindowsized(e); });
}
void States::windowminimized(const Dynamic& e) {
    each_active([&](State& s) { s.onwindowminimized(e); });
}
void States::windowrestored(const Dynamic& e) {
    each_active([&](State& s) { s.onwindowrestored(e); });
}

}  // namespace zoro
