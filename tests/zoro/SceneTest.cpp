// Scenes: the name registry, lookups, emptying, the text form, the core's
// events, and the orders a caller sees of a few members and of many.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "EntitySupport.h"
#include "VisualSupport.h"
#include "prism/Vector.h"
#include "zoro/Core.h"
#include "zoro/Debug.h"
#include "zoro/Game.h"
#include "zoro/Sprite.h"

namespace {

using namespace entitytest;
using zoro::Entity;

std::vector<std::string> traces;
void capture(const Dynamic& value, const zoro::TracePos*) { traces.push_back(value.to_string()); }

struct SceneRegistry : SceneFixture {
    void SetUp() override {
        SceneFixture::SetUp();
        traces.clear();
        zoro::set_trace_function(&capture);
    }
    void TearDown() override {
        zoro::set_trace_function(nullptr);
        SceneFixture::TearDown();
    }
};

TEST_F(SceneRegistry, ASecondEntityUnderAUsedNameDisplacesTheFirstCompletely) {
    auto first = make("x");
    first->_listen(zoro::EngineEvent::mousedown, {}, true);
    scene->init();
    auto second = make("x");
    EXPECT_EQ(scene->get("x"), second);
    EXPECT_EQ(scene->get_length(), 1);
    EXPECT_EQ(first->get_scene(), nullptr);  // not left half-registered
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("warning"), std::string::npos);

    // The displaced entity hears nothing more from the scene, and removing it
    // leaves the newer entry alone.
    take();
    scene->update(0.1);
    scene->emit(zoro::EngineEvent::mousedown, Dynamic(std::make_shared<zoro::EngineMouseEvent>()));
    EXPECT_EQ(take(), (Log{"x.init", "x.reset", "x.update"}));  // the second one only
    scene->_has_changed = false;
    EXPECT_FALSE(scene->remove(first));
    EXPECT_TRUE(scene->_has_changed);
    EXPECT_EQ(scene->get("x"), second);

    // Renaming re-keys the entry; renaming onto a used name displaces its holder.
    auto y = make("y");
    second->set_name("z");
    EXPECT_EQ(scene->get("x"), nullptr);
    EXPECT_EQ(scene->get("z"), second);
    y->set_name("z");
    EXPECT_EQ(scene->get("z"), y);
    EXPECT_EQ(second->get_scene(), nullptr);
    EXPECT_EQ(scene->get_length(), 1);
}

TEST_F(SceneRegistry, RemoveEmptyLookupsAndTheTextForm) {
    auto other = zoro::Scene::create();
    EXPECT_EQ(other->get_name(), "untitled scene");
    EXPECT_EQ(other->toString(), "zoro Scene: untitled scene / 0 entities / id: " + other->get_id());
    auto stranger = make("stranger", Dynamic::map({{"scene", Dynamic(other)}}));
    EXPECT_FALSE(scene->remove(stranger));
    EXPECT_EQ(other->get("stranger"), stranger);

    // Joining another scene leaves the first one's registry too.
    scene->add(stranger);
    EXPECT_EQ(other->get_length(), 0);
    EXPECT_EQ(stranger->get_scene(), scene);

    EXPECT_THROW(scene->add(nullptr), std::runtime_error);
    try {
        scene->remove(nullptr);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "can't remove entity from a scene if the entity is null.");
    }

    for (const char* n : {"row.1", "row.two", "row", "rowx.1", "r.1"}) make(n);
    std::vector<std::shared_ptr<Entity>> found;
    scene->get_named_like("row", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->get_name(), "row.1");
    EXPECT_EQ(found[1]->get_name(), "row.two");
    found.clear();
    EXPECT_EQ(scene->get_named_like("r.w", found).size(), 2u);  // the name is a pattern

    scene->init();
    const std::vector<std::shared_ptr<Entity>> members = [&] {
        std::vector<std::shared_ptr<Entity>> out;
        for (const auto& [n, e] : scene->entities) out.push_back(e);
        return out;
    }();
    scene->empty();
    EXPECT_EQ(scene->get_length(), 0);
    for (const auto& e : members) EXPECT_TRUE(e->destroyed) << e->get_name();
    take();
    make("later");
    scene->update(0.1);
    EXPECT_EQ(take(), (Log{"later.init", "later.reset", "later.update"}));
}

// A core that is up: scenes made now initialise at once and hear its events.
TEST(SceneOnTheCore, ARunningCoreDrivesItsScenesAndTheirEntities) {
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    core->inited = true;
    Log log;
    auto scene = zoro::Scene::create("live");
    EXPECT_TRUE(scene->inited && scene->started);

    auto e = Entity::create<RecEntity>(log, "e", Dynamic::map({{"name", "e"}, {"scene", Dynamic(scene)}}));
    e->_listen(zoro::EngineEvent::mousedown, {}, true);
    std::vector<int> heard;
    for (int id = 2; id <= 31; ++id)
        scene->on(id, zoro::EventHandler([&heard, id](const Dynamic&) { heard.push_back(id); }));

    core->emit(zoro::EngineEvent::update, 0.5);
    for (int id : {3, 5, 26, 7, 8, 9, 15, 29}) core->emit(id, Dynamic(std::make_shared<zoro::EngineMouseEvent>()));
    EXPECT_EQ(heard, (std::vector<int>{4, 7, 8, 9, 15, 29}));
    EXPECT_EQ(log, (Log{"e.init", "e.reset", "e.update", "e.mousedown"}));

    core->emit(zoro::EngineEvent::destroy);
    EXPECT_TRUE(scene->destroyed);
    EXPECT_TRUE(e->destroyed);
    EXPECT_EQ(scene->get_length(), 0);
    heard.clear();
    core->emit(zoro::EngineEvent::update, 0.5);  // no longer subscribed
    EXPECT_EQ(heard, std::vector<int>{});
}

// The orders a caller sees of a scene's members, with a few members and with
// many (past the length from which the scene's emitter finds its bindings by
// identity): the table and the updates go by name; the scene's events, and
// the bringing up of members that join a running scene, go by joining order;
// sprites of one texture and depth are drawn in the order they were made.
struct SceneOrder : visualtest::VisualFixture {};

// The i-th of count names in an order unlike the joining order (7 shares no
// factor with the counts below, so i -> 7i mod count is a shuffle).
std::string name_of(const char* prefix, int i, int count) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d", prefix, (i * 7) % count);
    return name;
}

Log hooks(const std::vector<std::string>& names, const std::string& hook) {
    Log out;
    out.reserve(names.size());
    for (const std::string& n : names) out.emplace_back(n).append(".").append(hook);
    return out;
}

Log joined(std::initializer_list<Log> parts) {
    Log out;
    for (const Log& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(SceneOrder, TheTableTheEventsAndTheDrawingKeepTheirOrdersAtAnySize) {
    for (const int count : {5, 120}) {
        SCOPED_TRACE(count);
        auto s = zoro::Scene::create("order");
        const auto join = [&](const std::string& name) {
            zoro::Entity::create<RecEntity>(log, name, Dynamic::map({{"name", name}, {"scene", Dynamic(s)}}));
        };
        std::vector<std::string> first;
        first.reserve(count);
        for (int i = 0; i < count; ++i) first.push_back(name_of("m", i, count));
        for (const std::string& n : first) join(n);
        std::vector<std::string> by_name = first;
        std::sort(by_name.begin(), by_name.end());
        std::vector<std::string> table;
        for (const auto& [key, member] : s->entities) table.push_back(key);
        EXPECT_EQ(table, by_name);

        // The init walks the table; the reset after it reaches the members
        // in joining order.
        take();
        s->init();
        EXPECT_EQ(take(), joined({hooks(by_name, "init"), hooks(first, "reset")}));
        s->update(0.1);
        EXPECT_EQ(take(), hooks(by_name, "update"));

        // Joining the running scene: a member that leaves and comes back
        // goes to the end of the joining order and is brought up again; one
        // that is taken out and put back before the update is brought up
        // once, in the place it first queued in.
        const auto again = s->get(first[0]);
        s->remove(again);
        s->add(again);
        s->add(again);  // already a member: nothing happens
        std::vector<std::string> late;
        late.reserve(count);
        for (int i = 0; i < count; ++i) late.push_back(name_of("n", i, count));
        for (const std::string& n : late) join(n);
        const auto requeued = s->get(late[1]);
        s->remove(requeued);
        s->add(requeued);
        std::vector<std::string> brought_up = {first[0]};
        brought_up.insert(brought_up.end(), late.begin(), late.end());
        std::vector<std::string> all = by_name;
        all.insert(all.end(), late.begin(), late.end());
        std::sort(all.begin(), all.end());
        s->update(0.1);
        EXPECT_EQ(take(), joined({hooks(brought_up, "init"), hooks(brought_up, "reset"), hooks(all, "update")}));
        EXPECT_EQ(s->get_length(), 2 * count);

        // The scene's events reach its members in the order of their
        // (latest) joining.
        std::vector<std::string> bound(first.begin() + 1, first.end());
        bound.push_back(first[0]);
        for (const std::string& n : late)
            if (n != late[1]) bound.push_back(n);
        bound.push_back(late[1]);
        s->reset();
        EXPECT_EQ(take(), hooks(bound, "reset"));
        s->destroy();
        EXPECT_EQ(take(), hooks(bound, "destroy"));
        EXPECT_EQ(s->get_length(), 0);

        // Drawing: sprites of one texture and depth in the order they were
        // made, whatever their names; one made after a removal goes last.
        const auto tex = texture("order", 8, 8);
        std::vector<std::shared_ptr<zoro::Sprite>> sprites;
        sprites.reserve(count + 1);
        for (int i = 0; i < count; ++i) {
            sprites.push_back(zoro::Entity::create<zoro::Sprite>(
                opts(Dynamic::map({{"name", name_of("s", i, count)},
                                   {"texture", Dynamic(tex)},
                                   {"pos", Dynamic(std::make_shared<prism::Vector>(i, 0))},
                                   {"centered", false}}))));
        }
        sprites[1]->destroy();
        sprites.erase(sprites.begin() + 1);
        sprites.push_back(zoro::Entity::create<zoro::Sprite>(
            opts(Dynamic::map({{"name", "s999"}, {"texture", Dynamic(tex)}, {"centered", false}}))));
        std::vector<const prism::geometry::Geometry*> made, drawn;
        for (const auto& sprite : sprites) made.push_back(sprite->get_geometry().get());
        for (const auto& g : *rig.renderer->batcher->geometry.values()) drawn.push_back(g.get());
        EXPECT_EQ(drawn, made);
        scene->empty();
    }
}

}  // namespace
