#pragma once
// The base class of the game object handed to the engine core. The core
// calls these hooks in a fixed pattern; every one is empty here (`config`
// hands its record back), so a game overrides only what it needs.

#include <string>

#include "base/Dynamic.h"
#include "zoro/EngineEvents.h"
#include "zoro/Emitter.h"

namespace zoro {

class Core;

class Game : public Emitter {
    BASE_REFLECTED(Game)
public:
    Game() = default;

    Core* app = nullptr;  // the core; set by the core's constructor; not owned

    // The platform's application config, before the window exists; returns the config to use.
    virtual base::Dynamic config(base::Dynamic config) { return config; }
    // After the start-up parcel has loaded.
    virtual void ready() {}
    virtual void update(double /*dt*/) {}
    virtual void onevent(const base::Dynamic& /*event*/) {}
    virtual void ondestroy() {}
    virtual void onprerender() {}
    virtual void onrender() {}
    virtual void onpostrender() {}
    virtual void oninputdown(const std::string& /*name*/, const NamedInputEvent& /*event*/) {}
    virtual void oninputup(const std::string& /*name*/, const NamedInputEvent& /*event*/) {}
    virtual void onmousedown(const EngineMouseEvent& /*event*/) {}
    virtual void onmouseup(const EngineMouseEvent& /*event*/) {}
    virtual void onmousewheel(const EngineMouseEvent& /*event*/) {}
    virtual void onmousemove(const EngineMouseEvent& /*event*/) {}
    virtual void onkeydown(const EngineKeyEvent& /*event*/) {}
    virtual void onkeyup(const EngineKeyEvent& /*event*/) {}
    virtual void ontextinput(const EngineTextEvent& /*event*/) {}
    virtual void ontouchdown(const EngineTouchEvent& /*event*/) {}
    virtual void ontouchup(const EngineTouchEvent& /*event*/) {}
    virtual void ontouchmove(const EngineTouchEvent& /*event*/) {}
    virtual void ongamepadaxis(const EngineGamepadEvent& /*event*/) {}
    virtual void ongamepaddown(const EngineGamepadEvent& /*event*/) {}
    virtual void ongamepadup(const EngineGamepadEvent& /*event*/) {}
    // The only receiver of controller device events.
    virtual void ongamepaddevice(const EngineGamepadEvent& /*event*/) {}
    // Each gets the platform's window event record.
    virtual void onwindowmoved(const base::Dynamic& /*event*/) {}
    virtual void onwindowresized(const base::Dynamic& /*event*/) {}
    virtual void onwindowsized(const base::Dynamic& /*event*/) {}
    virtual void onwindowminimized(const base::Dynamic& /*event*/) {}
    virtual void onwindowrestored(const base::Dynamic& /*event*/) {}
};

}  // namespace zoro
