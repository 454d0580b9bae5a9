#pragma once
// The base class of the game object handed to the engine core. The core
// calls these hooks in a fixed pattern; every one is empty here (`config`
// hands its record back), so a game overrides only what it needs.

#include <string>

#include "base/Dynamic.h"
#include "zoro/EngineEvents.h"
#include "zoro/InputHooks.h"
#include "zoro_support/Emitter.h"

namespace zoro {

class Core;

class Game : public Emitter, public InputHooks {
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
    // Set by a game whose `onevent` reads input records (system event 6);
    // without it the platform builds none for the game to pass over.
    bool reads_input_records = false;
    virtual void ondestroy() {}
    virtual void onprerender() {}
    virtual void onrender() {}
    virtual void onpostrender() {}
};

}  // namespace zoro
