#pragma once
// The input and window hooks that the game object, states, entities and
// components share. They are empty here so that a subclass overrides only
// what it listens to; who calls them, and when, is each owner's business
// (the core calls the game's, a state machine its active states', an entity
// its own once it has subscribed, and nothing calls a component's).

#include <string>

#include "base/Dynamic.h"
#include "zoro/EngineEvents.h"

namespace zoro {

class InputHooks {
public:
    virtual ~InputHooks() = default;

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
    // Controller device events reach only the game object.
    virtual void ongamepaddevice(const EngineGamepadEvent& /*event*/) {}
    // Each gets the platform's window event record.
    virtual void onwindowmoved(const base::Dynamic& /*event*/) {}
    virtual void onwindowresized(const base::Dynamic& /*event*/) {}
    virtual void onwindowsized(const base::Dynamic& /*event*/) {}
    virtual void onwindowminimized(const base::Dynamic& /*event*/) {}
    virtual void onwindowrestored(const base::Dynamic& /*event*/) {}
};

}  // namespace zoro
