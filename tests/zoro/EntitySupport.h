/*
 * Turns hook calls into strings that a test can compare in order. Each overridden hook goes
 * through a note method, which appends to the fixture's log and then runs an optional callback, so
 * a test can also change the scene in the middle of a walk. SetUp publishes the scene and installs
 * the hand-set clock before make and attach build objects that point at that log. The test then
 * drives the scene or calls pass, and reads the entries with take, which empties the log for the
 * next step.
 */
#pragma once
// Entities and components that write their hooks into a shared log, and a
// scene fixture that drives them without an engine core.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "kiln/Core.h"
#include "kiln/Kiln.h"
#include "kiln/KilnHarness.h"
#include "kiln/Timer.h"
#include "prism/Transform.h"
#include "zoro/Component.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Zoro.h"

namespace entitytest {

using base::Dynamic;
using Log = std::vector<std::string>;

struct RecEntity;
// Runs when the entity's hook of that name runs (after it is logged).
using Action = std::function<void(RecEntity&)>;

struct RecEntity : zoro::Entity {
    Log* log;
    std::string tag;
    // Keyed by the exact text given to note, so a named input needs its name in the key, as in
    // "inputdown jump".
    std::map<std::string, Action> actions;

    // The base is built before log and tag are set, but virtual calls made during that time stay
    // in the base, so note cannot run too early.
    RecEntity(Log& l, std::string t, Dynamic options) : zoro::Entity(std::move(options)), log(&l), tag(std::move(t)) {}

    // Logging comes first so that entries caused by the action follow the hook that triggered it.
    void note(const std::string& hook) {
        log->push_back(tag + "." + hook);
        auto it = actions.find(hook);
        if (it != actions.end()) {
            const Action a = it->second;  // the action may replace itself
            a(*this);
        }
    }
    void init() override { note("init"); }
    void update(double) override { note("update"); }
    void onfixedupdate(double) override { note("fixed"); }
    void onreset() override { note("reset"); }
    void ondestroy() override { note("destroy"); }
    void onkeydown(const zoro::EngineKeyEvent&) override { note("keydown"); }
    void onkeyup(const zoro::EngineKeyEvent&) override { note("keyup"); }
    void ontextinput(const zoro::EngineTextEvent&) override { note("textinput"); }
    void oninputdown(const std::string& name, const zoro::NamedInputEvent&) override { note("inputdown " + name); }
    void oninputup(const std::string& name, const zoro::NamedInputEvent&) override { note("inputup " + name); }
    void onmousedown(const zoro::EngineMouseEvent&) override { note("mousedown"); }
    void onmouseup(const zoro::EngineMouseEvent&) override { note("mouseup"); }
    void onmousemove(const zoro::EngineMouseEvent&) override { note("mousemove"); }
    void onmousewheel(const zoro::EngineMouseEvent&) override { note("mousewheel"); }
    void ontouchdown(const zoro::EngineTouchEvent&) override { note("touchdown"); }
    void ontouchup(const zoro::EngineTouchEvent&) override { note("touchup"); }
    void ontouchmove(const zoro::EngineTouchEvent&) override { note("touchmove"); }
    void ongamepadaxis(const zoro::EngineGamepadEvent&) override { note("gamepadaxis"); }
    void ongamepaddown(const zoro::EngineGamepadEvent&) override { note("gamepaddown"); }
    void ongamepadup(const zoro::EngineGamepadEvent&) override { note("gamepadup"); }
    void ongamepaddevice(const zoro::EngineGamepadEvent&) override { note("gamepaddevice"); }
    void onwindowmoved(const Dynamic&) override { note("windowmoved"); }
    void onwindowresized(const Dynamic&) override { note("windowresized"); }
    void onwindowsized(const Dynamic&) override { note("windowsized"); }
    void onwindowminimized(const Dynamic&) override { note("windowminimized"); }
    void onwindowrestored(const Dynamic&) override { note("windowrestored"); }
};

struct RecComponent : zoro::Component {
    Log* log;
    std::string tag;  // "<entity>/<name>", fixed when added
    // One callback serves all hooks, so it must check the hook name it is given.
    std::function<void(RecComponent&, const std::string&)> action;

    RecComponent(Log& l, const std::string& name) : zoro::Component(Dynamic::map({{"name", name}})), log(&l) {}

    // The entity is looked up at each call, so the entry shows the attachment at that moment:
    // "e/c.update" while attached, "-/c.update" when detached.
    void note(const std::string& hook) {
        const auto e = get_entity();
        log->push_back((e ? e->get_name() : std::string("-")) + "/" + name + "." + hook);
        if (action) {
            // Runs a copy because the callback may assign a new action, which would destroy the
            // function being executed.
            const auto a = action;
            a(*this, hook);
        }
    }
    void init() override { note("init"); }
    void update(double) override { note("update"); }
    void onadded() override { note("onadded"); }
    void onremoved() override { note("onremoved"); }
    void onfixedupdate(double) override { note("fixed"); }
    void onreset() override { note("reset"); }
    void ondestroy() override { note("destroy"); }
    // Logs once per component written, so set_xy on the position gives two "pos" entries.
    void entity_pos_change(const std::shared_ptr<prism::Vector>&) override { note("pos"); }
    void entity_scale_change(const std::shared_ptr<prism::Vector>&) override { note("scale"); }
    void entity_rotation_change(const std::shared_ptr<prism::Quaternion>&) override { note("rotation"); }
    void entity_origin_change(const std::shared_ptr<prism::Vector>&) override { note("origin"); }
    void entity_parent_change(const std::shared_ptr<prism::Transform>&) override { note("parent"); }
};

// A scene without an engine core: the test drives init, update and the
// repeated events itself. `Zoro::scene` is this scene during the test.
struct SceneFixture : ::testing::Test {
    // Declared before the scene so that it is destroyed after it; entities and components keep a
    // raw pointer to it.
    Log log;
    std::shared_ptr<zoro::Scene> scene = zoro::Scene::create("test scene");

    // The platform clock that fixed-rate timers run on, set by the test.
    std::shared_ptr<double> clock = std::make_shared<double>(0);
    std::shared_ptr<kiln::Kiln> platform;

    void SetUp() override {
        kilntest::reset_platform_state();
        platform = std::make_shared<kiln::Kiln>();
        // The lambda shares ownership of the clock value, so it stays valid even if it outlives
        // the fixture.
        kiln::Kiln::core->kiln_timestamp = [c = clock] { return *c; };
        zoro::Zoro::scene = scene;
    }
    void TearDown() override {
        zoro::Zoro::scene.reset();
        kilntest::reset_platform_state();
    }
    // One pass of the platform's timers at time t.
    void pass(double t) {
        *clock = t;
        // The clock is set first because the timers take their time from it; t is an absolute
        // time, not a step.
        kiln::api::Timer::update();
    }

    // An entity named `tag` in this scene (or per the extra options).
    std::shared_ptr<RecEntity> make(const std::string& tag, Dynamic extra = Dynamic::map()) {
        Dynamic options = extra.is_map() ? extra : Dynamic::map();
        // Overrides any name in the extra options, so entity entries (by tag) and component
        // entries (by entity name) agree.
        options.set("name", tag);
        // Presence of a key counts, not its value: even a false "no_scene" stops the scene from
        // being filled in.
        if (!options.has("scene") && !options.has("parent") && !options.has("no_scene"))
            options.set("scene", Dynamic(scene));
        return zoro::Entity::create<RecEntity>(log, tag, options);
    }
    std::shared_ptr<RecComponent> attach(const std::shared_ptr<zoro::Entity>& e, const std::string& name) {
        auto c = std::make_shared<RecComponent>(log, name);
        // Adding logs at once, "onadded" and on a live entity also "init" and "reset", so call
        // take before the part to be measured.
        e->add(c);
        return c;
    }
    // The log since the last call.
    Log take() {
        Log out;
        // Swapping keeps the log object in place, so the pointers to it stay valid; a second take
        // right away returns an empty log.
        out.swap(log);
        return out;
    }
};

}  // namespace entitytest
