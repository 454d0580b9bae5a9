// Geometry state, sort keys, geometry and its membership in batchers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "RenderRig.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"

using namespace prism_test;
using base::Dynamic;
using prism::Batcher;
using prism::Rectangle;
using prism::Shader;
using prism::Texture;
using prism::Vector;
using prism::geometry::Geometry;
using prism::geometry::GeometryKey;
using prism::geometry::GeometryState;
using prism::geometry::Vertex;

namespace {

// Two calls with one id give two separate objects, which the tests use to tell identity from equal
// ids.
std::shared_ptr<Texture> texture(const std::string& id) {
    return zoro::resource::Resource::make<Texture>(Dynamic::map({{"id", id}}));
}
std::shared_ptr<Shader> shader(const std::string& id) {
    return zoro::resource::Resource::make<Shader>(Dynamic::map({{"id", id}}));
}

// Tests move the result later through get_pos()->set_x, which the transform notices without
// another set_pos.
std::shared_ptr<prism::Transform> transform_at(double x, double y) {
    auto t = std::make_shared<prism::Transform>();
    t->set_pos(std::make_shared<Vector>(x, y));
    return t;
}

// A one-vertex geometry at (x, y) under `parent`.
std::shared_ptr<Geometry> point_under(const std::shared_ptr<prism::Transform>& parent, double x, double y,
                                      const Dynamic& options = {}) {
    auto g = Geometry::create(options);
    g->add(std::make_shared<Vertex>(std::make_shared<Vector>(x, y, 0, 0)));
    // Uses the dot on the holder: the arrow would reach the transform and so make it, and several
    // tests need it still unmade.
    g->transform.set_parent(parent);
    return g;
}

// Where the first vertex is drawn along x; -1 when nothing is drawn.
float drawn_x(Geometry& g) {
    // The result of batch_packed is the number of vertices written. A one-vertex geometry gives 1
    // when drawn, and the tests place it at positive x, so -1 cannot be mistaken for a position.
    prism::geometry::PackedVertex out{};
    return g.batch_packed(reinterpret_cast<std::uint8_t*>(&out), false) == 1 ? out.x : -1.0f;
}

}  // namespace

// The flag tells whether a state changed in a way that affects batching. Depth is the sort field
// that does not raise it.
TEST(GeometryState, DirtyFollowsEverySortFieldButDepth) {
    RenderRig rig;
    GeometryState a, b;
    EXPECT_FALSE(a.dirty);
    a.set_group(0);
    EXPECT_TRUE(a.dirty) << "an unchanged value still raises it";

    GeometryState clean;
    // The source is not dirty itself, so the flag on the target comes from the writes and is not
    // copied.
    clean.clone_onto(b);
    EXPECT_TRUE(b.dirty) << "clone_onto goes through the setters";

    // Same id, different objects: a state compares textures by identity, whereas sort keys compare
    // them by id.
    auto t1 = texture("same");
    auto t2 = texture("same");
    struct Row {
        const char* what;
        std::function<void(GeometryState&)> change;
        bool dirty;
    } rows[] = {
        {"depth alone", [](GeometryState& s) { s.set_depth(4); }, false},
        {"NaN depth", [](GeometryState& s) { s.set_depth(std::nan("")); }, false},
        {"clip rectangle values", [](GeometryState& s) { s.clip_rect->set(1, 2, 3, 4); }, false},
        {"group", [](GeometryState& s) { s.set_group(2); }, true},
        {"another texture object with the same id", [&](GeometryState& s) { s.set_texture(t2); }, true},
        {"primitive type", [](GeometryState& s) { s.set_primitive_type(4); }, true},
        {"clip flag", [](GeometryState& s) { s.set_clip(true); }, true},
    };
    for (const Row& row : rows) {
        GeometryState mine, theirs;
        mine.set_texture(t1);
        theirs.set_texture(t1);
        // set_texture raised the flag, so it is cleared here. Otherwise each row would read as
        // dirty whatever update did.
        mine.clean();
        auto own_rect = mine.clip_rect;
        row.change(theirs);
        // Both states were alike before the row changed one of them, so a raised flag afterwards
        // comes from that single difference.
        mine.update(theirs);
        EXPECT_EQ(mine.dirty, row.dirty) << row.what;
        // The rectangle's values are copied into the existing object. Sharing the other state's
        // rectangle would let later changes to it leak in here.
        EXPECT_EQ(mine.clip_rect, own_rect) << row.what << ": keeps its own rectangle";
        EXPECT_TRUE(mine.clip_rect->equal(theirs.clip_rect.get())) << row.what;
    }
}

TEST(Batcher, KeysSortAsTheDrawingOrderSays) {
    RenderRig rig;
    auto s_a = shader("a"), s_b = shader("b");
    auto t_a = texture("a"), t_ab = texture("ab");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each key starts with timestamp 1, so a row that does not set the time ties on it and must be
    // decided by something else.
    auto key = [](std::function<void(GeometryKey&)> f) {
        GeometryKey k;
        k.timestamp = 1;
        f(k);
        return k;
    };
    struct Row {
        const char* what;
        GeometryKey a, b;
        // The number of the test that decided, not just the sign. A comparison that gives the
        // right order for the wrong reason still fails, for example when texture is looked at
        // before shader.
        int rule;
    } rows[] = {
        {"lower depth first", key([](auto& k) { k.depth = -1; }), key([](auto&) {}), 1},
        {"higher depth after", key([](auto& k) { k.depth = 2; }), key([](auto&) {}), 2},
        {"shader ids byte-wise", key([&](auto& k) { k.shader = s_a; }), key([&](auto& k) { k.shader = s_b; }), 3},
        {"a shader sorts after none", key([&](auto& k) { k.shader = s_a; }), key([](auto&) {}), 5},
        {"no shader before one", key([](auto&) {}), key([&](auto& k) { k.shader = s_b; }), 6},
        {"a prefix id sorts first", key([&](auto& k) { k.texture = t_ab; }), key([&](auto& k) { k.texture = t_a; }), 8},
        {"no texture before one", key([](auto&) {}), key([&](auto& k) { k.texture = t_a; }), 10},
        {"shader decides before texture", key([&](auto& k) { k.shader = s_a, k.texture = t_ab; }),
         key([&](auto& k) { k.shader = s_b, k.texture = t_a; }), 3},
        {"primitive type", key([](auto& k) { k.primitive_type = 1; }), key([](auto& k) { k.primitive_type = 4; }), 11},
        {"clipped before unclipped", key([](auto& k) { k.clip = true; }), key([](auto&) {}), 14},
        {"older first", key([](auto& k) { k.timestamp = 0.5; }), key([](auto&) {}), 15},
        {"equal timestamps: after", key([](auto&) {}), key([](auto&) {}), 17},
        {"NaN depth goes on to the next test", key([&](auto& k) { k.depth = nan, k.texture = t_a; }), key([](auto&) {}),
         9},
        {"NaN timestamp: sequence", key([&](auto& k) { k.timestamp = nan, k.sequence = 3; }),
         key([](auto& k) { k.sequence = 4; }), 18},
        {"group takes no part", key([](auto& k) { k.group = 9; }), key([](auto&) {}), 17},
    };
    for (const Row& row : rows) {
        // NaN is neither less nor greater than anything, so a NaN depth passes both depth tests
        // and the texture decides with 9. A NaN timestamp likewise passes on to the sequence, 3
        // against 4, giving 18.
        EXPECT_EQ(Batcher::compare_rule(row.a, row.b), row.rule) << row.what;
    }
    GeometryKey k;
    // A key equals itself, though two separate keys with the same fields do not compare as 0, as
    // the last two checks show.
    EXPECT_EQ(Batcher::geometry_compare(k, k), 0);
    EXPECT_EQ(Batcher::compare_rule_to_string(14), "clipped");
    // A number without a name gives a fallback text instead of an error.
    EXPECT_EQ(Batcher::compare_rule_to_string(21), "unknown");
    EXPECT_EQ(Batcher::geometry_compare(rows[0].a, rows[0].b), -1);
    // Two keys alike in every field each come after the other. Code that searches by comparison
    // cannot take matching fields for a match.
    EXPECT_EQ(Batcher::geometry_compare(rows[11].a, rows[11].b), 1);
    EXPECT_EQ(Batcher::geometry_compare(rows[11].b, rows[11].a), 1);
}

TEST(Geometry, DefaultsAndOptions) {
    RenderRig rig;
    auto g = Geometry::create();
    EXPECT_TRUE(g->visible);
    EXPECT_FALSE(g->immediate || g->locked || g->added || g->get_clip());
    // A geometry reports no rectangle until it is given one, although a bare GeometryState has a
    // rectangle object from the start.
    EXPECT_EQ(g->get_clip_rect(), nullptr);
    // Without an id option the geometry takes its uuid as id.
    EXPECT_EQ(g->id, g->uuid);
    EXPECT_EQ(g->color->r, 1);

    auto rect = std::make_shared<Rectangle>(1, 2, 3, 4);
    auto b = rig.renderer->batcher;
    auto h = Geometry::create(Dynamic::map({{"clip_rect", Dynamic(rect)}, {"batcher", Dynamic(b)}, {"id", "h"}}));
    EXPECT_EQ(h->get_clip_rect(), rect);
    EXPECT_FALSE(h->get_clip()) << "a rectangle from the options does not switch clipping on";
    EXPECT_TRUE(h->added);
    EXPECT_EQ(b->geometry_count(), 1);
    // Copied as a number, because the clip changes below refresh the key.
    const int h_sequence = h->key->sequence;
    // The batcher option normally adds the geometry at once. This second option holds that back.
    auto none = Geometry::create(Dynamic::map({{"batcher", Dynamic(b)}, {"no_batcher_add", true}}));
    EXPECT_FALSE(none->added);
    // The same rectangle as before, but set through the setter, which does switch clipping on.
    // Passing null switches it off.
    h->set_clip_rect(rect);
    EXPECT_TRUE(h->get_clip());
    h->set_clip_rect(nullptr);
    EXPECT_FALSE(h->get_clip());
    // Each clip change files the geometry again, and it must leave its old place first or it would
    // be counted twice.
    EXPECT_EQ(b->geometry_count(), 1);

    EXPECT_EQ(none->key->sequence, h_sequence + 1);
    // Only creating a geometry advances the sequence here: h was made first, none took the next
    // number, and refreshing h's key then reads that number without raising it.
    EXPECT_EQ(h->key->sequence, none->key->sequence) << "a refreshed key takes the latest sequence";
}

// The sorted collections find entries by key, so a changed sort field must move the geometry in
// each batcher that holds it, not just in the one named at creation.
TEST(Geometry, SortFieldChangesRefileInEveryBatcher) {
    RenderRig rig;
    auto b1 = rig.renderer->batcher;
    auto b2 = rig.renderer->create_batcher();
    auto low = triangles(Dynamic::map({{"depth", 1}, {"batcher", Dynamic(b1)}}));
    auto g = triangles(Dynamic::map({{"depth", 5}, {"batcher", Dynamic(b1)}}));
    b2->add(low);
    b2->add(g);
    auto order = [](const std::shared_ptr<Batcher>& b) { return b->geometry.toArray(); };
    EXPECT_EQ(order(b1).front(), low);

    const double stamp = g->key->timestamp;
    g->set_depth(5);
    EXPECT_EQ(g->key->timestamp, stamp) << "an unchanged depth changes nothing";
    // Depth 0 is now below the other geometry's 1, which turns the order round in both batchers.
    g->set_depth(0);
    for (const auto& b : {b1, b2}) {
        // Stops the test here if a batcher lost or doubled the geometry, since the next check
        // reads the front of the list.
        ASSERT_EQ(b->geometry_count(), 2);
        EXPECT_EQ(order(b).front(), g);
        // Looks it up with the current key: an entry still filed under its old position could be
        // missed by the search.
        EXPECT_TRUE(b->geometry.contains(g->key));
    }
    auto t = texture("t");
    g->set_texture(t);
    EXPECT_EQ(order(b1).front(), g) << "depth decides before the texture";
    g->set_depth(1);
    EXPECT_EQ(order(b1).back(), g) << "at equal depth, geometry with a texture goes after geometry without";
    EXPECT_EQ(order(b2).back(), g);
    EXPECT_EQ(g->get_texture(), t);

    // A plain drop leaves each batcher, empties the list of links and takes the transform away.
    g->drop();
    EXPECT_EQ(b1->geometry_count(), 1);
    EXPECT_EQ(b2->geometry_count(), 1);
    EXPECT_TRUE(g->batchers.empty());
    EXPECT_FALSE(g->added);
    EXPECT_TRUE(g->dropped);
    EXPECT_EQ(g->transform, nullptr);

    // The false leaves the link in place, so the count does not go down.
    low->drop(false);
    EXPECT_EQ(b1->geometry_count(), 1) << "dropped without leaving: still held, never drawn";
}

// A geometry lists its batchers in the order they took it, whichever leaves
// (the first link is kept apart from the others).
TEST(Geometry, BatchersStayListedInTheOrderTheyTookTheGeometry) {
    RenderRig rig;
    std::vector<std::shared_ptr<Batcher>> b{rig.renderer->batcher, rig.renderer->create_batcher(),
                                            rig.renderer->create_batcher(), rig.renderer->create_batcher()};
    auto g = triangles();
    // Spells the links as digits, each the index of a batcher in b. They are weak, so each is
    // locked before it is compared.
    const auto listed = [&g, &b] {
        std::string out;
        for (const auto& w : g->batchers)
            for (std::size_t i = 0; i < b.size(); ++i)
                if (w.lock() == b[i]) out += std::to_string(i);
        return out;
    };
    for (const auto& batcher : b) batcher->add(g);
    // Adding a second time, even with the extra argument, must not create a second link.
    b[1]->add(g, true);
    EXPECT_EQ(listed(), "0123") << "listed once each";
    b[0]->remove(g);
    EXPECT_EQ(listed(), "123") << "the first leaves: the next takes its place";
    b[2]->remove(g);
    EXPECT_EQ(listed(), "13");
    // A batcher that comes back joins at the end and does not regain its old first place.
    b[0]->add(g);
    EXPECT_EQ(listed(), "130");
    g->set_depth(3);
    EXPECT_EQ(listed(), "130") << "a re-filing keeps the list";
    // The re-filing reaches the three batchers that hold the geometry and must not bring it back
    // into b[2], which it left.
    for (const auto& batcher : b) EXPECT_EQ(batcher->geometry.contains(g->key), batcher != b[2]);
    b[3]->remove(g);
    b[1]->remove(g);
    EXPECT_EQ(listed(), "0");
    // The flag stays up as long as one batcher holds the geometry and falls when the last one lets
    // go.
    EXPECT_TRUE(g->added);
    b[0]->remove(g);
    EXPECT_TRUE(g->batchers.empty());
    EXPECT_FALSE(g->added);
}

TEST(Geometry, TiedKeysAreAllFoundAgain) {
    RenderRig rig;
    auto b = rig.renderer->batcher;
    // Without a platform clock every key has timestamp 0: all of them tie.
    std::vector<prism::geometry::GeometryPtr> all;
    // The geometries differ in nothing the key sorts by except the sequence, which grows with each
    // one made.
    for (int i = 0; i < 20; ++i) all.push_back(triangles(Dynamic::map({{"batcher", Dynamic(b)}})));
    EXPECT_EQ(b->geometry_count(), 20);
    for (const auto& g : all) EXPECT_TRUE(b->geometry.contains(g->key));
    EXPECT_EQ(b->geometry.toArray().front(), all.front()) << "the older key first";
    // Each removal has to find exactly its own key among the ties. A search that went astray would
    // leave an entry behind, and the count would not reach 0.
    for (const auto& g : all) b->remove(g);
    EXPECT_EQ(b->geometry_count(), 0);
}

TEST(Geometry, BatchWritesWorldSpaceFloats) {
    RenderRig rig;
    auto g = Geometry::create(Dynamic::map({{"pos", Dynamic(std::make_shared<Vector>(10, 20, 0))}}));
    auto v =
        std::make_shared<Vertex>(std::make_shared<Vector>(1, 2, 0, 0), std::make_shared<prism::Color>(1, 0.5, 0, 1));
    v->uv->uv0->set_uv(0.25, 0.75);
    g->add(v);
    // The geometry and its vertex now hold the same colour object, which the second half of the
    // test relies on.
    g->set_color(v->color);
    // Sixteen floats are room for four vertices of four floats each.
    kiln::api::buffers::Float32Array p(16), t(16), c(16);
    // The leading numbers are float offsets: 8 for positions, 4 for texture coordinates and 0 for
    // colours.
    g->batch(8, 4, 0, 0, p, t, c);
    auto floats = [](const kiln::api::buffers::Float32Array& a) {
        std::vector<float> out;
        for (int i = 0; i < a.length(); ++i) out.push_back(a.get(i));
        return out;
    };
    // Position (1, 2) plus the transform's (10, 20) gives 11 and 22 at indices 8 and 9. The
    // translation applies although the vertex has w = 0, and that 0 is written out unchanged.
    EXPECT_EQ(floats(p), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 11, 22, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(floats(t), (std::vector<float>{0, 0, 0, 0, 0.25f, 0.75f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(floats(c), (std::vector<float>{1, 0.5f, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    v->pos->w = 1;
    // Changes the colour in place, with no call to set_color. The next batch must read the object
    // again.
    g->color->set_r(0.25);
    g->batch(0, 0, 0, 0, p, t, c);
    EXPECT_EQ(p.get(0), 11);
    EXPECT_EQ(p.get(3), 1) << "w is kept, and the translation is added once";
    EXPECT_EQ(c.get(0), 0.25f) << "the shared colour object shows its change";

    // Four floats from offset 13 would need 17 places in an array of 16.
    EXPECT_THROW(g->batch(13, 0, 0, 0, p, t, c), std::out_of_range) << "no room: nothing written";
    // Adds to the position (10, 20, 0) given at creation, so x becomes 11 and z becomes 3.
    g->translate(Vector(1, 2, 3));
    EXPECT_EQ(g->transform->get_pos()->x, 11);
    EXPECT_EQ(g->transform->get_pos()->z, 3);
}

// A geometry's transform is made only when something reaches it: until then
// the geometry draws with its parent's world. What draws must be the same
// before and after it is made, and every write after it shows.
TEST(Geometry, ATransformReachedLateTakesOverWhereTheParentLeftIt) {
    RenderRig rig;
    auto parent = transform_at(10, 20);
    auto g = point_under(parent, 1, 2, Dynamic::map({{"id", "late"}}));
    // Hides the helper of the same name inside this test. The leading :: reaches the helper.
    const auto drawn_x = [&g] { return ::drawn_x(*g); };
    EXPECT_EQ(drawn_x(), 11);
    parent->get_pos()->set_x(30);
    EXPECT_EQ(drawn_x(), 31) << "the parent's move shows before the transform is made";

    // Converting the holder to a shared pointer is what makes the transform.
    const std::shared_ptr<prism::Transform> reached = g->transform;
    ASSERT_TRUE(reached);
    EXPECT_EQ(reached->get_parent(), parent);
    // The transform takes its id from the geometry's uuid and its name from the geometry's id,
    // even when it is made late.
    EXPECT_EQ(reached->id, g->uuid);
    EXPECT_EQ(reached->name, "late");
    EXPECT_EQ(drawn_x(), 31) << "making it moves nothing";
    EXPECT_EQ(g->transform.get(), reached.get()) << "made once";

    int moves = 0;
    reached->listen_pos(
        base::Handler<void(const std::shared_ptr<Vector>&)>([&moves](const std::shared_ptr<Vector>&) { ++moves; }));
    // The positions add up along the chain: parent 30, own 5 and vertex 1 give 36. With the parent
    // at 0 the sum is 6.
    reached->get_pos()->set_x(5);
    EXPECT_EQ(moves, 1) << "a handler added after it was made sees the write";
    EXPECT_EQ(drawn_x(), 36) << "a write to it shows at the next draw";
    parent->get_pos()->set_x(0);
    EXPECT_EQ(drawn_x(), 6) << "and so does the parent's";

    // Parented and made while under another parent: the new one holds.
    auto other = Geometry::create();
    other->add(std::make_shared<Vertex>(std::make_shared<Vector>(1, 0, 0, 0)));
    other->transform.set_parent(parent);
    // Sets a parent and takes it away before the transform exists, so the holder must forget the
    // first one and not hand it on when the transform is made.
    other->transform.set_parent(nullptr);
    prism::geometry::PackedVertex out{};
    ASSERT_EQ(other->batch_packed(reinterpret_cast<std::uint8_t*>(&out), false), 1);
    EXPECT_EQ(out.x, 1) << "no parent: drawn where its vertices say";
    EXPECT_EQ(other->transform->get_parent(), nullptr);

    g->drop();
    EXPECT_EQ(g->transform, nullptr);
    EXPECT_EQ(drawn_x(), -1) << "a dropped geometry draws nothing";
    other->drop();
    EXPECT_EQ(other->transform, nullptr) << "dropped after it was made: gone too";
    // After a drop, reaching for the transform gives null instead of making one, whether or not it
    // had been made before.
    auto never = Geometry::create();
    never->drop();
    EXPECT_EQ(never->transform.get(), nullptr) << "never made after a drop";
}

// Until its transform is made a geometry reads its parent without holding
// it: a parent let go of, destroyed or replaced, before the draw or by a
// handler the draw's own reading runs, must not be read after it is gone.
TEST(Geometry, AParentGoneOrReplacedBeforeOrDuringTheDrawIsNotReadAfter) {
    // Each change is tried at two moments: before the draw, and from inside the computation that
    // the draw itself sets off.
    enum class When { Before, InAHandlerOfTheDraw };
    enum class What { LetGo, Destroy, Replace };
    struct Case {
        const char* what;
        When when;
        What change;
        // Released, the parent contributes nothing and the vertex shows at its own 1. Destroyed,
        // it stops the drawing. Replaced, the other parent gives 100 + 1 = 101, even when the swap
        // comes in the middle of the draw.
        float drawn_x;  // -1: nothing drawn
    };
    const Case cases[] = {
        {"let go before", When::Before, What::LetGo, 1},
        {"destroyed before", When::Before, What::Destroy, -1},
        {"replaced before", When::Before, What::Replace, 101},
        {"let go while its handler runs", When::InAHandlerOfTheDraw, What::LetGo, 1},
        {"destroyed while its handler runs", When::InAHandlerOfTheDraw, What::Destroy, -1},
        {"replaced while its handler runs", When::InAHandlerOfTheDraw, What::Replace, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderRig rig;
        auto parent = transform_at(10, 0);
        auto other = transform_at(100, 0);
        auto g = point_under(parent, 1, 0);
        ASSERT_EQ(drawn_x(*g), 11);

        // Holds the variables by reference, so that reset releases this test's own pointer to the
        // parent. The kind of change is copied.
        const auto change = [&g, &parent, &other, what = c.change] {
            switch (what) {
                case What::LetGo: parent.reset(); break;
                case What::Destroy: parent->destroy(); break;
                case What::Replace: g->transform.set_parent(other); break;
            }
        };
        bool ran = false;
        if (c.when == When::Before) {
            change();
        } else {
            // A handler of anyone else's on the parent's computation, which
            // the next draw runs once the parent has moved.
            parent->listen(prism::Transform::TransformHandler([&ran, &change](prism::Transform&) {
                // Must act once: after the first run the parent pointer may be empty or its
                // transform destroyed, and the change would touch it again.
                if (ran) return;
                ran = true;
                change();
            }));
            // The draw above left the parent computed. Moving it makes the next draw compute it
            // again, and that is what runs the handler.
            parent->get_pos()->set_x(20);
        }
        EXPECT_EQ(drawn_x(*g), c.drawn_x);
        EXPECT_FALSE(g->transform.made()) << "drawing makes no transform";
    }
}

TEST(Geometry, VertexLimitIsTheDefaultBatchers) {
    RenderRig rig;
    // The geometry below joins no batcher, yet the limit of the renderer's default batcher applies
    // to it.
    rig.renderer->batcher->max_verts = 2;
    auto g = Geometry::create(Dynamic::map({{"id", "big"}}));
    g->add(std::make_shared<Vertex>(std::make_shared<Vector>()));
    g->add(std::make_shared<Vertex>(std::make_shared<Vector>()));
    try {
        g->add(std::make_shared<Vertex>(std::make_shared<Vector>()));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "big / Currently a single geometry cannot exceed the maximum vert count of 2");
    }
    // The vertex is stored before the limit is checked, so the one that raised the error stays in
    // the list.
    EXPECT_EQ(g->vertices.size(), 3u);
}

TEST(Geometry, VertexCloneIsDeep) {
    Vertex v(std::make_shared<Vector>(1, 2, 3, 4));
    // Reaching coordinate 5 makes it, so the clone has a real object to copy and not just an
    // untouched slot.
    v.uv->coord(5)->set(1, 2, 3, 4);
    auto c = v.clone();
    // Writes to the position, colour and coordinate of the clone. A part shared with the original
    // would show the new value there.
    c->pos->x = 9;
    c->color->r = 0;
    c->uv->coord(5)->u = 7;
    EXPECT_EQ(v.pos->x, 1);
    EXPECT_EQ(v.color->r, 1);
    EXPECT_EQ(v.uv->coord(5)->u, 1);
    EXPECT_EQ(c->uv->coord(5)->t, 4);
    // The text shows u and v and leaves out the other two values.
    EXPECT_EQ(prism::geometry::TextureCoord(0.5, 1).toString(), "{ u:0.5, v:1 }");
}

// The coordinates after the first and the normal are made when first
// reached: until then each reads as a new one, (0, 0, 0, 0); once reached it
// is the same object at every read, the vertex's own, and a copy copies it.
TEST(Geometry, UntouchedCoordinatesAndNormalsReadAsNew) {
    std::vector<std::shared_ptr<Vertex>> made;
    Vertex::make_many(2, nullptr, made);
    const auto single = std::make_shared<Vertex>(std::make_shared<Vector>(1, 2));
    const auto zeros = std::array<double, 4>{};
    // Covers both ways of making a vertex, together and alone. These reads reach the coordinates
    // and so make them.
    for (const auto& v : {made[0], made[1], single}) {
        EXPECT_EQ((std::array<double, 4>{v->normal->x, v->normal->y, v->normal->z, v->normal->w}), zeros);
        for (auto* c : v->uv->all()) EXPECT_EQ((std::array<double, 4>{(*c)->u, (*c)->v, (*c)->w, (*c)->t}), zeros);
    }
    // A new pair, because the loop above has already touched each coordinate of the first one.
    std::vector<std::shared_ptr<Vertex>> fresh;
    Vertex::make_many(2, nullptr, fresh);
    const std::shared_ptr<prism::geometry::TextureCoord> kept = fresh[1]->uv->coord(7);
    kept->set(1, 2, 3, 4);
    EXPECT_EQ(fresh[1]->uv->coord(7).get(), kept.get());
    EXPECT_EQ(fresh[1]->uv->coord(7)->t, 4);
    EXPECT_EQ(fresh[0]->uv->coord(7)->t, 0) << "each vertex has its own";
    fresh[1]->normal->set_z(5);
    EXPECT_EQ(fresh[1]->normal->z, 5);
    const auto copy = fresh[1]->clone();
    EXPECT_EQ(copy->uv->coord(7)->t, 4);
    EXPECT_NE(copy->uv->coord(7).get(), kept.get());
    // Asked before coord(3) is read on the next line, since that read makes the coordinate.
    EXPECT_FALSE(copy->uv->made(3)) << "what was never reached stays unmade in the copy";
    EXPECT_EQ(copy->uv->coord(3)->u, 0);

    // A set made from eight coordinates holds those very objects.
    std::array<std::shared_ptr<prism::geometry::TextureCoord>, 8> given;
    for (auto& c : given) c = std::make_shared<prism::geometry::TextureCoord>();
    prism::geometry::TextureCoordSet set(given);
    for (std::size_t i = 0; i < given.size(); ++i) EXPECT_EQ(set.coord(i), given[i]) << i;
    EXPECT_EQ(copy->normal->z, 5);
}

// Vertices made together are as separate as vertices made one by one, and
// each part handed out keeps alive what it needs, and no more.
TEST(Geometry, VerticesMadeTogetherAreSeparateObjectsThatLiveOnPartByPart) {
    // The list begins with a vertex of its own, to show that make_many appends and leaves what is
    // there alone.
    std::vector<std::shared_ptr<Vertex>> out{std::make_shared<Vertex>(std::make_shared<Vector>(5))};
    const auto red = std::make_shared<prism::Color>(1, 0, 0, 1);
    Vertex::make_many(3, red, out);
    ASSERT_EQ(out.size(), 4u) << "appended after what the list held";
    EXPECT_EQ(out[0]->pos->x, 5);
    for (std::size_t k = 1; k < 4; ++k) {
        const Vertex& v = *out[k];
        // A colour passed in is shared by the vertices, not copied for each.
        EXPECT_EQ(v.color, red);
        EXPECT_EQ((std::array<double, 4>{v.pos->x, v.pos->y, v.pos->z, v.pos->w}), (std::array<double, 4>{}));
        EXPECT_NE(v.pos, v.normal);
        // Compares each vertex with the next in a ring, 1 with 2, 2 with 3 and 3 with 1, which
        // covers each pair.
        EXPECT_NE(v.uv, out[k == 3 ? 1 : k + 1]->uv);
    }
    // Every coordinate of every vertex is its own.
    for (std::size_t k = 1; k < 4; ++k) {
        // Marks u with the vertex number and v with the coordinate's index. Reading back happens
        // in a separate loop: a coordinate shared between two vertices would by then hold the
        // later one's mark.
        std::size_t j = 0;
        for (auto* c : out[k]->uv->all()) (*c)->set(static_cast<double>(k), static_cast<double>(j++), 0, 0);
    }
    for (std::size_t k = 1; k < 4; ++k) {
        double j = 0;
        for (auto* c : out[k]->uv->all()) {
            EXPECT_EQ((*c)->u, static_cast<double>(k));
            EXPECT_EQ((*c)->v, j++);
        }
    }

    std::vector<std::shared_ptr<Vertex>> own;
    Vertex::make_many(2, nullptr, own);
    EXPECT_NE(own[0]->color, own[1]->color) << "without a colour each takes a white one of its own";
    EXPECT_EQ(own[0]->color->g, 1);
    // A count of 0 is allowed and adds nothing.
    Vertex::make_many(0, red, own);
    EXPECT_EQ(own.size(), 2u);

    // A position and a coordinate kept on their own outlive their vertices,
    // and go with the last of them.
    std::shared_ptr<Vector> pos = out[2]->pos;
    std::shared_ptr<prism::geometry::TextureCoord> uv3 = out[3]->uv->uv0;
    const std::weak_ptr<Vertex> vertex = out[2];
    const std::weak_ptr<prism::geometry::TextureCoordSet> set = out[3]->uv;
    const std::weak_ptr<Vector> kept = pos;
    out.clear();
    // The vertex and the coordinate set end with the list, although parts of them are still held
    // outside.
    EXPECT_TRUE(vertex.expired());
    EXPECT_TRUE(set.expired());
    pos->set_xy(7, 8);
    uv3->set_uv(0.5, 0.25);
    EXPECT_EQ(pos->y + uv3->v, 8.25);
    // The weak reference follows the memory that the batch shares: it stays valid after pos is
    // gone because uv3, from another vertex, still holds on.
    pos.reset();
    EXPECT_FALSE(kept.expired()) << "the coordinate still holds the block";
    uv3.reset();
    EXPECT_TRUE(kept.expired());
    // Weak references outlive every part: each still answers, as the
    // counts they read live on with them.
    EXPECT_TRUE(vertex.expired());
    EXPECT_EQ(set.lock(), nullptr);
    // Here no part is kept outside the list, so clearing it ends the batch at once.
    const std::weak_ptr<Vector> later = own[1]->pos;
    own.clear();
    EXPECT_TRUE(later.expired());
    EXPECT_EQ(later.lock(), nullptr);
}
