#pragma once
// A headless desk for the mouse protocol's tests: an engine core with a
// screen (whose cursor the router reads), a scene published as the default
// one, the router reset around each test, and a log of the named events that
// the test's entities receive.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Numbers.h"
#include "game/MouseEventHandler.h"
#include "game/components/MouseEvents.h"
#include "prism/Vector.h"
#include "zoro/Core.h"
#include "zoro/EngineEvents.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Game.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Zoro.h"

namespace desktest {

using base::Dynamic;
using Log = std::vector<std::string>;

// The short form of a payload in the log: an entity by name, a package as
// "from>to", anything else by its kind.
inline std::string describe(const Dynamic& d) {
    if (d.is_nothing()) return "null";
    if (auto p = game::DragDropPackage::of(d))
        return (p->from ? p->from->get_name() : "null") + ">" + (p->to ? p->to->get_name() : "null");
    if (auto e = d.as<zoro::Entity>()) return e->get_name();
    if (auto v = d.as<prism::Vector>()) return "(" + Dynamic(v->x).to_string() + "," + Dynamic(v->y).to_string() + ")";
    if (d.as<zoro::EngineMouseEvent>()) return "event";
    return d.to_string();
}

struct DeskFixture : ::testing::Test {
    std::shared_ptr<zoro::Core> core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    std::shared_ptr<zoro::Scene> scene;
    Log log;

    void SetUp() override {
        core->screen = std::make_shared<zoro::Screen>(core.get(), 480, 270);
        scene = zoro::Scene::create("desk");
        zoro::Zoro::scene = scene;
        game::MouseEventHandler::Reset();
        moveTo(-1000, -1000);
    }
    void TearDown() override {
        game::MouseEventHandler::Reset();
        scene->destroy();
        zoro::Zoro::scene.reset();
    }

    // An entity of the default scene.
    std::shared_ptr<zoro::Entity> entity(const std::string& name) {
        return zoro::Entity::create(Dynamic::map({{"name", name}, {"scene", Dynamic(scene)}}));
    }

    // Logs "<entity> <event> <payload>" for each named event fired on it.
    void record(const std::shared_ptr<zoro::Entity>& e, const std::vector<std::string>& names) {
        for (const auto& name : names) {
            const std::string who = e->get_name();
            e->events->listen(
                name, [this, who, name](const Dynamic& d) { log.push_back(who + " " + name + " " + describe(d)); });
        }
    }
    void recordMouse(const std::shared_ptr<zoro::Entity>& e) {
        record(e, {"mouse.on_enter", "mouse.on_exit", "mouse.on_press", "mouse.on_drag", "mouse.on_release",
                   "mouse.on_drop"});
    }
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }

    // ---- the mouse ----
    void moveTo(double x, double y) { core->screen->cursor->set_internal(std::make_shared<prism::Vector>(x, y)); }
    void frame() { game::MouseEventHandler::OnUpdate(1.0 / 60); }
    std::shared_ptr<zoro::EngineMouseEvent> button(int which) {
        auto e = std::make_shared<zoro::EngineMouseEvent>();
        e->button = which;
        e->pos = std::make_shared<prism::Vector>(*core->screen->cursor->get_pos());
        e->x = base::to_int(e->pos->x);
        e->y = base::to_int(e->pos->y);
        return e;
    }
    void press(int which = 1) { game::MouseEventHandler::OnMouseDown(*button(which)); }
    void release(int which = 1) { game::MouseEventHandler::OnMouseUp(*button(which)); }
    // Moves, then lets a frame see it.
    void hover(double x, double y) {
        moveTo(x, y);
        frame();
    }
};

}  // namespace desktest
