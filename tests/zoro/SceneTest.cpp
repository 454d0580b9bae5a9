// Scenes: the name registry, lookups, emptying, the text form and the core's
// events.

#include <gtest/gtest.h>

#include "EntitySupport.h"
#include "zoro/Core.h"
#include "zoro/Debug.h"
#include "zoro/Game.h"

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

}  // namespace
