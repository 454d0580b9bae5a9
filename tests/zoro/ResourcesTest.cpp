// The resource record, its bytes, text and JSON kinds and the resource cache,
// over real files loaded through the platform's asset registry.
#include <gtest/gtest.h>

#include "ResourceRig.h"
#include "kiln/common/buffers/ArrayBufferView.h"
#include "zoro_support/resource/BytesResource.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/resource/TextResource.h"

namespace {

using base::Dynamic;
using kiln::api::Promise;
using kiln::api::PromisePtr;
using resourcetest::Engine;
using Events = std::vector<std::string>;
namespace ResourceState = zoro::resource::ResourceState;
namespace ResourceType = zoro::resource::ResourceType;

template <class T>
std::shared_ptr<T> result_of(const PromisePtr& p) {
    return p->state == Promise::fulfilled ? p->result.as<T>() : nullptr;
}

// A renderer kind stand-in: loads nothing, loaded on its first reload.
struct MadeResource : zoro::resource::Resource {
    explicit MadeResource(const Dynamic& o) : Resource(o) {}
    PromisePtr reload() override {
        auto me = self();
        return Promise::create([me](const kiln::api::Reaction& resolve, const kiln::api::Reaction&) {
            me->set_state(ResourceState::loaded);
            resolve(me);
        });
    }
};

TEST(Resources, FirstAndSecondLoadOfAnIdShareOneCountedResource) {
    Engine e;
    const std::string id = e.file("a.json", "{\"k\": [1, 2]}");
    PromisePtr first = e.cache->load_json(id);
    // In the cache at once, before anything has loaded.
    EXPECT_EQ(e.take_events(), (Events{"9 " + id, "2 " + id}));
    auto held = e.cache->json(id);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->get_state(), ResourceState::unknown);
    EXPECT_EQ(held->get_ref(), 1);

    // A second load before the data is there: the same resource, one more reference.
    PromisePtr second = e.cache->load_json(id);
    EXPECT_EQ(e.take_events(), (Events{"9 " + id}));
    EXPECT_EQ(held->get_ref(), 2);

    e.rig.steps(8);
    EXPECT_EQ(e.take_events(), (Events{"3 " + id, "4 " + id}));
    EXPECT_EQ(result_of<zoro::resource::JSONResource>(first), held);
    EXPECT_EQ(result_of<zoro::resource::JSONResource>(second), held);
    EXPECT_EQ(held->get_state(), ResourceState::loaded);
    EXPECT_EQ(held->json().get("k").size(), 2u);
    EXPECT_EQ(e.cache->stats.jsons, 1);
    EXPECT_EQ(e.cache->stats.total, 1);
}

TEST(Resources, AnyEventPrecedesEveryOther) {
    Engine e;
    Events seen;
    e.cache->on(zoro::resource::ResourceEvent::any,
                zoro::EventHandler([&](const Dynamic& d) { seen.push_back(resourcetest::event_label(d)); }));
    const std::string id = e.file("t.txt", "abc");
    e.cache->load_text(id);
    e.rig.steps(8);
    // Reference up, added, loading, loaded: each preceded by "any" with its data.
    EXPECT_EQ(seen, (Events(4, id)));
}

struct DestroyCase {
    const char* name;
    int ref;
    bool force;
    Events events;  // after the call; "<id>" stands for the resource's id
    int ref_after;
    bool cached_after;
};

class ResourceDestroy : public testing::TestWithParam<DestroyCase> {};

TEST_P(ResourceDestroy, ReleasesOrTearsDown) {
    const DestroyCase& c = GetParam();
    Engine e;
    const std::string id = e.file("b.bin", "xyz");
    e.cache->load_bytes(id);
    e.rig.steps(8);
    auto r = e.cache->bytes(id);
    ASSERT_TRUE(r && r->asset);
    r->set_ref(c.ref);
    e.take_events();

    EXPECT_TRUE(e.cache->destroy(id, c.force));
    Events expected;
    for (const std::string& ev : c.events) expected.push_back(ev + " " + id);
    EXPECT_EQ(e.take_events(), expected);
    EXPECT_EQ(r->get_ref(), c.ref_after);
    EXPECT_EQ(e.cache->has(id), c.cached_after);
    EXPECT_EQ(e.cache->stats.total, c.cached_after ? 1 : 0);
    EXPECT_EQ(e.cache->stats.bytes, c.cached_after ? 1 : 0);
    if (!c.cached_after) {
        EXPECT_EQ(r->get_state(), ResourceState::destroyed);
        EXPECT_FALSE(r->asset);  // cleared before it left
        // Destroyed once and for all: nothing more happens, and a new load makes a new one.
        r->destroy(true);
        EXPECT_TRUE(e.take_events().empty());
        e.cache->load_bytes(id);
        EXPECT_NE(e.cache->bytes(id), r);
    } else {
        EXPECT_TRUE(r->asset);
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceDestroy,
                         testing::Values(DestroyCase{"SharedGivesUpOneReference", 2, false, {"10"}, 1, true},
                                         DestroyCase{"LastReferenceTearsDown", 1, false, {"10", "7", "8"}, 0, false},
                                         DestroyCase{"ForcedKeepsTheCount", 3, true, {"7", "8"}, 3, false},
                                         // A spent count goes below zero; only reaching 0 tears down.
                                         DestroyCase{"NoReferenceLeftGoesBelowZero", 0, false, {"10"}, -1, true}),
                         [](const testing::TestParamInfo<DestroyCase>& info) { return info.param.name; });

TEST(Resources, FailedLoadRejectsWithTheAssetErrorAndStaysLoading) {
    Engine e;
    const std::string id = e.path("missing.txt");
    PromisePtr p = e.cache->load_text(id);
    e.rig.steps(8);
    ASSERT_EQ(p->state, Promise::rejected);
    EXPECT_EQ(kiln::api::text_of(p->result), "error(data_load file cannot be opened " + id + ")");
    auto r = e.cache->text(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_state(), ResourceState::loading);
    EXPECT_FALSE(r->asset);
    EXPECT_EQ(e.take_events(), (Events{"9 " + id, "2 " + id, "3 " + id}));  // no failure event
    // A later load hands the same resource back with one more reference.
    e.cache->load_text(id);
    EXPECT_EQ(e.cache->text(id), r);
    EXPECT_EQ(r->get_ref(), 2);
}

TEST(Resources, InvalidateDropsTheDataAndReloadRefillsIt) {
    Engine e;
    const std::string id = e.file("t.txt", "abc");
    e.cache->load_text(id);
    e.rig.steps(8);
    auto r = e.cache->text(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->memory_use(), 3);
    e.take_events();

    EXPECT_TRUE(e.cache->invalidate(id));
    EXPECT_FALSE(e.cache->invalidate("nothing"));
    EXPECT_EQ(e.take_events(), (Events{"6 " + id}));
    EXPECT_EQ(r->get_state(), ResourceState::invalidated);
    EXPECT_FALSE(r->text());
    EXPECT_TRUE(e.cache->has(id));

    testsupport::write_file(id, "abcd");
    PromisePtr p = r->reload();
    EXPECT_EQ(r->get_state(), ResourceState::invalidated);  // nothing happens inside the call
    e.rig.steps(8);
    EXPECT_EQ(result_of<zoro::resource::TextResource>(p), r);
    EXPECT_EQ(*r->text(), "abcd");
    EXPECT_EQ(r->memory_use(), 4);
    // Reloading a loaded resource lets go of the old data first.
    r->reload();
    EXPECT_FALSE(r->asset);
}

TEST(Resources, ALoadOfAnotherKindTakesTheIdOverWithoutLosingEither) {
    Engine e;
    const std::string id = e.file("x.dat", "four");
    e.cache->load_bytes(id);
    e.rig.steps(8);
    auto bytes = e.cache->bytes(id);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->memory_use(), 4);

    e.cache->load_text(id);
    e.rig.steps(8);
    auto text = e.cache->text(id);
    ASSERT_TRUE(text);
    EXPECT_FALSE(e.cache->bytes(id));  // the typed getters look at the kind
    EXPECT_EQ(e.cache->stats.bytes, 1);
    EXPECT_EQ(e.cache->stats.texts, 1);
    EXPECT_EQ(e.cache->stats.total, 2);

    // The displaced bytes resource goes away without taking the text with it.
    bytes->destroy();
    EXPECT_EQ(e.cache->text(id), text);
    EXPECT_EQ(e.cache->stats.total, 1);
    EXPECT_EQ(e.cache->stats.texts, 1);
    EXPECT_FALSE(e.cache->destroy("unknown"));
}

TEST(Resources, RendererKindsLoadThroughInstalledMakers) {
    Engine e;
    // Without a maker the load rejects and nothing is cached.
    PromisePtr none = e.cache->load_texture("page.png");
    e.rig.steps(4);
    ASSERT_EQ(none->state, Promise::rejected);
    EXPECT_EQ(kiln::api::text_of(none->result), "error(Resources:: no texture kind to load page.png)");
    EXPECT_FALSE(e.cache->has("page.png"));
    EXPECT_EQ(e.cache->load_shader("s", Dynamic())->state, Promise::pending);  // options are required: rejects later
    e.rig.steps(4);

    std::vector<Dynamic> made;
    for (int type : {ResourceType::texture, ResourceType::font, ResourceType::shader}) {
        e.cache->makers[type] = [&made, type](const Dynamic& options) {
            made.push_back(options);
            Dynamic o = options;
            o.set("resource_type", type);
            return zoro::resource::Resource::make<MadeResource>(o);
        };
    }
    PromisePtr tex = e.cache->load_texture("page.png");
    e.cache->load_font("f.fnt", Dynamic::map({{"texture_path", "fonts/"}, {"other", 1}}));
    e.cache->load_shader("sh", Dynamic::map({{"frag_id", "f.glsl"}, {"vert_id", "v.glsl"}}));
    e.rig.steps(4);
    ASSERT_EQ(made.size(), 3u);
    for (const char* k : {"filter_min", "filter_mag", "clamp_s", "clamp_t", "load_premultiply_alpha"}) {
        EXPECT_TRUE(made[0].has(k)) << k;
        EXPECT_TRUE(made[0].get(k).is_null()) << k;
    }
    EXPECT_EQ(made[1].get_string("texture_path", ""), "fonts/");
    EXPECT_FALSE(made[1].has("other"));
    EXPECT_EQ(made[2].get_string("vert_id", ""), "v.glsl");
    EXPECT_EQ(tex->result.as<zoro::resource::Resource>(), e.cache->texture("page.png"));
    EXPECT_TRUE(e.cache->font("f.fnt") && e.cache->shader("sh"));
    EXPECT_FALSE(e.cache->font("page.png"));
    EXPECT_EQ(e.cache->stats.textures + e.cache->stats.fonts + e.cache->stats.shaders, 3);

    // A render texture answers as a texture, and a second load only counts.
    auto rt = zoro::resource::Resource::make<MadeResource>(Dynamic::map({{"id", "target"}, {"resource_type", 5}}));
    e.cache->add(rt);
    EXPECT_EQ(e.cache->texture("target"), rt);
    e.cache->load_texture("target");
    EXPECT_EQ(rt->get_ref(), 2);
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(e.cache->stats.render_textures, 1);
}

TEST(Resources, RecordTextsAndSilentChanges) {
    Engine e;
    auto r = zoro::resource::Resource::make<zoro::resource::Resource>(Dynamic::map({{"id", "r"}}));
    EXPECT_EQ(r->system.lock(), e.cache);  // the engine's cache by default
    EXPECT_EQ(r->get_ref(), 1);
    EXPECT_EQ(e.take_events(), (Events{"9 r"}));  // reported before it is even cached

    const std::pair<int, const char*> types[] = {{0, "0"}, {1, "text"}, {2, "json"},   {3, "bytes"}, {4, "texture"},
                                                 {5, "5"}, {6, "font"}, {7, "shader"}, {42, "42"}};
    for (const auto& [type, text] : types) {
        r->resource_type = type;
        EXPECT_EQ(r->type_string(), text);
    }
    r->resource_type = 0;
    const std::pair<int, const char*> states[] = {{0, "unknown"}, {1, "listed"},      {2, "loading"},   {3, "loaded"},
                                                  {4, "failed"},  {5, "invalidated"}, {6, "destroyed"}, {7, "unknown"}};
    for (const auto& [state, text] : states) {
        r->set_state(state);
        EXPECT_EQ(r->state_string(), text);
    }
    EXPECT_EQ(e.take_events(), (Events{"3 r", "4 r", "5 r"}));  // only loading, loaded and failed speak
    r->set_ref(1);
    EXPECT_TRUE(e.take_events().empty());
    r->set_state(0);
    EXPECT_EQ(r->toString(), "Resource(`r`, 0, unknown)");

    // The asset kinds force their own kind, whatever the options say.
    Dynamic options = Dynamic::map({{"id", "j"}, {"resource_type", 7}});
    auto j = zoro::resource::Resource::make<zoro::resource::JSONResource>(options);
    EXPECT_EQ(j->resource_type, ResourceType::json);
    EXPECT_EQ(j->memory_use(), 0);

    EXPECT_EQ(zoro::ResourceStats{}.toString(),
              "Resource Statistics\n\ttotal : 0\n\ttexture : 0 \n\trender texture : 0 \n\tfont : 0\n\tshader : 0\n"
              "\ttext : 0\n\tjson : 0\n\tbytes : 0\n\tunknown : 0");
}

}  // namespace
