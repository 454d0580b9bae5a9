#pragma once
// The base class of a state of a `zoro::States` machine. Every hook is empty;
// a state overrides the ones it needs. The machine calls them as follows:
// `init` once (when added to a running engine, or at the engine's init event),
// `onenter`/`onleave` around `set`, `onenabled`/`ondisabled` around
// `enable`/`disable`, `onadded`/`onremoved`/`ondestroy` around registration,
// and, while the state is active, `update`, the render phases and every input
// and window event, with the engine's own event records.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "zoro/EngineEvents.h"

namespace zoro {

class States;

class State : public base::Object {
    BASE_REFLECTED(State)
public:
    // The record's `name` (none gives the empty name); the id is new.
    explicit State(const base::Dynamic& options = {});
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::string name;
    std::string id;
    std::weak_ptr<States> machine;  // set by `add`, never cleared; not owned
    bool active = false;            // listed in the machine's active list
    bool enabled = false;           // made active by `enable`
    bool entered = false;           // made active by `enter` (`set`), until `leave`
    bool inited = false;            // `init` has run

    // Ask the machine; nothing happens outside one.
    virtual void enable(const base::Dynamic& enable_with = {});
    virtual void disable(const base::Dynamic& disable_with = {});
    // The machine's `kill` of this state.
    virtual void destroy();
    // Runs init once (sets `inited` first).
    virtual void _init();

    virtual void init() {}
    virtual void update(double /*dt*/) {}
    virtual void onfixedupdate() {}
    virtual void onleave(const base::Dynamic& /*data*/) {}
    virtual void onenter(const base::Dynamic& /*data*/) {}
    virtual void onenabled(const base::Dynamic& /*data*/) {}
    virtual void ondisabled(const base::Dynamic& /*data*/) {}
    virtual void onadded() {}
    virtual void onremoved() {}
    virtual void onrender() {}
    virtual void onprerender() {}
    virtual void onpostrender() {}
    virtual void onreset() {}
    virtual void ondestroy() {}
    virtual void onkeyup(const EngineKeyEvent& /*event*/) {}
    virtual void onkeydown(const EngineKeyEvent& /*event*/) {}
    virtual void ontextinput(const EngineTextEvent& /*event*/) {}
    virtual void oninputdown(const std::string& /*name*/, const NamedInputEvent& /*event*/) {}
    virtual void oninputup(const std::string& /*name*/, const NamedInputEvent& /*event*/) {}
    virtual void onmousedown(const EngineMouseEvent& /*event*/) {}
    virtual void onmouseup(const EngineMouseEvent& /*event*/) {}
    virtual void onmousemove(const EngineMouseEvent& /*event*/) {}
    virtual void onmousewheel(const EngineMouseEvent& /*event*/) {}
    virtual void ontouchdown(const EngineTouchEvent& /*event*/) {}
    virtual void ontouchup(const EngineTouchEvent& /*event*/) {}
    virtual void ontouchmove(const EngineTouchEvent& /*event*/) {}
    virtual void ongamepadup(const EngineGamepadEvent& /*event*/) {}
    virtual void ongamepaddown(const EngineGamepadEvent& /*event*/) {}
    virtual void ongamepadaxis(const EngineGamepadEvent& /*event*/) {}
    virtual void ongamepaddevice(const EngineGamepadEvent& /*event*/) {}
    // Each gets the platform's window event record.
    virtual void onwindowmoved(const base::Dynamic& /*event*/) {}
    virtual void onwindowresized(const base::Dynamic& /*event*/) {}
    virtual void onwindowsized(const base::Dynamic& /*event*/) {}
    virtual void onwindowminimized(const base::Dynamic& /*event*/) {}
    virtual void onwindowrestored(const base::Dynamic& /*event*/) {}
};

}  // namespace zoro
