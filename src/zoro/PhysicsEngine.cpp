/*
 * Ties an engine's lifetime to the core's render event: the constructor registers a handler that
 * ends in the virtual render, and the destructor silences and removes it. The paused and draw
 * flags are only stored here, so a derived engine has to consult them itself.
 */
#include "zoro/PhysicsEngine.h"

#include "zoro/Zoro.h"

namespace zoro {

using base::Dynamic;

namespace {
// Turns a dynamic value into a flag: nothing, false, 0 and the empty string give false, the rest
// true. The string "false" is therefore true, as it is not empty.
bool truth(const Dynamic& v) {
    if (v.is_nothing()) return false;
    if (v.is_bool()) return v.as_bool();
    if (v.is_number()) return v.as_float() != 0;
    if (v.is_string()) return !v.as_string().empty();
    return true;
}
}  // namespace

const base::Reflection& PhysicsEngine::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.PhysicsEngine", &base::Object::static_reflection());
        r.field("name", &PhysicsEngine::name)
            .custom(
                "paused",
                [](const base::Object& o) { return Dynamic(static_cast<const PhysicsEngine&>(o).get_paused()); },
                [](base::Object& o, const Dynamic& v) { static_cast<PhysicsEngine&>(o).set_paused(v); })
            .property("draw", &PhysicsEngine::get_draw, &PhysicsEngine::set_draw)
            .property("gravity", &PhysicsEngine::get_gravity, &PhysicsEngine::set_gravity);
        return r;
    }();
    return r;
}

PhysicsEngine::PhysicsEngine(const Dynamic& /*data*/) {
    // Through the non-virtual body: a derived setter does not run during construction anyway.
    gravity_ = std::make_shared<prism::Vector>(0, -9.8, 0);
    // The handler owns a share of the flag, so it can still read it after the engine is gone;
    // going through `this` would touch freed memory.
    std::shared_ptr<bool> alive = alive_;
    render_handler_ = EventHandler::keyed(this, 0, [this, alive](const Dynamic& event) {
        if (*alive) _render(event);
    });
    // The handler is kept as a member because the destructor passes the same one to Zoro::off.
    Zoro::on(EngineEvent::render, render_handler_);
}

PhysicsEngine::~PhysicsEngine() {
    *alive_ = false;
    Zoro::off(EngineEvent::render, render_handler_);
}

void PhysicsEngine::_render(const Dynamic& /*event*/) { render(); }

bool PhysicsEngine::set_paused(const Dynamic& paused) { return paused_ = truth(paused); }

bool PhysicsEngine::set_draw(bool draw) { return draw_ = draw; }

std::shared_ptr<prism::Vector> PhysicsEngine::set_gravity(std::shared_ptr<prism::Vector> gravity) {
    // A null pointer is accepted, and get_gravity then returns null.
    gravity_ = std::move(gravity);
    return gravity_;
}

}  // namespace zoro
