// The visual entity: construction through the actual class, options, the
// owned geometry, forwarding of render properties, rotation and destruction.

#include <gtest/gtest.h>

#include <stdexcept>

#include "VisualSupport.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Shader.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"
#include "zoro/Visual.h"

using namespace visualtest;
using prism::Vector;
using prism::geometry::Geometry;
using prism::geometry::QuadGeometry;

namespace {

// Logs the overridable steps the visual runs, and sets an origin of its own
// once its quad exists, as subclasses do.
struct RecVisual : zoro::Visual {
    // Points at the caller's vector, so that vector must outlive the visual. It is set after the
    // base constructor has run, so the overrides below can write to it only once construction is
    // complete.
    std::vector<std::string>* log;
    RecVisual(std::vector<std::string>& l, Dynamic o) : zoro::Visual(std::move(o)), log(&l) {}

    // Writes the log line before handing the vector on, because the move leaves v empty. The
    // suffix therefore tells whether a geometry existed when the call came in, not after it.
    std::shared_ptr<Vector> set_size(std::shared_ptr<Vector> v) override {
        log->push_back("size " + (v ? std::to_string(static_cast<int>(v->x)) : std::string("none")) +
                       (get_geometry() ? " with geometry" : ""));
        return Visual::set_size(std::move(v));
    }
    // The "creating" suffix separates a quad the visual is making for itself from a geometry
    // handed in from outside.
    GeometryPtr set_geometry(GeometryPtr g) override {
        log->push_back(std::string("geometry ") + (g ? "set" : "none") + (creating_geometry() ? " creating" : ""));
        return Visual::set_geometry(std::move(g));
    }
    // The origin (5, 5) differs from the one passed as an option in the tests, so a comparison can
    // tell which of the two was applied last.
    void on_geometry_created() override {
        log->push_back("created");
        set_origin(std::make_shared<Vector>(5, 5));
    }
};

// A geometry that counts what reaches it.
struct CountingGeometry : Geometry {
    // Calls made while a visual is being built are counted too, so a test has to zero both
    // counters before it measures anything.
    int textures = 0, colors = 0;
    std::shared_ptr<prism::Texture> set_texture(std::shared_ptr<prism::Texture> t) override {
        ++textures;
        return Geometry::set_texture(std::move(t));
    }
    std::shared_ptr<prism::Color> set_color(std::shared_ptr<prism::Color> c) override {
        ++colors;
        return Geometry::set_color(std::move(c));
    }
};

// The reference points into the geometry and is valid while that vertex keeps its position. An
// index out of range throws through at().
const Vector& corner(const Geometry& g, std::size_t i) { return *g.vertices.at(i)->pos; }

}  // namespace

struct VisualTest : VisualFixture {};

TEST_F(VisualTest, MakesATexturedQuadOfItsSizeInTheDefaultBatcher) {
    // The rows pin the precedence of sizes. An explicit size beats the texture's, so 10 by 20 wins
    // over 256 by 128; the texture's size beats the fallback of 64 by 64.
    struct Row {
        const char* what;
        Dynamic extra;
        double w, h;
    } rows[] = {
        {"neither size nor texture", Dynamic::map(), 64, 64},
        {"a texture and no size", Dynamic::map({{"texture", Dynamic(texture("t", 256, 128))}}), 256, 128},
        {"a size beside a texture",
         Dynamic::map(
             {{"texture", Dynamic(texture("u", 256, 128))}, {"size", Dynamic(std::make_shared<Vector>(10, 20))}}),
         10, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Dynamic o = opts(row.extra);
        o.set("name", "v");
        auto v = zoro::Entity::create<zoro::Visual>(o);
        EXPECT_EQ(v->get_size()->x, row.w);
        EXPECT_EQ(v->get_size()->y, row.h);
        auto quad = std::dynamic_pointer_cast<QuadGeometry>(v->get_geometry());
        // Stops the test here on a failed cast, since the lines below dereference the quad.
        ASSERT_TRUE(quad);
        // Vertex 2 is the corner whose coordinates equal the full width and height, so this one
        // vertex shows both dimensions of the quad.
        EXPECT_EQ(corner(*quad, 2).x, row.w);
        EXPECT_EQ(corner(*quad, 2).y, row.h);
        EXPECT_TRUE(in_batcher(*quad, rig.renderer->batcher));
        // The ids derive from the entity's name: "v" gives "v.visual" for the geometry and
        // "v.visual.transform" for its transform.
        EXPECT_EQ(quad->id, "v.visual");
        EXPECT_EQ(quad->transform->id, "v.visual.transform");
        EXPECT_EQ(quad->transform->get_parent(), v->get_transform()) << "placed with the entity";
        EXPECT_EQ(quad->get_texture(), v->get_texture());
        EXPECT_EQ(quad->color, v->get_color());
        EXPECT_EQ(v->get_scene(), scene);
        // The rows share one scene and one entity name, so each visual is taken down before the
        // next is made.
        v->destroy();
    }
}

TEST_F(VisualTest, ConstructionReachesTheActualClassAndTheOriginOptionWins) {
    log.clear();
    auto size = std::make_shared<Vector>(30, 40);
    auto origin = std::make_shared<Vector>(1, 2);
    auto v = zoro::Entity::create<RecVisual>(
        log, opts(Dynamic::map({{"size", Dynamic(size)}, {"origin", Dynamic(origin)}})));
    // Neither size line carries " with geometry", so both calls precede the quad: first a size of
    // x 0, then the option's 30. The hook runs after the geometry is set, and its origin (5, 5) is
    // then replaced by the option's (1, 2).
    EXPECT_EQ(log, (std::vector<std::string>{"size 0", "size 30", "geometry set creating", "created"}));
    EXPECT_EQ(v->get_origin(), origin) << "applied after on_geometry_created";
    EXPECT_TRUE(v->has_custom_origin());

    log.clear();
    // Writing a component of the vector runs set_size again with that same vector. The single log
    // line also shows that the call does not trigger itself a second time.
    size->set_x(50);
    EXPECT_EQ(log, (std::vector<std::string>{"size 50 with geometry"})) << "the given vector is the visual's own";
    EXPECT_EQ(v->get_size(), size);
}

TEST_F(VisualTest, GeometryOptions) {
    auto b2 = batcher("second");
    struct Row {
        const char* what;
        Dynamic extra;
        // The flags count by value and not by presence: false and null behave as if no_geometry
        // were absent. Naming a batcher replaces the default one instead of adding to it, and
        // no_batcher_add true overrides even a named batcher.
        bool geometry, in_default, in_second;
    } rows[] = {
        {"no_geometry true", Dynamic::map({{"no_geometry", true}}), false, false, false},
        {"no_geometry false", Dynamic::map({{"no_geometry", false}}), true, true, false},
        {"no_geometry null", Dynamic::map({{"no_geometry", nullptr}}), true, true, false},
        {"a batcher", Dynamic::map({{"batcher", Dynamic(b2)}}), true, false, true},
        {"no_batcher_add with a batcher", Dynamic::map({{"batcher", Dynamic(b2)}, {"no_batcher_add", true}}), true,
         false, false},
        {"no_batcher_add false", Dynamic::map({{"batcher", Dynamic(b2)}, {"no_batcher_add", false}}), true, false,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        log.clear();
        auto v = zoro::Entity::create<RecVisual>(log, opts(row.extra));
        ASSERT_EQ(v->get_geometry() != nullptr, row.geometry);
        // The hook belongs to the quad the visual makes for itself, so it must run once with a
        // geometry and not at all without one.
        EXPECT_EQ(std::count(log.begin(), log.end(), "created"), row.geometry ? 1 : 0);
        // There is no geometry to look up here, and dereferencing it below would fail. This visual
        // skips the destroy and is left to the fixture's teardown, which empties the scene.
        if (!row.geometry) continue;
        EXPECT_EQ(in_batcher(*v->get_geometry(), rig.renderer->batcher), row.in_default);
        EXPECT_EQ(in_batcher(*v->get_geometry(), b2), row.in_second);
        v->destroy();
    }
}

TEST_F(VisualTest, WithoutAGeometrySettersOnlyStoreAndOriginAndRotationStillApply) {
    auto origin = std::make_shared<Vector>(3, 4);
    auto v = zoro::Entity::create<zoro::Visual>(
        opts(Dynamic::map({{"no_geometry", true}, {"origin", Dynamic(origin)}, {"rotation_z", 90}})));
    EXPECT_EQ(v->get_origin(), origin);
    EXPECT_DOUBLE_EQ(v->get_radians(), 1.570796326794895);
    // These setters must cope with a null geometry. The values they store are what a geometry
    // installed later is given.
    v->set_depth(3);
    v->set_visible(false);
    v->set_clip_rect(std::make_shared<prism::Rectangle>(0, 0, 1, 1));
    EXPECT_EQ(v->get_depth(), 3);
    EXPECT_FALSE(v->get_visible());

    // A geometry installed later receives colour, group, depth and visibility only.
    auto g = Geometry::create(Dynamic::map({{"depth", 9}}));
    v->set_group(2);
    v->set_geometry(g);
    // The geometry was created with depth 9, and the visual's stored 3 replaces it on
    // installation. The group was likewise set while no geometry was there to receive it.
    EXPECT_EQ(g->get_depth(), 3);
    EXPECT_EQ(g->get_group(), 2);
    EXPECT_FALSE(g->visible);
    EXPECT_EQ(g->color, v->get_color());
    EXPECT_FALSE(g->get_clip_rect()) << "the clip rectangle is not pushed";
    EXPECT_EQ(g->transform->get_parent(), v->get_transform());
}

TEST_F(VisualTest, AGivenGeometryKeepsItsTextureAndShaderAndTakesTheRest) {
    // Two different textures are in play: this one on the geometry and "other" in the visual's
    // options. The geometry has to come out still holding this one.
    auto own = texture("own", 8, 8);
    auto g = Geometry::create(Dynamic::map({{"texture", Dynamic(own)}}));
    log.clear();
    auto color = std::make_shared<prism::Color>(1, 0, 0, 1);
    Dynamic o = opts(Dynamic::map({{"geometry", Dynamic(g)},
                                   {"texture", Dynamic(texture("other", 4, 4))},
                                   {"color", Dynamic(color)},
                                   {"depth", 2},
                                   {"group", 5},
                                   {"visible", 0},
                                   {"name", "given"}}));
    auto v = zoro::Entity::create<RecVisual>(log, o);
    EXPECT_EQ(v->get_geometry(), g);
    EXPECT_EQ(g->get_texture(), own);
    EXPECT_EQ(g->color, color);
    EXPECT_EQ(g->get_depth(), 2);
    EXPECT_EQ(g->get_group(), 5);
    EXPECT_FALSE(g->visible) << "0 converts to false";
    EXPECT_EQ(g->id, "given.visual");
    // A geometry handed in does not run the creation hook, so the origin that RecVisual sets there
    // is not applied to it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "created"), 0);
}

TEST_F(VisualTest, ForwardsOnlyWhatChanges) {
    auto t = texture("t", 16, 16);
    auto g = Geometry::create<CountingGeometry>(Dynamic::map({{"texture", Dynamic(t)}}));
    auto v = zoro::Entity::create<zoro::Visual>(opts(Dynamic::map({{"geometry", Dynamic(g)}})));
    // Building the visual already pushed values through the counting setters, so the counts start
    // again from here.
    g->textures = g->colors = 0;

    v->set_texture(t);
    EXPECT_EQ(g->textures, 0) << "the geometry's own texture object is not set again";
    // The new texture has the same dimensions as the old one but is another object. Identity
    // decides whether it is forwarded, not size.
    v->set_texture(texture("t2", 16, 16));
    EXPECT_EQ(g->textures, 1);

    v->set_color(nullptr);
    EXPECT_EQ(g->colors, 0) << "a null colour never reaches the vertices";
    // What counts is the colour stored before the call. This call finds null and just stores its
    // argument; the next one finds that colour in place and reaches the geometry, which brings the
    // count to 1.
    v->set_color(std::make_shared<prism::Color>());
    EXPECT_EQ(g->colors, 0) << "nothing is forwarded while the visual has no colour";
    v->set_color(std::make_shared<prism::Color>(0, 0, 0, 1));
    EXPECT_EQ(g->colors, 1);

    v->set_locked(true);
    EXPECT_TRUE(g->locked);
    auto clip = std::make_shared<prism::Rectangle>(1, 2, 3, 4);
    v->set_clip_rect(clip);
    EXPECT_EQ(g->get_clip_rect(), clip);
}

TEST_F(VisualTest, ReplacingTheGeometryDropsTheOldOne) {
    auto v = zoro::Entity::create<zoro::Visual>(opts());
    // Holding the pointer keeps the old geometry alive after it is replaced, so its flags can
    // still be read.
    auto first = v->get_geometry();
    // Without a check for the same object, the visual would drop the geometry it is about to keep.
    EXPECT_EQ(v->set_geometry(first), first);
    EXPECT_FALSE(first->dropped) << "the same geometry again changes nothing";

    auto second = Geometry::create();
    v->set_geometry(second);
    EXPECT_TRUE(first->dropped);
    EXPECT_FALSE(first->added);
    EXPECT_FALSE(in_batcher(*first, rig.renderer->batcher));
    EXPECT_EQ(v->get_geometry(), second);
}

TEST_F(VisualTest, RotationAboutZ) {
    auto still = zoro::Entity::create<zoro::Visual>(opts());
    EXPECT_TRUE(still->rotation_euler().equals(Vector(0, 0, 0, 0)));
    EXPECT_EQ(still->rotation_quat().w, 1);
    EXPECT_EQ(still->rotation_quat().z, 0);

    auto v = zoro::Entity::create<zoro::Visual>(opts(Dynamic::map({{"rotation_z", 90}})));
    // The literal is compared exactly and lies slightly below pi/2, which is 1.5707963267948966 as
    // a double. A conversion with a more precise factor would fail here.
    EXPECT_EQ(v->get_radians(), 1.570796326794895);
    EXPECT_EQ(v->get_rotation_z(), 90);
    // A quaternion holds the sine of half the angle, so 90 degrees about z gives sin(45 degrees),
    // about 0.7071.
    EXPECT_NEAR(v->get_rotation()->z, 0.7071067811865476, 1e-12) << "the entity's transform turned";
    EXPECT_NEAR(v->rotation_euler().z, 1.570796326794895, 1e-12);
    v->set_rotation_z(30);
    // The angle is kept in radians and converted back on reading, and the round trip does not give
    // 30 exactly, although 90 above does come back as 90.
    EXPECT_EQ(v->get_rotation_z(), 30.000000000000004) << "the system's own degree factors";

    // A rotation through the entity's transform updates the Euler angles only.
    auto q = std::make_shared<prism::Quaternion>();
    // The angle of 0.25 radians is about 14.3 degrees, far enough from 30 to show that
    // get_rotation_z keeps reporting the last value given to set_rotation_z.
    q->setFromEuler(Vector(0, 0, 0.25));
    v->set_rotation(q);
    EXPECT_EQ(v->get_rotation_z(), 30.000000000000004);
    EXPECT_NEAR(v->rotation_euler().z, 0.25, 1e-12);
    EXPECT_NEAR(v->rotation_quat().z, q->z, 1e-15);
}

TEST_F(VisualTest, ReparentingKeepsTheGeometryOnTheEntitysTransform) {
    auto parent = zoro::Entity::create<zoro::Visual>(opts());
    auto child = zoro::Entity::create<zoro::Visual>(opts());
    auto g = child->get_geometry();
    child->set_parent(parent);
    EXPECT_EQ(g->transform->get_parent(), child->get_transform());
    parent->set_pos(std::make_shared<Vector>(100, 50));
    // This local hides the corner() helper. It starts at the geometry's own origin, so after the
    // transform it holds the accumulated offset: the child adds nothing and the parent adds (100,
    // 50).
    Vector corner(0, 0);
    corner.transform(*g->transform->get_world()->get_matrix());
    EXPECT_EQ(corner.x, 100) << "moved with the parent";
    EXPECT_EQ(corner.y, 50);
}

TEST_F(VisualTest, DestroyDropsTheGeometryOnce) {
    auto v = zoro::Entity::create<zoro::Visual>(opts(Dynamic::map({{"texture", Dynamic(texture("t", 2, 2))}})));
    // Taken before the destroy, because the visual gives up its own pointer and the dropped state
    // could not be inspected otherwise.
    auto g = v->get_geometry();
    v->destroy();
    EXPECT_FALSE(v->get_geometry());
    EXPECT_FALSE(v->get_texture());
    EXPECT_TRUE(g->dropped);
    EXPECT_FALSE(in_batcher(*g, rig.renderer->batcher));
    EXPECT_EQ(rig.renderer->batcher->geometry_count(), 0);
    v->destroy();  // idempotent
}

TEST_F(VisualTest, ASizeVectorThatOutlivesItsVisualCallsNothing) {
    auto size = std::make_shared<Vector>(10, 10);
    std::weak_ptr<zoro::Visual> gone;
    {
        // The block ends the test's own reference, and destroy ends the scene's. If the size
        // vector's listener held a strong reference, the weak pointer would not expire.
        auto v = zoro::Entity::create<RecVisual>(log, opts(Dynamic::map({{"size", Dynamic(size)}})));
        gone = v;
        log.clear();
        size->set_x(15);
        EXPECT_EQ(log, (std::vector<std::string>{"size 15 with geometry"})) << "heard while the visual lives";
        v->destroy();
    }
    EXPECT_TRUE(gone.expired()) << "the vector's listener does not keep its visual alive";
    log.clear();
    // The vector is still usable on its own: the value is stored although no visual is left to
    // hear of it.
    size->set_x(20);
    EXPECT_TRUE(log.empty()) << "the write reached the freed visual";
    EXPECT_EQ(size->x, 20);
    EXPECT_EQ(rig.renderer->batcher->geometry_count(), 0) << "nothing made a geometry again";
}

TEST_F(VisualTest, RejectsAMissingOptionsRecord) {
    // The options go in directly, because opts() would turn a null into a map and hide the case.
    for (const Dynamic& o : {Dynamic(), Dynamic(nullptr)}) {
        try {
            zoro::Entity::create<zoro::Visual>(o);
            // Reached when create returns normally. The explicit try block is there so that the
            // message text can be compared as well as the type.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Visual needs not-null options at the moment");
        }
    }
    EXPECT_EQ(scene->entities.size(), 0u) << "nothing joined the scene";
}
