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
#include "zoro/InputHooks.h"

namespace zoro {

class States;

class State : public base::Object, public InputHooks {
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
    void enable(const base::Dynamic& enable_with = {});
    void disable(const base::Dynamic& disable_with = {});
    // The machine's `kill` of this state.
    void destroy();
    // Runs init once (sets `inited` first).
    void _init();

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
};

}  // namespace zoro
