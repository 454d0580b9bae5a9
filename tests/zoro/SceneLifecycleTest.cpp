// The hook sequences of entities, components and scenes, scenario by
// scenario: every scenario builds a small scene, drives it and compares the
// complete log of hooks.

#include <gtest/gtest.h>

#include "EntitySupport.h"
#include "zoro/EngineEvents.h"

namespace {

using namespace entitytest;

// One row of the table. run gets a fixture of its own and must leave in the fixture's log just
// what it wants compared, because the whole log is matched against expected. Scenarios that care
// about a later phase call take() first to drop the bring-up hooks.
struct Scenario {
    const char* name;
    std::function<void(SceneFixture&)> run;
    Log expected;
};

// Makes a new event for each emit, so nothing one emit leaves on its event can reach the next.
std::shared_ptr<zoro::EngineMouseEvent> mouse() { return std::make_shared<zoro::EngineMouseEvent>(); }

class SceneLifecycle : public SceneFixture {
public:
    // The test base class declares this pure virtual; the empty body lets the loop below create a
    // fixture by hand for each scenario.
    void TestBody() override {}
};

const Scenario scenarios[] = {
    {"built before the scene's init, with a component and a child",
     [](SceneFixture& f) {
         auto a = f.make("a");
         // Attaching fires onadded at once, so it is logged ahead of every init. In each later
         // phase a's own hook comes first, then its component c, then its child b.
         f.attach(a, "c");
         f.make("b", Dynamic::map({{"parent", Dynamic(a)}}));
         f.scene->init();
         f.scene->update(0.1);
     },
     {"a/c.onadded", "a.init", "a/c.init", "b.init", "a.reset", "a/c.reset", "b.reset", "a.update", "a/c.update",
      "b.update"}},

    {"built after the scene's init: brought up by the next update, not by construction",
     [](SceneFixture& f) {
         f.scene->init();
         auto a = f.make("a");
         // The marker splits construction from bringing up: nothing may be logged before it. The
         // second update then adds a single a.update, which shows that init and reset are not
         // repeated.
         f.log.push_back("built");
         f.scene->update(0.1);
         f.scene->update(0.1);
     },
     {"built", "a.init", "a.reset", "a.update", "a.update"}},

    {"added by an init hook during the scene's init: a further pass, before the resets",
     [](SceneFixture& f) {
         auto a = f.make("a");
         // b joins while the init is already walking the members. Its init still has to come
         // before a.reset, so no entity is reset while another waits for its init.
         a->actions["init"] = [&f](RecEntity&) { f.make("b"); };
         f.scene->init();
     },
     {"a.init", "b.init", "a.reset", "b.reset"}},

    {"an addition and a removal in one init pass do not hide the new entity",
     [](SceneFixture& f) {
         auto a = f.make("a");
         auto z = f.make("z");
         // One entity in and one out leaves the count at two, so comparing the count before and
         // after the pass would miss b. z leaves before its turn and therefore logs nothing at
         // all.
         a->actions["init"] = [&f, z](RecEntity&) {
             f.make("b");
             f.scene->remove(z);
         };
         f.scene->init();
     },
     {"a.init", "b.init", "a.reset", "b.reset"}},

    {"added by a reset hook: reset by the running emit, initialised at the next update",
     [](SceneFixture& f) {
         auto a = f.make("a");
         // b joins while the reset is being emitted and is reached by it, so b.reset precedes
         // b.init. The next update runs only the missing init and does not reset b again.
         a->actions["reset"] = [&f](RecEntity& self) {
             self.actions.erase("reset");
             f.make("b");
         };
         f.scene->init();
         f.scene->update(0.1);
     },
     {"a.init", "a.reset", "b.reset", "b.init", "a.update", "b.update"}},

    {"added by an update hook: brought up and updated in the next frame",
     [](SceneFixture& f) {
         auto a = f.make("a");
         f.scene->init();
         // Set after the init, so it fires in the first frame only. b misses that frame's walk;
         // the second frame brings it up before any update, giving b.init, b.reset, a.update,
         // b.update.
         a->actions["update"] = [&f](RecEntity& self) {
             self.actions.erase("update");
             f.make("b");
         };
         f.scene->update(0.1);
         f.scene->update(0.1);
     },
     {"a.init", "a.reset", "a.update", "b.init", "b.reset", "a.update", "b.update"}},

    {"a child attached after its parent's init stays off until brought up by hand",
     [](SceneFixture& f) {
         auto a = f.make("a");
         f.scene->init();
         // b hangs under a parent that is already initialised, and the next update logs a.update
         // alone. The parent passes updates on to b only after b has been through _init and
         // _reset, in that order.
         auto b = f.make("b", Dynamic::map({{"parent", Dynamic(a)}}));
         f.scene->update(0.1);
         b->_init();
         b->_reset();
         f.scene->update(0.1);
     },
     {"a.init", "a.reset", "a.update", "b.init", "b.reset", "a.update", "b.update"}},

    {"removed, then added again: initialised and reset a second time, components too",
     [](SceneFixture& f) {
         auto a = f.make("a");
         f.attach(a, "c");
         f.scene->init();
         f.scene->remove(a);
         // The scene is empty here, so this update logs nothing and the marker follows the first
         // resets directly. The component stays attached throughout, which is why onadded appears
         // only once.
         f.scene->update(0.1);
         f.log.push_back("re-added");
         f.scene->add(a);
         f.scene->update(0.1);
     },
     {"a/c.onadded", "a.init", "a/c.init", "a.reset", "a/c.reset", "re-added", "a.init", "a/c.init", "a.reset",
      "a/c.reset", "a.update", "a/c.update"}},

    {"queued, removed and added again before the update: brought up once",
     [](SceneFixture& f) {
         f.scene->init();
         auto a = f.make("a");
         // Leaving and rejoining must not leave two pending entries for a, or init and reset would
         // show up twice in the log.
         f.scene->remove(a);
         f.scene->add(a);
         f.scene->add(a);  // already a member: nothing more
         f.scene->update(0.1);
     },
     {"a.init", "a.reset", "a.update"}},

    {"queued, then destroyed or taken out before the update: never brought up",
     [](SceneFixture& f) {
         f.scene->init();
         auto a = f.make("a");
         auto b = f.make("b");
         // destroy logs its hook at once, while the removal of b is silent. The update then has
         // nothing left to bring up, so a.destroy is the whole log.
         a->destroy();
         f.scene->remove(b);
         f.scene->update(0.1);
     },
     {"a.destroy"}},

    {"queued, then initialised by hand: not initialised again",
     [](SceneFixture& f) {
         f.scene->init();
         auto a = f.make("a");
         // Only the init is done by hand. The update must notice that and still supply the reset
         // before the first a.update.
         a->_init();
         f.scene->update(0.1);
     },
     {"a.init", "a.reset", "a.update"}},

    {"destroyed by another member during a relayed mouse event",
     [](SceneFixture& f) {
         auto a = f.make("a");
         auto b = f.make("b");
         f.attach(b, "c");
         auto d = f.make("d");
         for (const auto& e : {a, b, d}) e->_listen(zoro::EngineEvent::mousedown, {}, true);
         // a hears the event first and destroys b before b's turn, so b.mousedown must never
         // appear. d destroys itself inside its own handler, after its hook is logged. The second
         // event then finds a alone.
         a->actions["mousedown"] = [b](RecEntity&) { b->destroy(); };
         d->actions["mousedown"] = [](RecEntity& self) { self.destroy(); };
         f.scene->init();
         f.take();
         f.scene->emit(zoro::EngineEvent::mousedown, Dynamic(mouse()));
         f.log.push_back("second event");
         f.scene->emit(zoro::EngineEvent::mousedown, Dynamic(mouse()));
         f.log.push_back(std::to_string(f.scene->get_length()) + " left");
     },
     {"a.mousedown", "b/c.onremoved", "b/c.destroy", "b.destroy", "d.mousedown", "d.destroy", "second event",
      "a.mousedown", "1 left"}},

    {"destroy runs each cascade step once, children first, in the fixed order",
     [](SceneFixture& f) {
         auto a = f.make("a");
         f.attach(a, "c1");
         f.attach(a, "c2");
         f.make("b", Dynamic::map({{"parent", Dynamic(a)}}));
         f.scene->init();
         f.take();
         a->destroy();
         // The second call must add nothing. The one cascade goes child b, then c1 and c2, each
         // with onremoved before destroy, and a's own hook last.
         a->destroy();
     },
     {"b.destroy", "a/c1.onremoved", "a/c1.destroy", "a/c2.onremoved", "a/c2.destroy", "a.destroy"}},

    {"destroying the scene destroys every member, also those removed or destroyed by others during the walk",
     [](SceneFixture& f) {
         // A listener bound before the members takes c out of the emit (its
         // bindings are dropped and made again, after d's); a destroys b.
         auto c_slot = std::make_shared<std::shared_ptr<RecEntity>>();
         // c does not exist yet when this is bound, so the handler reads it through a shared slot
         // that is filled further down.
         f.scene->on(zoro::EngineEvent::destroy, zoro::EventHandler([&f, c_slot](const Dynamic&) {
                         f.scene->remove(*c_slot);
                         f.scene->add(*c_slot);
                     }));
         auto a = f.make("a");
         auto b = f.make("b");
         auto c = f.make("c");
         auto d = f.make("d");
         *c_slot = c;
         // b is destroyed from inside a's hook, ahead of its own turn, and must not be destroyed
         // again when the walk gets there. c, bound again last, follows d.
         a->actions["destroy"] = [b](RecEntity&) { b->destroy(); };
         f.scene->init();
         f.take();
         f.scene->destroy();
         // Repeating the call must log nothing more.
         f.scene->destroy();
         f.log.push_back(std::to_string(f.scene->get_length()) + " left");
     },
     {"a.destroy", "b.destroy", "d.destroy", "c.destroy", "0 left"}},

    {"set_parent across scenes: the child leaves its scene and is driven by its new parent only",
     [](SceneFixture& f) {
         auto other = zoro::Scene::create("other");
         auto p = f.make("p", Dynamic::map({{"scene", Dynamic(other)}}));
         auto a = f.make("a");
         // This ties a to the first scene's mouse events. After set_parent the emit on that scene
         // must no longer reach it, so a.mousedown is absent from the expected log.
         a->_listen(zoro::EngineEvent::mousedown, {}, true);
         f.scene->init();
         other->init();
         a->set_parent(p);
         f.log.push_back(std::to_string(f.scene->get_length()) + " in the first scene");
         f.scene->update(0.1);
         f.scene->emit(zoro::EngineEvent::mousedown, Dynamic(mouse()));
         // p passes the update on to a, which was already brought up in its first scene and so
         // gets no second init or reset.
         other->update(0.1);
     },
     {"a.init", "a.reset", "p.init", "p.reset", "0 in the first scene", "p.update", "a.update"}},

    {"an inactive parent stops its subtree; an inactive child only its own",
     [](SceneFixture& f) {
         auto a = f.make("a");
         auto b = f.make("b", Dynamic::map({{"parent", Dynamic(a)}}));
         f.make("c", Dynamic::map({{"parent", Dynamic(b)}}));
         f.scene->init();
         f.take();
         // With b off, the first update logs a.update only: c is active but sits below b. In the
         // second, a is off and b is on again, yet nothing is logged.
         b->set_active(false);
         f.scene->update(0.1);
         b->set_active(true);
         a->set_active(false);
         f.scene->update(0.1);
     },
     {"a.update"}},

    {"each update walks the members as they stand when it starts, in name order",
     [](SceneFixture& f) {
         auto a = f.make("a");
         auto b = f.make("b");
         auto c = f.make("c");
         f.scene->init();
         f.take();
         // Taken out during a walk: still walked in it, not in the next.
         a->actions["update"] = [&f, c](RecEntity& self) {
             self.actions.erase("update");
             f.scene->remove(c);
         };
         f.scene->update(0.1);
         f.log.push_back("next frame");
         f.scene->update(0.1);
         // The new name moves b to the front of the next walk: b, a, d. d is brought up before any
         // of them is updated.
         b->set_name("0");  // now ahead of a
         f.make("d");
         f.log.push_back("renamed and added");
         f.scene->update(0.1);
         f.scene->remove(a);
         f.log.push_back("a out");
         f.scene->update(0.1);
     },
     {"a.update", "b.update", "c.update", "next frame", "a.update", "b.update", "renamed and added", "d.init",
      "d.reset", "b.update", "a.update", "d.update", "a out", "b.update", "d.update"}},
};

// All scenarios share one test. A mismatch does not stop the loop, and the trace names the
// scenario that failed.
TEST(SceneLifecycleScenarios, EachScenarioRunsTheExactHookSequence) {
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        SceneLifecycle f;
        // The framework runs SetUp and TearDown only for fixtures it creates itself, so both are
        // called by hand around each run.
        f.SetUp();
        s.run(f);
        EXPECT_EQ(f.log, s.expected);
        f.TearDown();
    }
}

}  // namespace
