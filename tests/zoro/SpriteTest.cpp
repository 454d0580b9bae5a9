// The sprite: the texture rectangle shown, mirroring, centring and the two
// point tests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "VisualSupport.h"
#include "prism/RenderTexture.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"
#include "zoro/Sprite.h"

using namespace visualtest;
using prism::Rectangle;
using prism::Vector;
using zoro::Sprite;

namespace {

// The texture coordinates of the quad's top-left and bottom-right corners.
struct UV {
    double u0, v0, u1, v1;
};
UV shown(const Sprite& s) {
    const auto& q = *s.get_geometry_quad();
    return {q.vertices[0]->uv->uv0->u, q.vertices[0]->uv->uv0->v, q.vertices[2]->uv->uv0->u, q.vertices[2]->uv->uv0->v};
}
void expect_uv(const Sprite& s, UV want) {
    const UV got = shown(s);
    EXPECT_DOUBLE_EQ(got.u0, want.u0);
    EXPECT_DOUBLE_EQ(got.v0, want.v0);
    EXPECT_DOUBLE_EQ(got.u1, want.u1);
    EXPECT_DOUBLE_EQ(got.v1, want.v1);
}
void expect_xy(const std::shared_ptr<Vector>& v, double x, double y) {
    ASSERT_TRUE(v);
    EXPECT_EQ(v->x, x);
    EXPECT_EQ(v->y, y);
}

}  // namespace

struct SpriteTest : VisualFixture {
    std::shared_ptr<prism::Texture> tex = texture("t", 32, 16);
    std::shared_ptr<Sprite> sprite(Dynamic extra = Dynamic::map()) {
        if (!extra.has("texture")) extra.set("texture", Dynamic(tex));
        return zoro::Entity::create<Sprite>(opts(extra));
    }
};

TEST_F(SpriteTest, ShowsTheWholeTextureCentredByDefault) {
    auto s = sprite(Dynamic::map({{"pos", Dynamic(std::make_shared<Vector>(100, 50))}}));
    expect_xy(s->get_size(), 32, 16);
    ASSERT_TRUE(s->get_uv());
    EXPECT_TRUE(s->get_uv()->equal(Rectangle(0, 0, 32, 16)));
    expect_xy(s->get_origin(), 16, 8);
    EXPECT_EQ(s->get_geometry_quad(), s->get_geometry());
    expect_uv(*s, {0, 0, 1, 1});
    // pos is the centre: the quad's top-left corner lands half the size away.
    Vector top_left(0, 0);
    top_left.transform(*s->get_geometry()->transform->get_world()->get_matrix());
    EXPECT_EQ(top_left.x, 84);
    EXPECT_EQ(top_left.y, 42);

    auto corner = sprite(Dynamic::map({{"centered", false}}));
    expect_xy(corner->get_origin(), 0, 0);
}

TEST_F(SpriteTest, UvPicksAPartAndFollowsChangesOfTheRectangle) {
    auto uv = std::make_shared<Rectangle>(8, 0, 8, 8);
    auto s = sprite(Dynamic::map({{"uv", Dynamic(uv)}, {"size", Dynamic(std::make_shared<Vector>(100, 50))}}));
    EXPECT_EQ(s->get_uv(), uv);
    expect_uv(*s, {0.25, 0, 0.5, 0.5});
    EXPECT_EQ(s->get_geometry()->vertices[2]->pos->x, 100) << "the part is stretched over the size";
    uv->set_x(16);
    expect_uv(*s, {0.5, 0, 0.75, 0.5});

    auto plain =
        zoro::Entity::create<Sprite>(opts(Dynamic::map({{"uv", Dynamic(std::make_shared<Rectangle>(1, 2, 3, 4))}})));
    EXPECT_TRUE(plain->get_uv()->equal(Rectangle(0, 0, 0, 0))) << "without a texture the uv option is not read";
}

TEST_F(SpriteTest, Mirroring) {
    auto s = sprite(Dynamic::map({{"flipx", 1}}));
    EXPECT_TRUE(s->get_flipx());
    EXPECT_TRUE(s->get_geometry_quad()->flipx);
    expect_uv(*s, {1, 0, 0, 1});
    EXPECT_TRUE(s->set_flipx(true));
    expect_uv(*s, {1, 0, 0, 1});
    s->set_flipy(true);
    expect_uv(*s, {1, 1, 0, 0});

    auto target = zoro::resource::Resource::make<prism::RenderTexture>(Dynamic::map({{"width", 4}, {"height", 4}}));
    auto drawn = sprite(Dynamic::map({{"texture", Dynamic(target)}}));
    EXPECT_TRUE(drawn->get_flipy()) << "render textures are upside down";
    EXPECT_TRUE(drawn->get_geometry_quad()->flipy);
}

TEST_F(SpriteTest, SizeChangesResizeTheQuadAndRecentreUnlessTheOriginWasGiven) {
    auto s = sprite();
    s->get_size()->set_x(40);
    EXPECT_EQ(s->get_geometry()->vertices[2]->pos->x, 40);
    expect_xy(s->get_origin(), 20, 8);

    s->set_origin(std::make_shared<Vector>(1, 1));
    s->set_size(std::make_shared<Vector>(10, 10));
    // An origin set after construction does not count as custom.
    expect_xy(s->get_origin(), 5, 5);

    auto custom = std::make_shared<Vector>(2, 3);
    auto c = sprite(Dynamic::map({{"origin", Dynamic(custom)}}));
    EXPECT_EQ(c->get_origin(), custom);
    c->set_size(std::make_shared<Vector>(50, 50));
    EXPECT_EQ(c->get_origin(), custom);
    EXPECT_EQ(c->get_geometry()->vertices[2]->pos->x, 50);
    c->set_centered(true);
    expect_xy(c->get_origin(), 25, 25);
    c->set_centered(false);
    expect_xy(c->get_origin(), 0, 0);
}

TEST_F(SpriteTest, BoxTestIgnoresRotation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double x, y;
        bool inside;
    } rows[] = {{90, 95, true},     {110, 105, true},    {100, 100, true}, {110.5, 100, false},
                {89.9, 100, false}, {100, 105.1, false}, {nan, 100, true}};
    auto s = sprite(Dynamic::map(
        {{"size", Dynamic(std::make_shared<Vector>(20, 10))}, {"pos", Dynamic(std::make_shared<Vector>(100, 100))}}));
    for (const double degrees : {0.0, 45.0}) {
        s->set_rotation_z(degrees);
        for (const Row& r : rows)
            EXPECT_EQ(s->point_inside_AABB(Vector(r.x, r.y)), r.inside) << r.x << "," << r.y << " at " << degrees;
    }
    s->set_scale(std::make_shared<Vector>(2, 2));
    EXPECT_TRUE(s->point_inside_AABB(Vector(80, 90)));

    auto corner = sprite(Dynamic::map({{"size", Dynamic(std::make_shared<Vector>(20, 10))},
                                       {"pos", Dynamic(std::make_shared<Vector>(100, 100))},
                                       {"centered", false}}));
    EXPECT_TRUE(corner->point_inside_AABB(Vector(120, 110)));
    EXPECT_FALSE(corner->point_inside_AABB(Vector(95, 100)));
}

TEST_F(SpriteTest, PointTestFollowsTheQuadAsDrawn) {
    auto parent =
        zoro::Entity::create<zoro::Entity>(opts(Dynamic::map({{"pos", Dynamic(std::make_shared<Vector>(1000, 0))}})));
    auto s = sprite(Dynamic::map({{"size", Dynamic(std::make_shared<Vector>(40, 4))}, {"parent", Dynamic(parent)}}));
    s->set_pos(std::make_shared<Vector>(100, 100));
    EXPECT_TRUE(s->point_inside(Vector(1115, 101)));
    EXPECT_FALSE(s->point_inside(Vector(115, 101))) << "the parent's move counts";
    s->set_rotation_z(90);
    EXPECT_FALSE(s->point_inside(Vector(1115, 101))) << "turned upright, the long side runs along y";
    EXPECT_TRUE(s->point_inside(Vector(1101, 115)));
    // Tested from the quad's numbers: the same answers once its vertex
    // objects are made.
    auto& quad = *s->get_geometry_quad();
    ASSERT_FALSE(quad.vertices.made()) << "testing made no vertex objects";
    (void)quad.vertices.list();
    EXPECT_FALSE(s->point_inside(Vector(1115, 101)));
    EXPECT_TRUE(s->point_inside(Vector(1101, 115)));
    EXPECT_FALSE(s->point_inside(Vector(1101, 145)));

    auto bare = sprite(Dynamic::map({{"no_geometry", true}}));
    EXPECT_FALSE(bare->point_inside(Vector(0, 0)));
    EXPECT_FALSE(bare->get_geometry_quad());
}

// The rectangles and sizes a sprite listened to may be shared and outlive
// it: each write then reaches nothing, and none keeps the sprite alive. A
// rectangle the sprite moved on from still re-shows the current one.
TEST_F(SpriteTest, RectanglesAndSizesThatOutliveTheSpriteCallNothing) {
    auto old_uv = std::make_shared<Rectangle>(0, 0, 8, 8);
    auto uv = std::make_shared<Rectangle>(8, 0, 8, 8);
    auto size = std::make_shared<Vector>(10, 10);
    std::weak_ptr<Sprite> gone;
    {
        // Out of every scene: no binding of a scene's holds the sprite's memory.
        auto s = sprite(Dynamic::map({{"uv", Dynamic(old_uv)}, {"size", Dynamic(size)}, {"no_scene", true}}));
        gone = s;
        s->set_uv(uv);
        uv->set_x(16);
        expect_uv(*s, {0.5, 0, 0.75, 0.5});
        old_uv->set_x(24);  // runs the sprite's current rectangle again
        expect_uv(*s, {0.5, 0, 0.75, 0.5});
        size->set_x(20);
        EXPECT_EQ(s->get_geometry()->vertices[2]->pos->x, 20);
        s->destroy();
    }
    EXPECT_TRUE(gone.expired());
    gone.reset();  // nothing of ours holds the sprite's memory now
    // Under the sanitizers a call into the freed sprite fails here.
    uv->set_x(0);
    old_uv->set_w(4);
    size->set_y(3);
    EXPECT_EQ(uv->x, 0);
    EXPECT_EQ(rig.renderer->batcher->geometry_count(), 0);
}

TEST_F(SpriteTest, DestroyForgetsTheQuad) {
    auto s = sprite();
    s->destroy();
    EXPECT_FALSE(s->get_geometry());
    EXPECT_FALSE(s->get_geometry_quad());
    EXPECT_FALSE(s->point_inside(Vector(0, 0)));
}

// What a draw reads of a sprite's quad comes from its vertices' own parts,
// each a shared object: a write made in place, to a part or to the one
// colour `set_color` gave every vertex, shows at the next draw.
TEST_F(SpriteTest, PartsWrittenInPlaceReachTheNextDraw) {
    auto s = sprite(Dynamic::map({{"pos", Dynamic(std::make_shared<Vector>(100, 50))}, {"centered", false}}));
    auto& quad = *s->get_geometry_quad();
    ASSERT_EQ(quad.vertices.size(), 6u);
    const auto draw = [&quad] {
        std::vector<prism::geometry::PackedVertex> out(
            static_cast<std::size_t>(prism::geometry::Geometry::packed_room(6, true)));
        out.resize(static_cast<std::size_t>(quad.batch_packed(reinterpret_cast<std::uint8_t*>(out.data()), true)));
        EXPECT_EQ(out.size(), 4u);
        return out;
    };
    // Corners 0 to 3: top left, top right, bottom right, bottom left.
    auto drawn = draw();
    EXPECT_EQ(drawn[1].x, 132);
    EXPECT_EQ(drawn[1].y, 50);

    quad.vertices[1]->pos->y = 5;
    quad.vertices[3]->uv->uv0->set_uv(0.5, 0.25);
    const auto red = std::make_shared<prism::Color>(1, 0, 0, 1);
    s->set_color(red);
    for (const auto& v : quad.vertices) EXPECT_EQ(v->color, red) << "one colour object for every vertex";
    red->g = 0.5;
    drawn = draw();
    EXPECT_EQ(drawn[1].y, 55);
    EXPECT_EQ(drawn[3].u, 0.5f);
    EXPECT_EQ(drawn[3].v, 0.25f);
    for (const auto& p : drawn) EXPECT_EQ(p.g, 0.5f) << "the shared colour recolours every vertex";

    s->get_pos()->set_xy(0, 0);
    drawn = draw();
    EXPECT_EQ(drawn[1].x, 32);
    EXPECT_EQ(drawn[1].y, 5);

    // The quad's own transform, first reached here, adds its offset to the
    // sprite's place from the next draw on.
    quad.transform->get_pos()->set_x(7);
    EXPECT_EQ(draw()[1].x, 39);
    s->get_pos()->set_xy(10, 0);
    EXPECT_EQ(draw()[1].x, 49) << "the sprite's move still shows";
}

// A sprite listens to whichever rectangle and size it holds now, however
// many it was given: each one written in place reaches the quad.
TEST_F(SpriteTest, RectanglesAndSizesGivenLaterReachTheQuadWhenWritten) {
    auto s = sprite(Dynamic::map({{"centered", false}}));
    for (const double x : {8.0, 16.0}) {
        auto uv = std::make_shared<Rectangle>(0, 0, 8, 8);
        s->set_uv(uv);
        uv->set_x(x);
        expect_uv(*s, {x / 32, 0, (x + 8) / 32, 0.5});
        auto size = std::make_shared<Vector>(10, 10);
        s->set_size(size);
        size->set_x(x * 2);
        EXPECT_EQ(s->get_geometry()->vertices[2]->pos->x, x * 2);
    }
}

// Without a texture of its own the sprite starts from an empty rectangle it
// listens to; that rectangle never reaches a quad handed in, which keeps the
// part it shows until the sprite's rectangle is written.
TEST_F(SpriteTest, TheEmptyStartingRectangleLeavesAGivenQuadAsItWas) {
    auto quad = prism::geometry::Geometry::create<prism::geometry::QuadGeometry>(
        Dynamic::map({{"w", 32}, {"h", 16}, {"texture", Dynamic(tex)}}));
    quad->uv(Rectangle(8, 0, 8, 8));
    auto s = zoro::Entity::create<Sprite>(opts(Dynamic::map({{"geometry", Dynamic(quad)}})));
    ASSERT_EQ(s->get_geometry_quad(), quad);
    ASSERT_TRUE(s->get_uv());
    EXPECT_TRUE(s->get_uv()->equal(Rectangle(0, 0, 0, 0)));
    expect_uv(*s, {0.25, 0, 0.5, 0.5});
    s->get_uv()->set_w(16);
    s->get_uv()->set_h(16);
    expect_uv(*s, {0, 0, 0.5, 1});
}

TEST_F(SpriteTest, RejectsAMissingOptionsRecord) {
    try {
        zoro::Entity::create<Sprite>(Dynamic());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Sprite needs not-null options at the moment");
    }
}
