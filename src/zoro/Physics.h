#pragma once
// The physics system: a list of physics engines, stepped at a fixed rate by a
// repeating engine timer (`fixed_update` -> every engine's `update`), once a
// frame (`process`) and on request (`render`). The engine ships only the base
// class of engines; the fixed step runs from the core's ready step to
// shutdown all the same.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "zoro/PhysicsEngine.h"

namespace kiln::api {
class Timer;
}

namespace zoro {

class Core;

class Physics : public base::Object {
    BASE_REFLECTED(Physics)
public:
    static inline const std::string tag_physics = "physics";  // the fixed step's profiler section

    explicit Physics(Core* core);
    // Stops the fixed step: its timer calls into this object.
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Core* core = nullptr;  // not owned
    std::vector<std::shared_ptr<PhysicsEngine>> engines;
    double step_rate = 1.0 / 60.0;            // seconds between fixed steps; 0 for none
    double step_delta = 1.0 / 60.0;           // follows step_rate
    std::shared_ptr<kiln::api::Timer> timer;  // the fixed step's, on `Zoro::timer`

    // Starts with an empty engine list.
    virtual void init();
    // Restarts the fixed step at `step_rate` (none for 0, or without an engine timer).
    virtual void reset();
    void fixed_update();
    void update();
    virtual void process();
    void render();
    // Stops the fixed step and destroys every engine (once); the list stays.
    virtual void destroy();
    double set_step_rate(double rate);

    // Constructs E with `data`, initialises it and appends it.
    template <class E, class = std::enable_if_t<std::is_base_of_v<PhysicsEngine, E>>>
    std::shared_ptr<E> add_engine(const base::Dynamic& data = {}) {
        require_init();
        std::shared_ptr<E> engine = std::make_shared<E>(data);
        engine->init();
        engines.push_back(engine);
        wake_for_steps();
        return engine;
    }

private:
    void require_init() const;
    void stop_timer();
    // The fixed step of an empty list steps nothing: its timer need not wake
    // the loop between frames, and fires with the next frame's pass instead.
    // Asked again each frame, for engines put into the list directly.
    void wake_for_steps();

    bool inited_ = false;
    bool engines_destroyed_ = false;
};

}  // namespace zoro
