// Entities: options and naming, components, transform notifications, input
// forwarding, fixed rate and destroy.

#include <gtest/gtest.h>

#include <regex>

#include "EntitySupport.h"
#include "kiln/common/Debug.h"
#include "prism/Matrix.h"
#include "prism/Quaternion.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/EngineEvents.h"
#include "zoro/Events.h"

namespace {

using namespace entitytest;
using zoro::Entity;
using zoro::EngineEvent::mousedown;

const std::regex base62_id("[0-9A-Za-z]{1,6}");

TEST(Ids, EmptyIdsDrawFreshBase62IdsAndGivenOnesAreKept) {
    const zoro::ID plain;
    EXPECT_EQ(plain.name, "");
    EXPECT_TRUE(std::regex_match(plain.id, base62_id)) << plain.id;
    const zoro::ID given("n", "given");
    EXPECT_EQ(given.id, "given");
    EXPECT_EQ(given.name, "n");

    zoro::Objects o("thing", "");
    EXPECT_TRUE(std::regex_match(o.get_id(), base62_id));
    EXPECT_EQ(o.get_field("name").as_string(), "thing");
    o.set_field("name", Dynamic("renamed"));  // by name, through the accessor
    EXPECT_EQ(o.get_name(), "renamed");

    // The transform is an id record too, named "transform".
    const prism::Transform t;
    EXPECT_EQ(t.name, "transform");
    EXPECT_TRUE(std::regex_match(t.id, base62_id));
}

using EntityOptions = SceneFixture;

TEST_F(EntityOptions, NamesAndScenesFollowTheOptions) {
    auto plain = Entity::create();
    EXPECT_EQ(plain->get_name(), "entity." + plain->get_id());
    EXPECT_EQ(scene->get(plain->get_name()), plain);
    EXPECT_EQ(plain->get_pos()->x, 0);
    EXPECT_EQ(plain->get_scale()->x, 1);

    Dynamic named = Dynamic::map({{"name", "panel"}});
    auto panel = Entity::create(named);
    EXPECT_EQ(panel->get_name(), "panel");
    EXPECT_EQ(named.get("name_unique"), Dynamic(false));  // written into the caller's record

    auto unique = Entity::create(Dynamic::map({{"name", "row"}, {"name_unique", true}}));
    EXPECT_EQ(unique->get_name(), "row." + unique->get_id());
    auto numbered = Entity::create(Dynamic::map({{"name", 7}}));
    EXPECT_EQ(numbered->get_name(), "7");

    auto other = zoro::Scene::create("other");
    struct Case {
        const char* what;
        Dynamic options;
        zoro::Scene* scene;
        Entity* parent;
    } cases[] = {
        {"no_scene true", Dynamic::map({{"no_scene", true}}), nullptr, nullptr},
        {"no_scene not a boolean", Dynamic::map({{"no_scene", 1}}), scene.get(), nullptr},
        {"another scene", Dynamic::map({{"scene", Dynamic(other)}}), other.get(), nullptr},
        {"a scene of the wrong kind", Dynamic::map({{"scene", "x"}}), nullptr, nullptr},
        {"parent and scene", Dynamic::map({{"parent", Dynamic(panel)}, {"scene", Dynamic(other)}}), nullptr,
         panel.get()},
        {"a parent of the wrong kind", Dynamic::map({{"parent", 3}}), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = Entity::create(c.options);
        EXPECT_EQ(e->get_scene().get(), c.scene);
        EXPECT_EQ(e->get_parent().get(), c.parent);
        if (c.scene) {
            EXPECT_EQ(c.scene->get(e->get_name()), e);
        }
    }
    EXPECT_EQ(panel->children.size(), 1u);
    EXPECT_EQ(scene->get_length(), 5);  // plain, panel, row, 7 and the one with no_scene 1
}

TEST_F(EntityOptions, PositionsAreCopiedFromOptionsButSharedWhenSet) {
    auto given = std::make_shared<prism::Vector>(1, 2);
    auto e = make(
        "e", Dynamic::map({{"pos", Dynamic(given)}, {"scale", Dynamic(std::make_shared<prism::Vector>(2, 2, 2))}}));
    attach(e, "c");
    take();
    given->x = 9;
    EXPECT_EQ(e->get_pos()->x, 1);
    EXPECT_EQ(e->get_scale()->y, 2);
    EXPECT_EQ(take(), Log{});

    auto v = std::make_shared<prism::Vector>(5, 5);
    e->set_pos(v);
    v->set_x(3);
    EXPECT_EQ(e->get_pos()->x, 3);
    EXPECT_EQ(take(), (Log{"e/c.pos", "e/c.pos"}));

    // The copy is whole (w too) and places the entity; writing it in place
    // moves the entity, and a component added later hears that.
    auto placed = make("placed", Dynamic::map({{"pos", Dynamic(std::make_shared<prism::Vector>(7, 8, 0, 3))},
                                               {"scale", Dynamic(std::make_shared<prism::Vector>(2, 4, 1, 5))}}));
    EXPECT_TRUE(placed->get_pos()->equals(prism::Vector(7, 8, 0, 3)));
    EXPECT_TRUE(placed->get_scale()->equals(prism::Vector(2, 4, 1, 5)));
    prism::Vector corner(1, 1);
    corner.transform(*placed->get_transform()->get_world()->get_matrix());
    EXPECT_EQ(corner.x, 9);
    EXPECT_EQ(corner.y, 12);
    attach(placed, "c");
    take();
    placed->get_pos()->set_x(0);
    EXPECT_EQ(take(), (Log{"placed/c.pos"}));
    prism::Vector moved(1, 1);
    moved.transform(*placed->get_transform()->get_world()->get_matrix());
    EXPECT_EQ(moved.x, 2);

    // A transform handed in keeps the vectors it had: somebody may hold
    // them. The entity's position is a new copy, as its own transform's is.
    auto given_transform = std::make_shared<prism::Transform>();
    const auto held = given_transform->get_pos();
    auto g = make("g", Dynamic::map({{"transform", Dynamic(given_transform)}, {"pos", Dynamic(given)}}));
    EXPECT_EQ(held->x, 0);
    EXPECT_EQ(held->y, 0);
    EXPECT_NE(g->get_pos(), held);
    EXPECT_NE(g->get_pos(), given);
    EXPECT_EQ(g->get_pos()->x, 9);
}

TEST_F(EntityOptions, TransformChangesReachEveryComponentInInsertionOrder) {
    auto p = make("p");
    auto e = make("e");
    e->get_pos()->set_x(1);  // no components yet: nobody to tell
    attach(e, "c1");
    attach(e, "c2");
    take();
    e->get_pos()->set_y(2);
    e->set_rotation(std::make_shared<prism::Quaternion>());
    e->set_scale(std::make_shared<prism::Vector>(2, 2, 2));
    e->set_origin(std::make_shared<prism::Vector>(1, 1));
    e->set_parent(p);
    e->set_parent(nullptr);
    EXPECT_EQ(take(), (Log{"e/c1.pos", "e/c2.pos", "e/c1.rotation", "e/c2.rotation", "e/c1.scale", "e/c2.scale",
                           "e/c1.origin", "e/c2.origin", "e/c1.parent", "e/c2.parent", "e/c1.parent", "e/c2.parent"}));
    EXPECT_EQ(e->get_transform()->get_parent(), nullptr);
    EXPECT_EQ(e->get_scene(), nullptr);  // a child that is let go joins no scene again
    EXPECT_THROW(p->set_parent(p), std::invalid_argument);
    auto child = make("child", Dynamic::map({{"parent", Dynamic(p)}}));
    EXPECT_THROW(p->set_parent(child), std::invalid_argument);
    EXPECT_EQ(p->get_parent(), nullptr);
    EXPECT_THROW(e->set_transform(nullptr), kiln::api::DebugError);
}

// The entity hears its transform ahead of every handler registered on it,
// as its own handlers, the first entries of each list, once made it; the
// registered handlers still see every change, once per component written.
TEST_F(EntityOptions, HandlersOnTheTransformSeeEveryChangeAfterTheComponents) {
    auto p = make("p");
    auto e = make("e");
    attach(e, "c");
    const auto t = e->get_transform();
    t->listen_pos([this](const std::shared_ptr<prism::Vector>& v) { log.push_back("pos " + v->toString()); });
    t->listen_rotation([this](const std::shared_ptr<prism::Quaternion>&) { log.push_back("rotation"); });
    t->listen_scale([this](const std::shared_ptr<prism::Vector>&) { log.push_back("scale"); });
    t->listen_origin([this](const std::shared_ptr<prism::Vector>&) { log.push_back("origin"); });
    t->listen_parent([this](const prism::Transform::Ptr& np) { log.push_back(np ? "parent" : "no parent"); });
    take();
    e->get_pos()->set_xy(3, 4);
    e->get_rotation()->set_z(0);
    e->get_scale()->set_x(2);
    e->set_origin(std::make_shared<prism::Vector>(1, 1));
    e->set_parent(p);
    t->propagate_pos(e->get_pos());
    EXPECT_EQ(take(), (Log{"e/c.pos", "pos { x:3, y:4, z:0 }", "e/c.pos", "pos { x:3, y:4, z:0 }", "e/c.rotation",
                           "rotation", "e/c.scale", "scale", "e/c.origin", "origin", "e/c.parent", "parent", "e/c.pos",
                           "pos { x:3, y:4, z:0 }"}));

    // A transform handed in with handlers of its own keeps them first.
    auto given = std::make_shared<prism::Transform>();
    given->listen_pos([this](const std::shared_ptr<prism::Vector>&) { log.push_back("earlier"); });
    auto g = make("g", Dynamic::map({{"transform", Dynamic(given)}}));
    attach(g, "c");
    take();
    g->get_pos()->set_x(1);
    EXPECT_EQ(take(), (Log{"earlier", "g/c.pos"}));

    // The entity gone, the transform's handlers still run; nobody else is told.
    e.reset();
    g.reset();
    p.reset();
    scene->destroy();
    take();
    t->get_pos()->set_x(5);
    given->get_pos()->set_x(5);
    EXPECT_EQ(take(), (Log{"pos { x:5, y:4, z:0 }", "earlier"}));
}

// An entity that has nobody to tell of its moves is moved without a report
// object of its own; whoever comes to listen (a class's own reaction, a
// dirty or position handler, a component) still hears every component
// written, at the moment it is written.
TEST_F(EntityOptions, EveryListenerOfAnEntityThatWasQuietHearsEachWrite) {
    struct Own : Entity {
        explicit Own(Dynamic options) : Entity(std::move(options)) {}
        Log* log = nullptr;
        void set_pos_from_transform(const std::shared_ptr<prism::Vector>& v) override {
            log->push_back("own " + std::to_string(static_cast<int>(v->x)) + "," +
                           std::to_string(static_cast<int>(v->y)));
            Entity::set_pos_from_transform(v);
        }
    };
    auto own = Entity::create<Own>(Dynamic::map({{"no_scene", true}}));
    own->log = &log;
    own->get_pos()->set_xy(3, 4);
    EXPECT_EQ(take(), (Log{"own 3,4", "own 3,4"}));

    auto e = make("e");
    e->get_pos()->set_xy(1, 1);  // nobody to tell
    const auto t = e->get_transform();
    t->listen_dirty([this, &t](prism::Transform&) { log.push_back("dirty " + t->get_pos()->toString()); });
    e->get_pos()->set_xy(1, 2);
    EXPECT_EQ(take(), (Log{"dirty { x:1, y:2, z:0 }", "dirty { x:1, y:2, z:0 }"}));
    t->listen_pos([this](const std::shared_ptr<prism::Vector>& v) { log.push_back("pos " + v->toString()); });
    attach(e, "c");
    take();
    e->get_pos()->set_x(5);
    EXPECT_EQ(take(), (Log{"dirty { x:5, y:2, z:0 }", "e/c.pos", "pos { x:5, y:2, z:0 }"}));
}

// `set_transform` is a plain store: the entity keeps hearing the transform
// it had, and when it goes its handlers leave that one, not the new one.
TEST_F(EntityOptions, AReplacedTransformKeepsTheEntitysHandlersUntilTheEntityGoes) {
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        auto first = given ? std::make_shared<prism::Transform>() : nullptr;
        auto e = make("e", given ? Dynamic::map({{"transform", Dynamic(first)}}) : Dynamic::map());
        if (!first) first = e->get_transform();
        attach(e, "c");
        auto later = std::make_shared<prism::Transform>();
        e->set_transform(later);
        EXPECT_EQ(e->get_transform(), later);
        take();
        first->get_pos()->set_x(1);
        later->get_pos()->set_x(1);
        EXPECT_EQ(take(), (Log{"e/c.pos"}));
        e->set_transform(first);
        e->set_transform(later);
        first->get_pos()->set_x(2);
        EXPECT_EQ(take(), (Log{"e/c.pos"}));

        e->destroy();
        e.reset();
        take();
        // Nothing of the entity is left on either transform to be called.
        first->get_pos()->set_x(3);
        first->set_origin(std::make_shared<prism::Vector>(1, 1));
        later->get_pos()->set_x(3);
        EXPECT_EQ(take(), Log{});
    }
}

using Components = SceneFixture;

TEST_F(Components, AddReplaceRemoveAndTheHooksOfALiveEntity) {
    auto e = make("e");
    auto first = attach(e, "a");
    attach(e, "b");
    auto replacement = std::make_shared<RecComponent>(log, "a");
    e->add(replacement);
    EXPECT_EQ(e->get("a"), replacement);
    EXPECT_EQ(first->get_entity(), e);  // replaced untold, still naming the entity
    EXPECT_EQ(e->component_count(), 2u);
    EXPECT_EQ(e->get_components().keys().next(), "a");  // the name keeps its first place

    // Removing a name that is not attached changes nothing: the components
    // still hear updates and transform changes.
    EXPECT_FALSE(e->remove("nope"));
    scene->init();
    take();
    scene->update(0.1);
    e->get_pos()->set_x(1);
    EXPECT_EQ(take(), (Log{"e.update", "e/a.update", "e/b.update", "e/a.pos", "e/b.pos"}));

    auto late = std::make_shared<RecComponent>(log, "late");
    e->add(late);
    EXPECT_TRUE(e->remove("late"));
    EXPECT_EQ(late->get_entity(), nullptr);
    EXPECT_EQ(take(), (Log{"e/late.onadded", "e/late.init", "e/late.reset", "e/late.onremoved"}));
    EXPECT_FALSE(e->has("late"));

    // A hook that adds a component mid-walk: the new one runs in the same walk.
    replacement->action = [&](RecComponent&, const std::string& hook) {
        if (hook == "update" && !e->has("grown")) e->add(std::make_shared<RecComponent>(log, "grown"));
    };
    scene->update(0.1);
    EXPECT_EQ(take(), (Log{"e.update", "e/a.update", "e/grown.onadded", "e/grown.init", "e/grown.reset", "e/b.update",
                           "e/grown.update"}));
}

TEST_F(Components, NamesLookupsAndProxies) {
    const zoro::Component x, y(Dynamic::map({{"name", ""}}));
    EXPECT_TRUE(std::regex_match(x.name, base62_id));
    EXPECT_NE(x.name, y.name);
    EXPECT_THROW(x.get_pos(), std::logic_error);  // detached

    auto root = make("root");
    auto kid1 = make("kid1", Dynamic::map({{"parent", Dynamic(root)}}));
    auto kid2 = make("kid2", Dynamic::map({{"parent", Dynamic(root)}}));
    auto grandkid = make("grandkid", Dynamic::map({{"parent", Dynamic(kid1)}}));
    auto deep = attach(grandkid, "m");
    auto shallow = attach(kid2, "m");
    auto own = attach(root, "own");

    EXPECT_EQ(root->get("m"), nullptr);
    EXPECT_EQ(root->get("m", true), deep);  // depth first: kid1's subtree before kid2
    EXPECT_EQ(root->get_any("m"), std::vector<std::shared_ptr<zoro::Component>>{nullptr});
    EXPECT_EQ(root->get_any("m", true), std::vector<std::shared_ptr<zoro::Component>>{deep});
    EXPECT_EQ(root->get_any("m", true, false), (std::vector<std::shared_ptr<zoro::Component>>{deep, shallow}));
    EXPECT_EQ(own->get("m", true), deep);  // a component asks its entity

    EXPECT_EQ(own->get_field("transform").as<prism::Transform>(), nullptr);
    EXPECT_EQ(own->get_transform(), root->get_transform());
    auto v = std::make_shared<prism::Vector>(4, 0);
    EXPECT_EQ(own->set_pos(v), v);
    EXPECT_EQ(root->get_pos(), v);
}

// Records and the hook each forwarded id reaches.
struct Forwarded {
    int id;
    Dynamic record;
    const char* hook;
};

std::vector<Forwarded> forwarded_events() {
    auto key = Dynamic(std::make_shared<zoro::EngineKeyEvent>());
    auto text = Dynamic(std::make_shared<zoro::EngineTextEvent>());
    auto m = Dynamic(std::make_shared<zoro::EngineMouseEvent>());
    auto touch = Dynamic(std::make_shared<zoro::EngineTouchEvent>());
    auto pad = Dynamic(std::make_shared<zoro::EngineGamepadEvent>());
    auto named = Dynamic::map({{"name", "jump"}, {"event", Dynamic(std::make_shared<zoro::NamedInputEvent>())}});
    auto window = Dynamic::map({{"type", 5}});
    using namespace zoro::EngineEvent;
    return {{keydown, key, "keydown"},
            {keyup, key, "keyup"},
            {textinput, text, "textinput"},
            {inputdown, named, "inputdown jump"},
            {inputup, named, "inputup jump"},
            {mousedown, m, "mousedown"},
            {mouseup, m, "mouseup"},
            {mousemove, m, "mousemove"},
            {mousewheel, m, "mousewheel"},
            {touchdown, touch, "touchdown"},
            {touchup, touch, "touchup"},
            {touchmove, touch, "touchmove"},
            {gamepadaxis, pad, "gamepadaxis"},
            {gamepaddown, pad, "gamepaddown"},
            {gamepadup, pad, "gamepadup"},
            {gamepaddevice, pad, "gamepaddevice"},
            {windowmoved, window, "windowmoved"},
            {windowresized, window, "windowresized"},
            {windowsized, window, "windowsized"},
            {windowminimized, window, "windowminimized"},
            {windowrestored, window, "windowrestored"}};
}

using Forwarding = SceneFixture;

TEST_F(Forwarding, EveryRepeatedEventReachesTheHookOnceAndIsReEmitted) {
    auto e = make("e");
    scene->init();
    take();
    for (const Forwarded& f : forwarded_events()) {
        SCOPED_TRACE(f.hook);
        const zoro::EventHandler heard(
            [this, id = f.id](const Dynamic&) { log.push_back("re-emitted " + std::to_string(id)); });
        e->_listen(f.id, heard);
        e->_listen(f.id, heard);  // a second subscription is ignored
        scene->emit(f.id, f.record);
        EXPECT_EQ(take(), (Log{std::string("e.") + f.hook, "re-emitted " + std::to_string(f.id)}));
        e->_unlisten(f.id, heard);
        scene->emit(f.id, f.record);
        EXPECT_EQ(take(), Log{});
    }
    // The general window event has no forwarder: only the own binding is made.
    e->_listen(zoro::EngineEvent::window, zoro::EventHandler([this](const Dynamic&) { log.push_back("26"); }));
    scene->emit(zoro::EngineEvent::window, Dynamic::map());
    EXPECT_EQ(take(), Log{});
}

TEST_F(Forwarding, OnlyActiveInitialisedAndStartedEntitiesHearEvents) {
    const Dynamic m(std::make_shared<zoro::EngineMouseEvent>());
    auto e = make("e");
    auto child = make("child", Dynamic::map({{"parent", Dynamic(e)}}));
    auto grandchild = make("grandchild", Dynamic::map({{"parent", Dynamic(child)}}));
    auto alone = make("alone", Dynamic::map({{"no_scene", true}}));
    for (const auto& x : {e, child, grandchild, alone}) x->_listen(mousedown, {}, true);
    EXPECT_EQ(grandchild->_find_emit_source(), scene);
    EXPECT_EQ(alone->_find_emit_source(), nullptr);

    scene->emit(mousedown, m);  // nobody is initialised yet
    EXPECT_EQ(take(), Log{});
    scene->init();
    take();
    scene->emit(mousedown, m);
    EXPECT_EQ(take(), (Log{"e.mousedown", "child.mousedown", "grandchild.mousedown"}));

    e->set_active(false);  // the parent's flag does not gate its children's input
    scene->emit(mousedown, m);
    EXPECT_EQ(take(), (Log{"child.mousedown", "grandchild.mousedown"}));
    e->set_active(true);

    // Leaving the scene drops the entity's own subscriptions on it, not those
    // made through it by its children.
    scene->remove(e);
    scene->emit(mousedown, m);
    EXPECT_EQ(take(), (Log{"child.mousedown", "grandchild.mousedown"}));
    scene->add(e);
    scene->update(0);
    take();
    scene->emit(mousedown, m);
    EXPECT_EQ(take(), (Log{"child.mousedown", "grandchild.mousedown"}));  // a new scene needs a new _listen

    grandchild->destroy();
    take();
    scene->emit(mousedown, m);
    EXPECT_EQ(take(), (Log{"child.mousedown"}));
}

using FixedRate = SceneFixture;

TEST_F(FixedRate, TheTimerDrivesTheFixedCascadeOfARootOnly) {
    auto e = make("e");
    attach(e, "c");
    auto child = make("child", Dynamic::map({{"parent", Dynamic(e)}}));
    e->set_fixed_rate(0.1);
    child->set_fixed_rate(0.5);
    EXPECT_EQ(e->fixed_rate_timer, nullptr);  // armed by the reset
    scene->init();
    ASSERT_NE(e->fixed_rate_timer, nullptr);
    EXPECT_EQ(child->fixed_rate_timer, nullptr);
    EXPECT_DOUBLE_EQ(e->fixed_rate_timer->time, 0.1);
    take();
    // One fixed step per pass at most, on the grid of the interval: a pass
    // that lags behind the grid steps once, and so does the next.
    for (double t : {0.05, 0.11, 0.15, 0.5, 0.52}) {
        log.push_back("pass");
        pass(t);
    }
    EXPECT_EQ(take(), (Log{"pass", "pass", "e.fixed", "e/c.fixed", "child.fixed", "pass", "pass", "e.fixed",
                           "e/c.fixed", "child.fixed", "pass", "e.fixed", "e/c.fixed", "child.fixed"}));
    e->set_active(false);
    pass(0.9);
    EXPECT_EQ(take(), Log{});
    e->set_active(true);

    const auto timer = e->fixed_rate_timer;
    e->set_fixed_rate(0);
    EXPECT_EQ(e->fixed_rate_timer, nullptr);
    EXPECT_FALSE(timer->running);

    e->set_fixed_rate(0.2);
    const auto armed = e->fixed_rate_timer;
    ASSERT_NE(armed, nullptr);
    e->destroy();
    EXPECT_FALSE(armed->running);
    EXPECT_EQ(e->fixed_rate_timer, nullptr);
}

// A bus that logs its processing.
struct RecBus : zoro::Events {
    Log& log;
    std::string tag;
    RecBus(Log& l, std::string t) : log(l), tag(std::move(t)) {}
    void process() override { log.push_back(tag + " bus"); }
    void destroy() override { log.push_back(tag + " bus destroyed"); }
};

using Frame = SceneFixture;

TEST_F(Frame, EachUpdateRunsTheHookTheBusTheComponentsThenTheChildren) {
    auto e = make("e");
    auto child = make("child", Dynamic::map({{"parent", Dynamic(e)}}));
    attach(e, "c");
    e->events = std::make_shared<RecBus>(log, "e");
    child->events = std::make_shared<RecBus>(log, "child");
    scene->init();
    take();
    scene->update(0.1);
    EXPECT_EQ(take(), (Log{"e.update", "e bus", "e/c.update", "child.update", "child bus"}));
    e->destroy();
    EXPECT_EQ(take(), (Log{"child.destroy", "child bus destroyed", "e/c.onremoved", "e/c.destroy", "e.destroy",
                           "e bus destroyed"}));
}

// The entity's own bus is made when first reached: a listener added after
// the entity was made and updated hears every event queued after it, and
// the destroy lets the bus go for good.
TEST_F(Frame, TheBusHeardLateHearsEveryLaterEvent) {
    auto e = make("e");
    scene->init();
    scene->update(0.1);
    EXPECT_TRUE(e->events);
    std::vector<double> heard;
    e->events->listen("ping", [&heard](const Dynamic& p) { heard.push_back(p.get("n").as_float()); });
    for (int n = 1; n <= 3; ++n) e->events->queue("ping", Dynamic::map({{"n", n}}));
    scene->update(0.1);
    e->events->queue("ping", Dynamic::map({{"n", 4}}));
    scene->update(0.1);
    EXPECT_EQ(heard, (std::vector<double>{1, 2, 3, 4}));
    const std::shared_ptr<zoro::Events> bus = e->events;
    e->destroy();
    EXPECT_EQ(e->events, nullptr);
    EXPECT_EQ(e->events.get(), nullptr);
    EXPECT_EQ(bus->connection_count(), 0u) << "destroyed with the entity";
}

using Destroy = SceneFixture;

TEST_F(Destroy, TheCascadeLeavesNothingBehind) {
    auto parent = make("parent");
    auto e = make("e", Dynamic::map({{"parent", Dynamic(parent)}}));
    auto c = attach(e, "c");
    scene->init();
    bool flags_during_ondestroy = false;
    e->actions["destroy"] = [&](RecEntity& self) { flags_during_ondestroy = self.inited && self.started; };
    int destroy_events = 0;
    e->on(zoro::EngineEvent::destroy, zoro::EventHandler([&](const Dynamic&) { ++destroy_events; }));

    e->destroy();
    e->destroy();
    EXPECT_TRUE(flags_during_ondestroy);
    EXPECT_EQ(destroy_events, 1);
    EXPECT_TRUE(e->destroyed);
    EXPECT_FALSE(e->inited || e->started);
    EXPECT_EQ(e->events, nullptr);
    EXPECT_TRUE(parent->children.empty());
    EXPECT_EQ(c->get_entity(), e);  // components stay, told but attached

    // A scene member leaves its scene and is released by it.
    std::weak_ptr<Entity> weak = parent;
    parent->destroy();
    parent.reset();
    EXPECT_EQ(scene->get("parent"), nullptr);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
