#pragma once
// The base class of physics engines stepped by the physics system. Every hook
// is empty; a derived engine overrides what it needs. From construction on,
// the engine's `render` runs on each render event of the core (whether or not
// `draw` is set), until the engine goes away.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "prism/Vector.h"
#include "zoro_support/Emitter.h"

namespace zoro {

class PhysicsEngine : public base::Object {
    BASE_REFLECTED(PhysicsEngine)
public:
    // `data` is the construction record `Physics::add_engine` passes on; the
    // base class reads nothing from it.
    explicit PhysicsEngine(const base::Dynamic& data = {});
    ~PhysicsEngine() override;
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    std::string name = "engine";

    virtual void init() {}
    // The render event's handler: calls render.
    void _render(const base::Dynamic& event);
    virtual void process() {}
    virtual void update() {}
    virtual void render() {}
    bool get_paused() const { return paused_; }
    bool set_paused(const base::Dynamic& paused);
    bool get_draw() const { return draw_; }
    bool set_draw(bool draw);
    std::shared_ptr<prism::Vector> get_gravity() const { return gravity_; }
    // Stores the vector itself, not a copy.
    std::shared_ptr<prism::Vector> set_gravity(std::shared_ptr<prism::Vector> gravity);
    virtual void destroy() {}

private:
    bool paused_ = false;
    bool draw_ = true;
    std::shared_ptr<prism::Vector> gravity_;
    // The render binding; `alive_` turns it off the moment the engine goes,
    // even inside an emit that is still walking its handlers.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    EventHandler render_handler_;
};

}  // namespace zoro
