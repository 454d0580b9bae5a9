/*
 * Steps a list of engines from two sides: a timer drives fixed_update, which updates them between
 * two profiler marks, while process and render walk the same list when called. init opens the list
 * for add_engine, reset builds the timer from step_rate, and destroy stops it before the engines
 * are destroyed.
 */
#include "zoro/Physics.h"

#include <stdexcept>

#include "kiln/Timer.h"
#include "zoro/Debug.h"
#include "zoro/Timer.h"
#include "zoro/Zoro.h"

namespace zoro {

const base::Reflection& Physics::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Physics", &base::Object::static_reflection());
        r.field("step_rate", &Physics::step_rate)
            .field("step_delta", &Physics::step_delta)
            .custom("engine_count",
                    [](const base::Object& o) { return base::Dynamic(static_cast<const Physics&>(o).engines.size()); });
        return r;
    }();
    return r;
}

Physics::Physics(Core* c) : core(c) {}

Physics::~Physics() { stop_timer(); }

void Physics::init() {
    engines.clear();
    inited_ = true;
    // Lets a later destroy reach the engines of the new list.
    engines_destroyed_ = false;
}

void Physics::require_init() const {
    if (!inited_) throw std::runtime_error("Physics:: add_engine called before init");
}

void Physics::stop_timer() {
    if (!timer) return;
    timer->stop();
    timer.reset();
}

void Physics::reset() {
    stop_timer();
    if (step_rate == 0 || !Zoro::timer) return;
    timer = Zoro::timer->schedule(
        step_rate, [this] { fixed_update(); }, true);
    wake_for_steps();
}

void Physics::wake_for_steps() {
    if (timer) timer->wakes = !engines.empty();
}

void Physics::fixed_update() {
    // Held locally, so start and end reach the same object even if an engine's update replaces
    // Zoro::debug.
    const std::shared_ptr<Debug> debug = Zoro::debug;
    if (debug) debug->start(tag_physics);
    update();
    if (debug) debug->end(tag_physics);
}

// The walks read the length at every step: an engine's hook may add engines.
void Physics::update() {
    for (std::size_t i = 0; i < engines.size(); ++i) {
        // The copy keeps the engine alive through its hook, even when the hook grows the vector
        // and moves its elements.
        const std::shared_ptr<PhysicsEngine> e = engines[i];
        e->update();
    }
}

void Physics::process() {
    wake_for_steps();
    for (std::size_t i = 0; i < engines.size(); ++i) {
        const std::shared_ptr<PhysicsEngine> e = engines[i];
        e->process();
    }
}

void Physics::render() {
    for (std::size_t i = 0; i < engines.size(); ++i) {
        const std::shared_ptr<PhysicsEngine> e = engines[i];
        e->render();
    }
}

void Physics::destroy() {
    stop_timer();
    if (engines_destroyed_) return;
    // Set before the walk, so a destroy called from an engine's own hook returns without a second
    // round.
    engines_destroyed_ = true;
    for (std::size_t i = 0; i < engines.size(); ++i) {
        const std::shared_ptr<PhysicsEngine> e = engines[i];
        e->destroy();
    }
}

double Physics::set_step_rate(double rate) {
    // A rate of 0.02 sets both fields and restarts the timer at 0.02 seconds; 0 leaves no timer.
    // Writing step_rate directly has no effect until reset runs.
    step_rate = step_delta = rate;
    reset();
    return step_rate;
}

}  // namespace zoro
