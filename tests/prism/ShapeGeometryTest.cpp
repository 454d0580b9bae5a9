// The ready-made meshes: quads and planes with their texture rectangles and
// flips, quad packs, lines, rectangle outlines, circles, rings, arcs and
// composites.

#include <gtest/gtest.h>

#include <cmath>

#include "FontRig.h"
#include "RenderRig.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/geometry/CircleGeometry.h"
#include "prism/geometry/CompositeGeometry.h"
#include "prism/geometry/LineGeometry.h"
#include "prism/geometry/PlaneGeometry.h"
#include "prism/geometry/QuadGeometry.h"
#include "prism/geometry/QuadPackGeometry.h"
#include "prism/geometry/RectangleGeometry.h"

using namespace prism_test;
using base::Dynamic;
using prism::Color;
using prism::Rectangle;
using prism::Vector;
using namespace prism::geometry;

namespace {

using UV = std::vector<std::pair<double, double>>;

// Reads the texture coordinates of n vertices beginning at index `from`; six make one quad. It
// stops at the end of the list, so a geometry that is too short gives a short result that fails
// the comparison, with no read out of bounds.
template <class G>
UV uvs(const G& g, std::size_t from = 0, std::size_t n = 6) {
    UV out;
    for (std::size_t i = from; i < from + n && i < g.vertices.size(); ++i)
        out.emplace_back(g.vertices[i]->uv->uv0->u, g.vertices[i]->uv->uv0->v);
    return out;
}

// The quad layout's corners for a texture rectangle's edges.
UV quad_uv(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}, {r, b}}; }

// The tolerance absorbs the rounding of sines and cosines in the round shapes. The text names the
// table row or the property when a check fails.
void expect_near(const Vector& got, double x, double y, double z = 0, const char* what = "") {
    EXPECT_NEAR(got.x, x, 1e-9) << what;
    EXPECT_NEAR(got.y, y, 1e-9) << what;
    EXPECT_NEAR(got.z, z, 1e-9) << what;
}

}  // namespace

TEST(QuadGeometry, BuildsSixVerticesWithTexturesRectanglesAndFlips) {
    RenderRig rig;
    auto q = Geometry::create<QuadGeometry>(Dynamic::map({{"x", 3}, {"y", 4}, {"w", 10}, {"h", 20}}));
    ASSERT_EQ(q->vertices.size(), 6u);
    // Two triangles cover the quad: the first is top left, top right, bottom right, the second
    // bottom left, top left, bottom right. The corners are relative to the quad's origin, because
    // x and y go to the transform.
    const double corners[6][2] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}, {0, 0}, {10, 20}};
    for (int i = 0; i < 6; ++i) {
        expect_near(*q->vertices[i]->pos, corners[i][0], corners[i][1]);
        // Pointers are compared here: the vertices hold the geometry's own colour object, so
        // changing that object recolours the quad.
        EXPECT_EQ(q->vertices[i]->color, q->color);
    }
    expect_near(*q->transform->get_pos(), 3, 4);
    EXPECT_EQ(q->get_primitive_type(), 4);
    EXPECT_EQ(uvs(*q), quad_uv(0, 0, 1, 1));

    auto flipped = Geometry::create<QuadGeometry>(Dynamic::map({{"w", 1}, {"h", 1}, {"flipx", true}}));
    EXPECT_EQ(uvs(*flipped), quad_uv(1, 0, 0, 1));
    // The rectangle is in texture units and spans u from 0.25 to 0.25 + 0.5 = 0.75. The flip swaps
    // the two edges, so the left one gets 0.75.
    flipped->uv_space(Rectangle(0.25, 0, 0.5, 1));
    EXPECT_EQ(uvs(*flipped), quad_uv(0.75, 0, 0.25, 1));
    flipped->set_flipx(false);
    EXPECT_EQ(uvs(*flipped), quad_uv(0.25, 0, 0.75, 1)) << "the stored rectangle is applied again";
    flipped->set_flipy(true);
    EXPECT_EQ(uvs(*flipped), quad_uv(0.25, 1, 0.75, 0));
    flipped->set(Rectangle(0, 0, 2, 2));
    EXPECT_EQ(uvs(*flipped), quad_uv(0, 1, 1, 0)) << "set resets the rectangle and keeps the flips";

    // uv() takes pixels and needs a texture's size to convert them. Without one it leaves both the
    // vertices and the cached rectangle alone.
    q->uv(Rectangle(0, 0, 32, 32));
    EXPECT_EQ(uvs(*q), quad_uv(0, 0, 1, 1)) << "no texture: nothing changes";
    EXPECT_DOUBLE_EQ(q->_uv_cache.w, 1);
    q->set_texture(page_texture("t.png", 64, 128));
    q->uv(Rectangle(0, 0, 32, 32));
    // 32 pixels of 64 across give 0.5, and 32 of 128 down give 0.25.
    EXPECT_EQ(uvs(*q), quad_uv(0, 0, 0.5, 0.25));

    // Cleared first so that the check below can show that resize() moves the vertices without
    // flagging the geometry.
    q->set_dirty(false);
    q->resize(Vector(5, 6));
    expect_near(*q->vertices[2]->pos, 5, 6);
    expect_near(*q->transform->get_pos(), 3, 4);
    EXPECT_EQ(uvs(*q), quad_uv(0, 0, 0.5, 0.25)) << "resizing keeps the coordinates";
    EXPECT_FALSE(q->dirty);

    // The rectangle, when given, wins over the separate options as a whole. In the first row it
    // names just x, so y, w and h become 0 and the 7 and 8 are lost.
    struct Row {
        const char* what;
        Dynamic options;
        double x, y, w, h;
        bool immediate;
    } rows[] = {
        {"rect replaces all four", Dynamic::map({{"w", 7}, {"h", 8}, {"rect", Dynamic::map({{"x", 5}})}}), 5, 0, 0, 0,
         false},
        {"a rectangle object as rect", Dynamic::map({{"rect", Dynamic(std::make_shared<Rectangle>(1, 2, 3, 4))}}), 1, 2,
         3, 4, false},
        {"pos is overridden by the rectangle", Dynamic::map({{"pos", Dynamic(std::make_shared<Vector>(9, 9))}}), 0, 0,
         0, 0, false},
        {"immediate survives set", Dynamic::map({{"w", 1}, {"h", 1}, {"immediate", true}}), 0, 0, 1, 1, true},
    };
    for (const Row& r : rows) {
        auto g = Geometry::create<QuadGeometry>(r.options);
        ASSERT_EQ(g->vertices.size(), 6u) << r.what;
        expect_near(*g->transform->get_pos(), r.x, r.y, 0, r.what);
        // Vertex 2 is the bottom right corner, so its local position equals the quad's size.
        expect_near(*g->vertices[2]->pos, r.w, r.h, 0, r.what);
        EXPECT_EQ(g->immediate, r.immediate) << r.what;
    }
    EXPECT_TRUE(Geometry::create<QuadGeometry>()->vertices.empty()) << "no options, no vertices";
}

// Width runs along x and height along z, with y at 0 for all six vertices; the x, y and z options
// go to the transform. The triangles begin at the corner (w, h), so code that addresses corners by
// index cannot share the quad's order.
TEST(PlaneGeometry, LiesInTheXZPlaneWoundTheOtherWay) {
    RenderRig rig;
    auto p = Geometry::create<PlaneGeometry>(Dynamic::map({{"x", 1}, {"y", 2}, {"z", 3}, {"w", 2}, {"h", 3}}));
    const double want[6][3] = {{2, 0, 3}, {0, 0, 0}, {0, 0, 3}, {2, 0, 3}, {2, 0, 0}, {0, 0, 0}};
    const UV coords = {{1, 1}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ASSERT_EQ(p->vertices.size(), 6u);
    for (int i = 0; i < 6; ++i) expect_near(*p->vertices[i]->pos, want[i][0], want[i][1], want[i][2]);
    EXPECT_EQ(uvs(*p), coords);
    expect_near(*p->transform->get_pos(), 1, 2, 3);
    // Flipping replaces u with 1 - u at each vertex and leaves v as it was.
    p->set_flipx(true);
    EXPECT_EQ(uvs(*p), (UV{{0, 1}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}));
}

TEST(QuadPackGeometry, KeepsEachQuadAddressableAndHidesByTakingItsVerticesOut) {
    RenderRig rig;
    auto pack = Geometry::create<QuadPackGeometry>(Dynamic::map());
    EXPECT_EQ(pack->get_primitive_type(), 4);
    auto shared = std::make_shared<Color>(1, 0, 0, 1);
    Dynamic first_options = Dynamic::map({{"x", 2}, {"y", 3}, {"w", 4}, {"h", 5}, {"color", Dynamic(shared)}});
    // quad_add() returns an id for the later quad calls and writes the defaults it used back into
    // the caller's options.
    const int a = pack->quad_add(first_options);
    EXPECT_EQ(first_options.get("visible"), Dynamic(true));
    EXPECT_EQ(first_options.get("flipx"), Dynamic(false));
    EXPECT_EQ(first_options.get("flipy"), Dynamic(false));
    const int b = pack->quad_add(Dynamic::map({{"x", 10}, {"y", 0}, {"w", 1}, {"h", 1}, {"color", Dynamic(shared)}}));
    ASSERT_NE(a, b);
    ASSERT_EQ(pack->vertices.size(), 12u);
    // A pack has one transform for all its quads, so a quad's position is part of its vertices: 2
    // + 4 = 6 and 3 + 5 = 8. QuadGeometry keeps the position in its transform instead.
    expect_near(*pack->vertices[2]->pos, 6, 8);
    EXPECT_EQ(uvs(*pack, 0), quad_uv(0, 0, 0, 0)) << "no uv given: every coordinate at 0";

    pack->quad_flipy(a, true);
    EXPECT_EQ(uvs(*pack, 0), quad_uv(0, 1, 1, 0)) << "a flip spreads the cached whole texture";

    // The size is kept while the quad moves: the bottom right corner lands on 10 + 4 = 14 and 20 +
    // 5 = 25.
    pack->quad_pos(a, Vector(10, 20));
    expect_near(*pack->vertices[0]->pos, 10, 20);
    expect_near(*pack->vertices[5]->pos, 14, 25);

    pack->quad_alpha(a, 0.5);
    // Vertex 6 belongs to the second quad. Alpha is written into the colour object, so quads that
    // need their own alpha must be given their own colour.
    EXPECT_DOUBLE_EQ(pack->vertices[6]->color->a, 0.5) << "the other quad shares the colour object";

    pack->quad_visible(a, false);
    ASSERT_EQ(pack->vertices.size(), 6u);
    // Hiding a hidden quad must not take out further vertices.
    pack->quad_visible(a, false);
    EXPECT_EQ(pack->vertices.size(), 6u);
    pack->quad_visible(a, true);
    ASSERT_EQ(pack->vertices.size(), 12u);
    // After hiding and showing, list order no longer follows the order of adding. Vertices 0 to 5
    // are now those of b and 6 to 11 those of a, so a quad's vertices are best reached through
    // quad(id)->verts and not by index.
    EXPECT_EQ(pack->vertices[0], pack->quad(b)->verts[0]) << "a shown quad goes after the others";
    EXPECT_EQ(pack->vertices[6], pack->quad(a)->verts[0]);

    pack->set_dirty(false);
    pack->quad_visible(a, true);
    EXPECT_TRUE(pack->dirty) << "showing a shown quad still flags the pack";

    pack->set_dirty(false);
    // A copy of the pointers, so the comparison also notices a vertex that was replaced by an
    // equal one.
    const std::vector<std::shared_ptr<prism::geometry::Vertex>> before = pack->vertices;
    pack->quad_remove(12345);
    pack->quad_visible(12345, false);
    pack->quad_pos(12345, Vector());
    pack->quad_flipx(12345, true);
    EXPECT_EQ(pack->vertices, before);
    EXPECT_FALSE(pack->dirty) << "unknown ids change nothing";

    pack->quad_uv(b, Rectangle(0, 0, 8, 8));
    EXPECT_DOUBLE_EQ(pack->quad(b)->_uv_cache.w, 1) << "no texture: not even the cache changes";
    pack->set_texture(page_texture("pack.png", 16, 32));
    const int c = pack->quad_add(Dynamic::map({{"x", 0},
                                               {"y", 0},
                                               {"w", 1},
                                               {"h", 1},
                                               {"flipy", true},
                                               {"uv", Dynamic(std::make_shared<Rectangle>(0, 0, 8, 8))}}));
    // The new quad's vertices start at 12, after the other two. Its 8 pixels are 8 / 16 = 0.5
    // across and 8 / 32 = 0.25 down, and flipy exchanges 0 and 0.25.
    EXPECT_EQ(uvs(*pack, 12), quad_uv(0, 0.25, 0.5, 0)) << "flipped top to bottom only";

    // The rectangle sets position and size together, so the bottom right corner, vertex 12 + 2,
    // lands on 1 + 2 = 3 both ways.
    pack->quad_resize(c, Rectangle(1, 1, 2, 2));
    expect_near(*pack->vertices[14]->pos, 3, 3);

    pack->quad_visible(b, false);
    const auto shown = pack->vertices.size();
    pack->quad_remove(b);
    EXPECT_EQ(pack->vertices.size(), shown) << "a hidden quad's removal leaves the list alone";
    // One quad is hidden and one shown when clear() runs, and it must forget both.
    pack->quad_visible(a, false);
    pack->clear();
    EXPECT_TRUE(pack->quads.empty());
    EXPECT_TRUE(pack->vertices.empty());

    const int hidden = pack->quad_add(Dynamic::map({{"w", 1}, {"h", 1}, {"visible", false}}));
    EXPECT_TRUE(pack->vertices.empty()) << "a quad added hidden starts out of the geometry";
    // The six vertices exist from the start, so showing the quad just puts them in the list.
    pack->quad_visible(hidden, true);
    EXPECT_EQ(pack->vertices.size(), 6u);
}

TEST(LineAndRectangleGeometry, BuildLineSegmentsWithTheirColours) {
    RenderRig rig;
    auto p0 = std::make_shared<Vector>(1, 2, 3);
    // Neither colour is given. The line makes one white colour, uses it for both ends and writes
    // it back under all three keys.
    Dynamic o = Dynamic::map({{"p0", Dynamic(p0)}, {"p1", Dynamic(std::make_shared<Vector>(4, 5, 6))}});
    auto line = Geometry::create<LineGeometry>(o);
    ASSERT_EQ(line->vertices.size(), 2u);
    EXPECT_EQ(line->get_primitive_type(), 1);
    auto white = o.get("color").as<Color>();
    ASSERT_TRUE(white);
    EXPECT_EQ(o.get("color0").as<Color>(), white);
    EXPECT_EQ(o.get("color1").as<Color>(), white);
    EXPECT_EQ(line->vertices[0]->color, white);
    EXPECT_EQ(uvs(*line, 0, 2), (UV{{0, 0}, {1, 0}}));
    // Moving the caller's point afterwards must not move the line, so the vertex has its own
    // vector.
    p0->set_x(50);
    expect_near(*line->vertices[0]->pos, 1, 2, 3, "a copy of the point");
    line->set_p1(std::make_shared<Vector>(5, 6, 0));
    expect_near(*line->vertices[1]->pos, 5, 6, 0);
    expect_near(*line->vertices[0]->pos, 1, 2, 3);

    auto red = std::make_shared<Color>(1, 0, 0, 1);
    auto ends = Geometry::create<LineGeometry>(Dynamic::map({{"color0", Dynamic(red)}}));
    EXPECT_EQ(ends->vertices[0]->color, red);
    // Green tells the two colours apart: it is 1 in white and 0 in red.
    EXPECT_DOUBLE_EQ(ends->vertices[1]->color->g, 1) << "the other end is white";
    ends->set_color(red);
    EXPECT_EQ(ends->vertices[1]->color, red);

    auto rect = Geometry::create<RectangleGeometry>(Dynamic::map({{"x", 10}, {"y", 20}, {"w", 30}, {"h", 40}}));
    // Four separate segments, so each corner appears twice, as the end of one side and the start
    // of the next. The last vertex returns to the origin to close the outline.
    const double corners[8][2] = {{0, 0}, {30, 0}, {30, 0}, {30, 40}, {30, 40}, {0, 40}, {0, 40}, {0, 0}};
    ASSERT_EQ(rect->vertices.size(), 8u);
    for (int i = 0; i < 8; ++i) expect_near(*rect->vertices[i]->pos, corners[i][0], corners[i][1]);
    EXPECT_EQ(uvs(*rect, 0, 8), (UV{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 0}}));
    expect_near(*rect->transform->get_pos(), 10, 20);
    EXPECT_EQ(rect->get_primitive_type(), 1);
    EXPECT_TRUE(rect->visible);
    for (const auto& v : rect->vertices) EXPECT_EQ(v->color, rect->color);
    // set() rebuilds the outline, so the count stays at eight and does not grow to sixteen.
    rect->set(Dynamic::map({{"w", 1}, {"h", 1}, {"visible", false}}));
    EXPECT_EQ(rect->vertices.size(), 8u);
    EXPECT_FALSE(rect->visible);
}

TEST(CircleGeometry, SegmentsTheRangeByTheSmoothCircleCount) {
    RenderRig rig;
    Dynamic o = Dynamic::map({{"x", 100}, {"y", 50}});
    auto c = Geometry::create<CircleGeometry>(o);
    // The default radius is 32, and 5 x sqrt(32) = 28.3 gives 28 steps. The mesh has one triangle
    // more than it has steps, so 29 x 3 = 87 vertices.
    EXPECT_EQ(c->vertices.size(), 87u);
    EXPECT_EQ(c->get_primitive_type(), 4);
    expect_near(*c->transform->get_pos(), 100, 50);
    EXPECT_EQ(o.get("steps"), Dynamic(28));
    EXPECT_EQ(o.get("start_angle"), Dynamic(0));
    EXPECT_EQ(o.get("end_angle"), Dynamic(360));
    expect_near(*c->vertices[0]->pos, 0, 0, 0, "a centre");
    expect_near(*c->vertices[1]->pos, 0, -32, 0, "angle 0 is the top");
    // Neighbouring triangles share the vector on their common edge, so moving one vertex's
    // position there moves the other as well.
    EXPECT_EQ(c->vertices[2]->pos, c->vertices[4]->pos) << "a rim point is one vector";
    EXPECT_NE(c->vertices[0]->pos, c->vertices[3]->pos) << "each centre has its own";

    // The vertex count is three times the segments in the range plus one. Half a turn at 28 steps
    // has 14 segments, so 15 x 3 = 45, and an empty range still gives one triangle.
    struct Row {
        const char* what;
        Dynamic options;
        std::size_t vertices;
    } rows[] = {
        {"r 100: 10 x 5 steps", Dynamic::map({{"r", 100}}), 3 * 51},
        {"r 100, smooth 2", Dynamic::map({{"r", 100}, {"smooth", 2}}), 3 * 21},
        {"half a turn", Dynamic::map({{"steps", 28}, {"start_angle", 0}, {"end_angle", 180}}), 45},
        {"an empty range", Dynamic::map({{"start_angle", 30}, {"end_angle", 30}}), 3},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Geometry::create<CircleGeometry>(r.options)->vertices.size(), r.vertices) << r.what;

    // Angles are in degrees from the top, and 90 is at the right, so 180 ends at the bottom. With
    // y pointing down, that is clockwise on screen.
    auto half = Geometry::create<CircleGeometry>(Dynamic::map({{"r", 10}, {"steps", 28}, {"end_angle", 180}}));
    expect_near(*half->vertices[1]->pos, 0, -10);
    expect_near(*half->vertices.back()->pos, 0, 10);
    // A range whose end is below its start is walked in the other direction, from the right back
    // to the top.
    auto backwards = Geometry::create<CircleGeometry>(Dynamic::map({{"r", 10}, {"start_angle", 90}, {"end_angle", 0}}));
    expect_near(*backwards->vertices[1]->pos, 10, 0);
    expect_near(*backwards->vertices.back()->pos, 0, -10, 0, "ends at the top, turning back");

    auto flat = Geometry::create<CircleGeometry>(Dynamic::map({{"rx", 0}, {"ry", 10}}));
    for (const auto& v : flat->vertices) expect_near(*v->pos, 0, 0, 0, "no width: every point at the centre");
    // With both radii at 0 a ratio between them would be 0 / 0, so this checks that no NaN reaches
    // the vertices.
    auto none = Geometry::create<CircleGeometry>(Dynamic::map({{"rx", 0}, {"ry", 0}}));
    for (const auto& v : none->vertices) EXPECT_FALSE(std::isnan(v->pos->y)) << "no radius is not a NaN";

    auto ellipse = Geometry::create<CircleGeometry>(Dynamic::map({{"rx", 20}, {"ry", 10}, {"steps", 4}}));
    const double rim[5][2] = {{0, -10}, {20, 0}, {0, 10}, {-20, 0}, {0, -10}};
    // Triangle k holds a centre at 3k and its rim points at 3k + 1 and 3k + 2. The first rim point
    // is therefore vertex 1, and rim point k after it is vertex 3k - 1: 2, 5, 8 and 11.
    for (int k = 0; k < 5; ++k) expect_near(*ellipse->vertices[k == 0 ? 1 : 3 * k - 1]->pos, rim[k][0], rim[k][1]);
}

TEST(RingAndArcGeometry, OutlineTheEllipseInSegmentPairs) {
    RenderRig rig;
    auto ring = Geometry::create<RingGeometry>(Dynamic::map({{"r", 10}, {"steps", 4}}));
    ASSERT_EQ(ring->vertices.size(), 8u);
    EXPECT_EQ(ring->get_primitive_type(), 1);
    // A ring starts at the right, at (r, 0), where a circle mesh starts at the top. Four steps
    // give four segments of two vertices.
    const double points[8][2] = {{10, 0}, {0, 10}, {0, 10}, {-10, 0}, {-10, 0}, {0, -10}, {0, -10}, {10, 0}};
    for (int i = 0; i < 8; ++i) expect_near(*ring->vertices[i]->pos, points[i][0], points[i][1]);
    // The ends are compared by pointer: moving the first position moves the closing vertex with
    // it, while an inner joint consists of two vectors that move separately.
    EXPECT_EQ(ring->vertices[7]->pos, ring->vertices[0]->pos) << "the closing vertex stands on the first point";
    EXPECT_NE(ring->vertices[1]->pos, ring->vertices[2]->pos) << "the inner ends are copies";

    struct Row {
        const char* what;
        bool arc;
        Dynamic options;
        std::size_t vertices;
    } rows[] = {
        {"a ring of one step", false, Dynamic::map({{"steps", 1}}), 2},
        {"a ring of no step", false, Dynamic::map({{"steps", 0}}), 0},
        {"an arc of one step", true, Dynamic::map({{"steps", 1}}), 0},
        {"an arc of four steps", true, Dynamic::map({{"steps", 4}, {"end_angle", 90}}), 6},
    };
    for (const Row& r : rows) {
        // The cast gives both arms of the conditional a common type, since pointers to the two
        // classes do not convert to each other.
        auto g =
            r.arc ? GeometryPtr(Geometry::create<ArcGeometry>(r.options)) : Geometry::create<RingGeometry>(r.options);
        EXPECT_EQ(g->vertices.size(), r.vertices) << r.what;
        EXPECT_EQ(g->get_primitive_type(), 1) << r.what;
    }
    auto arc = Geometry::create<ArcGeometry>(Dynamic::map({{"r", 10}, {"steps", 4}, {"end_angle", 90}}));
    expect_near(*arc->vertices[0]->pos, 10, 0);
    // Four steps over 90 degrees are 22.5 degrees apart, at 0, 22.5, 45 and 67.5. Three segments
    // join them, so the last vertex stands one step before end_angle. The factor converts degrees
    // to radians.
    const double last = 67.5 * 0.017453292519943278;
    expect_near(*arc->vertices.back()->pos, 10 * std::cos(last), 10 * std::sin(last));
}

TEST(CompositeGeometry, ParentsForwardsAndDropsItsChildren) {
    RenderRig rig;
    auto comp = Geometry::create<CompositeGeometry>(Dynamic::map());
    // The children are registered with the batcher directly and not through the composite, which
    // matters for the counts after clear() and drop().
    auto a = triangles(Dynamic::map({{"batcher", Dynamic(rig.renderer->batcher)}}));
    auto b = triangles(Dynamic::map({{"batcher", Dynamic(rig.renderer->batcher)}}));
    comp->add_geometry(a);
    // A null child is ignored.
    comp->add_geometry(nullptr);
    EXPECT_EQ(a->transform->get_parent(), comp->transform);
    EXPECT_TRUE(comp->has_geometry(a));
    comp->remove_geometry(a);
    EXPECT_EQ(a->transform->get_parent(), nullptr);
    EXPECT_TRUE(comp->geometry->empty());

    // replace() keeps the caller's list and makes no copy, so a child pushed to the list later
    // receives the forwarded settings too.
    auto list = std::make_shared<std::vector<GeometryPtr>>(std::vector<GeometryPtr>{a});
    comp->replace(list);
    list->push_back(b);
    EXPECT_TRUE(comp->has_geometry(b)) << "the list is shared";

    comp->set_depth(3);
    EXPECT_DOUBLE_EQ(a->get_depth(), 3);
    EXPECT_DOUBLE_EQ(b->get_depth(), 3);
    EXPECT_DOUBLE_EQ(comp->get_depth(), 0) << "the composite's own state keeps its depth";
    EXPECT_DOUBLE_EQ(comp->depth, 3);
    // Setting a clip rectangle on a child also turns its clip flag on, which is why the flag is
    // checked between the two calls.
    comp->set_clip(true);
    EXPECT_FALSE(a->get_clip()) << "the clip flag is not forwarded";
    comp->set_clip_rect(std::make_shared<Rectangle>(0, 0, 5, 5));
    EXPECT_TRUE(a->get_clip()) << "the clip rectangle is";
    auto red = std::make_shared<Color>(1, 0, 0, 1);
    comp->set_color(red);
    EXPECT_EQ(b->vertices[0]->color, red);

    const double ax = a->transform->get_pos()->x;
    const double own = comp->transform->get_pos()->x;
    // The children are parented to the composite's transform, so moving both would shift them
    // twice. Only the children's own positions change.
    comp->translate(Vector(4, 0));
    EXPECT_DOUBLE_EQ(a->transform->get_pos()->x, ax + 4);
    EXPECT_DOUBLE_EQ(comp->transform->get_pos()->x, own);

    // Puts the child in the list a second time: 4 from before plus 1 for each of its two entries
    // makes 6.
    comp->geometry->push_back(a);
    comp->translate(Vector(1, 0));
    EXPECT_DOUBLE_EQ(a->transform->get_pos()->x, ax + 6) << "a child held twice moves twice";
    // Back to one entry per child before the teardown checks.
    comp->geometry->pop_back();

    // clear() lets the children go: it undoes the parenting but neither drops them nor takes them
    // out of their batcher. drop() below ends the children too, and the batcher's count falls from
    // 2 to 0.
    comp->clear();
    EXPECT_EQ(a->transform->get_parent(), nullptr);
    EXPECT_FALSE(a->dropped);
    EXPECT_EQ(rig.renderer->batcher->geometry_count(), 2) << "cleared children stay batched";

    comp->replace(std::make_shared<std::vector<GeometryPtr>>(std::vector<GeometryPtr>{a, b}));
    comp->drop();
    EXPECT_TRUE(comp->dropped);
    EXPECT_TRUE(a->dropped);
    EXPECT_TRUE(b->dropped);
    EXPECT_TRUE(comp->geometry->empty());
    EXPECT_EQ(rig.renderer->batcher->geometry_count(), 0);
    comp->drop();  // a second drop returns at once
}
