// The drawing facade over the renderer of the recording GL fake: what each
// call writes into its record, where its geometry goes and what it is made of.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EntitySupport.h"
#include "FontRig.h"
#include "RenderRig.h"
#include "prism/Batcher.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/CircleGeometry.h"
#include "prism/geometry/LineGeometry.h"
#include "prism/geometry/PlaneGeometry.h"
#include "prism/geometry/QuadGeometry.h"
#include "prism/geometry/RectangleGeometry.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Draw.h"

using base::Dynamic;
using prism::geometry::Geometry;
using prism::geometry::GeometryPtr;

namespace {

// A platform with a fixed clock (geometries read it) and a renderer.
struct DrawTest : entitytest::SceneFixture {
    prism_test::RenderRig rig;
    // Built with a null pointer because the calls find the renderer through zoro::Zoro::renderer;
    // resetting that global in a later test is what makes them fail.
    zoro::Draw draw{nullptr};

    bool in(const GeometryPtr& g, const std::shared_ptr<prism::Batcher>& b) {
        for (const auto& w : g->batchers)
            if (w.lock() == b) return true;
        return false;
    }
};

struct XY {
    double x, y;
};

void expect_positions(const Geometry& g, const std::vector<XY>& want, const std::string& what) {
    ASSERT_EQ(g.vertices.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(g.vertices[i]->pos->x, want[i].x, 1e-4) << what << " vertex " << i;
        EXPECT_NEAR(g.vertices[i]->pos->y, want[i].y, 1e-4) << what << " vertex " << i;
    }
}

}  // namespace

TEST_F(DrawTest, EveryShapeJoinsTheDefaultBatcherAndWritesItsDefaultsIntoTheRecord) {
    using Call = std::function<GeometryPtr(const Dynamic&)>;
    const struct {
        const char* id;
        Call call;
    } cases[] = {
        {"rectangle.geometry", [&](const Dynamic& o) { return draw.rectangle(o); }},
        {"quad.geometry", [&](const Dynamic& o) { return draw.box(o); }},
        {"ring.geometry", [&](const Dynamic& o) { return draw.ring(o); }},
        {"circle.geometry", [&](const Dynamic& o) { return draw.circle(o); }},
        {"arc.geometry", [&](const Dynamic& o) { return draw.arc(o); }},
        {"ngon.geometry", [&](const Dynamic& o) { return draw.ngon(o); }},
        {"texture.geometry", [&](const Dynamic& o) { return draw.texture(o); }},
        {"plane.geometry", [&](const Dynamic& o) { return draw.plane(o); }},
        {"line.geometry",
         [&](Dynamic o) {
             // The copy o shares its map with the caller's record, so the end points set here and
             // the id and batcher written by draw.line show up in record too.
             o.set("p0", std::make_shared<prism::Vector>()).set("p1", std::make_shared<prism::Vector>(1, 1));
             return draw.line(o);
         }},
    };
    for (const auto& c : cases) {
        Dynamic record = Dynamic::map();
        const GeometryPtr g = c.call(record);
        ASSERT_TRUE(g) << c.id;
        EXPECT_EQ(g->id, c.id);
        EXPECT_TRUE(in(g, rig.renderer->batcher)) << c.id;
        EXPECT_EQ(record.get("id"), Dynamic(c.id));
        EXPECT_EQ(record.get("batcher").as<prism::Batcher>(), rig.renderer->batcher) << c.id;
        g->drop();
    }
}

TEST_F(DrawTest, AGivenIdAndBatcherAreKept) {
    const auto layer = rig.renderer->create_batcher(Dynamic::map({{"name", "layer"}}));
    Dynamic record = Dynamic::map({{"id", "mine"}, {"batcher", layer}, {"w", 5}, {"h", 6}});
    const auto box = draw.box(record);
    EXPECT_EQ(box->id, "mine");
    EXPECT_TRUE(in(box, layer));
    EXPECT_FALSE(in(box, rig.renderer->batcher));
    EXPECT_EQ(record.get("id"), Dynamic("mine"));
    EXPECT_EQ(record.get("batcher").as<prism::Batcher>(), layer);
    // Two triangles make the 5 by 6 box, (0,0) (5,0) (5,6) and (0,6) (0,0) (5,6), so the corners
    // on the diagonal appear twice.
    expect_positions(*box, {{0, 0}, {5, 0}, {5, 6}, {0, 6}, {0, 0}, {5, 6}}, "box");
}

TEST_F(DrawTest, TextSetsOnlyTheBatcherAndKeepsTheGeometrysOwnId) {
    Dynamic record = Dynamic::map({{"text", "hi"}, {"font", prism_test::measure_font()}});
    const auto text = draw.text(record);
    EXPECT_FALSE(record.has("id"));
    EXPECT_EQ(record.get("batcher").as<prism::Batcher>(), rig.renderer->batcher);
    // The other shapes write their id into the record; text leaves that key unset and the geometry
    // falls back to its uuid.
    EXPECT_EQ(text->id, text->uuid);
    EXPECT_TRUE(in(text, rig.renderer->batcher));
    text->drop();  // the text keeps its record, which now holds the batcher that holds the text
}

TEST_F(DrawTest, ALineWithoutBothEndsFailsAndLeavesTheRecordAlone) {
    const auto p = std::make_shared<prism::Vector>(1, 2);
    for (const char* given : {"p0", "p1"}) {
        Dynamic record = Dynamic::map({{given, p}});
        try {
            draw.line(record);
            ADD_FAILURE() << "a line with only " << given << " was made";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "draw.line requires p0:Vector, and p1:Vector");
        }
        // Both ends are checked before defaults are filled in, so a failed call leaves no id or
        // batcher behind that a retry with the same record would take for given values.
        EXPECT_FALSE(record.has("id")) << given;
        EXPECT_FALSE(record.has("batcher")) << given;
    }
    EXPECT_EQ(rig.renderer->batcher->geometry_count(), 0);

    const auto line = draw.line(Dynamic::map({{"p0", p}, {"p1", std::make_shared<prism::Vector>(3, 4)}}));
    expect_positions(*line, {{1, 2}, {3, 4}}, "line");
}

TEST_F(DrawTest, RecordsThatAreNotMapsAndMissingRenderersAreClearErrors) {
    EXPECT_THROW(draw.box(Dynamic()), std::runtime_error);
    EXPECT_THROW(draw.text(Dynamic(nullptr)), std::runtime_error);
    const auto layer = rig.renderer->create_batcher();
    // With the global gone there is no default batcher to fall back on. The layer was made before
    // this and is held by a shared_ptr, so a call naming it still works.
    zoro::Zoro::renderer.reset();
    Dynamic record = Dynamic::map();
    EXPECT_THROW(draw.box(record), std::runtime_error);
    EXPECT_FALSE(record.has("id")) << "a call that fails writes nothing";
    EXPECT_NO_THROW(draw.box(Dynamic::map({{"batcher", layer}})));
}

TEST_F(DrawTest, RegularPolygonsPutAnEdgeTowardsPlusYAndCloseTheirOutline) {
    // The radius defaults to 64: c is 64 * sin 60 degrees and s is 64 * cos 45 degrees. The first
    // corner lies at 90 - 180 / sides - angle degrees and each next one 360 / sides lower. A
    // triangle thus starts at 30 degrees, (55.4, 32), then goes to -90, (0, -64); the diamond
    // starts at 90 - 45 - 45 = 0, which is (110, 50) about its centre.
    const double c = 55.42562584220407, s = 45.254833995939045;
    const struct {
        const char* what;
        Dynamic record;
        int primitive;
        // An outline lists both ends of each edge, 2 * sides vertices; a solid shape lists the
        // centre, the corners and the first corner again, sides + 2. The primitive follows from
        // solid, 1 for outlines and 6 for filled shapes, and a primitive_type of 4 in the record
        // is overridden. A fractional count is cut down, so 4.9 sides give a square with 8
        // vertices.
        std::vector<XY> vertices;
    } cases[] = {
        {"default triangle", Dynamic::map(), 1, {{c, 32}, {0, -64}, {0, -64}, {-c, 32}, {-c, 32}, {c, 32}}},
        {"solid triangle, primitive type overridden",
         Dynamic::map({{"solid", 1}, {"primitive_type", 4}}),
         6,
         {{0, 0}, {c, 32}, {0, -64}, {-c, 32}, {c, 32}}},
        {"square",
         Dynamic::map({{"sides", 4.9}, {"primitive_type", 4}}),
         1,
         {{s, s}, {s, -s}, {s, -s}, {-s, -s}, {-s, -s}, {-s, s}, {-s, s}, {s, s}}},
        {"diamond about a centre",
         Dynamic::map({{"sides", 4}, {"r", 10}, {"x", 100}, {"y", 50}, {"angle", 45}, {"solid", true}}),
         6,
         {{100, 50}, {110, 50}, {100, 40}, {90, 50}, {100, 60}, {110, 50}}},
    };
    for (const auto& k : cases) {
        const auto g = draw.ngon(k.record);
        EXPECT_EQ(g->get_primitive_type(), k.primitive) << k.what;
        expect_positions(*g, k.vertices, k.what);
        g->drop();
    }
}

TEST_F(DrawTest, APolygonsVerticesShareOnePositionPerCornerAndTheRecordsColour) {
    const auto red = std::make_shared<prism::Color>(1, 0, 0, 1);
    const auto outline = draw.ngon(Dynamic::map({{"color", red}}));
    const auto& v = outline->vertices;
    // Pointers are compared, not coordinates: the end of one edge and the start of the next are
    // the same position object, so moving it moves both edges. The last vertex closes the loop on
    // the first.
    EXPECT_EQ(v[1]->pos, v[2]->pos);
    EXPECT_EQ(v[3]->pos, v[4]->pos);
    EXPECT_EQ(v[5]->pos, v[0]->pos);
    for (const auto& vertex : v) EXPECT_EQ(vertex->color, red);

    const auto plain = draw.ngon(Dynamic::map({{"solid", true}}));
    EXPECT_NE(plain->vertices[0]->color, plain->vertices[1]->color);
}

TEST_F(DrawTest, APolygonThatCannotBeBuiltFailsWithoutStayingDrawn) {
    EXPECT_THROW(draw.ngon(Dynamic::map({{"sides", 0}})), std::runtime_error);
    // A default outline triangle needs 3 * 2 = 6 vertices and a solid one 3 + 2 = 5, so this limit
    // refuses the first and admits the second.
    rig.renderer->batcher->max_verts = 5;
    try {
        draw.ngon(Dynamic::map({{"id", "tri"}}));
        ADD_FAILURE() << "six vertices passed a limit of five";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "tri / Currently a single geometry cannot exceed the maximum vert count of 5");
    }
    // The shape that was refused must not remain listed in the batcher, or later drawing would
    // meet a geometry over the limit.
    EXPECT_EQ(rig.renderer->batcher->geometry_count(), 0);
    EXPECT_NO_THROW(draw.ngon(Dynamic::map({{"solid", true}})));  // five vertices fit
}

TEST_F(DrawTest, TexturedQuadsTakeTheirPlaceSizeAndTextureRectangle) {
    const auto tex = prism_test::page_texture("t.png", 100, 50);
    tex->width_actual = 200;  // stored larger than the image: coordinates are divided by this
    tex->height_actual = 100;
    const auto vec = [](double x, double y) { return Dynamic(std::make_shared<prism::Vector>(x, y)); };
    const struct {
        const char* what;
        Dynamic record;
        // Place and size are settled per axis: x = 1 with pos (5, 6) gives (1, 6), and w = 30 with
        // size (20, 10) gives 30 by 10. Without a size the texture's own 100 by 50 is used, and
        // without a texture it is 0 by 0.
        XY at, size;
        // Pixels are divided by the stored 200 by 100. The whole image ends at 100 / 200 = 0.5 and
        // 50 / 100 = 0.5. The uv record from (20, 10) with w 40 ends at (20 + 40) / 200 = 0.3, and
        // its missing h counts as 0, leaving v at 10 / 100 = 0.1. With no texture the range is the
        // full 0 to 1.
        double u0, v0, u1, v1;  // the first vertex's and the third's texture coordinates
    } cases[] = {
        {"texture alone", Dynamic::map({{"texture", tex}}), {0, 0}, {100, 50}, 0, 0, 0.5, 0.5},
        {"size", Dynamic::map({{"texture", tex}, {"size", vec(20, 10)}}), {0, 0}, {20, 10}, 0, 0, 0.5, 0.5},
        {"w wins over size",
         Dynamic::map({{"texture", tex}, {"size", vec(20, 10)}, {"w", 30}}),
         {0, 0},
         {30, 10},
         0,
         0,
         0.5,
         0.5},
        {"x wins over pos",
         Dynamic::map({{"texture", tex}, {"pos", vec(5, 6)}, {"x", 1}}),
         {1, 6},
         {100, 50},
         0,
         0,
         0.5,
         0.5},
        {"uv as a record of pixels",
         Dynamic::map({{"texture", tex}, {"uv", Dynamic::map({{"x", 20}, {"y", 10}, {"w", 40}})}}),
         {0, 0},
         {100, 50},
         0.1,
         0.1,
         0.3,
         0.1},
        {"uv as a rectangle",
         Dynamic::map({{"texture", tex}, {"uv", std::make_shared<prism::Rectangle>(0, 50, 200, 50)}}),
         {0, 0},
         {100, 50},
         0,
         0.5,
         1,
         1},
        {"no texture", Dynamic::map(), {0, 0}, {0, 0}, 0, 0, 1, 1},
        {"no texture with a size", Dynamic::map({{"size", vec(7, 8)}}), {0, 0}, {7, 8}, 0, 0, 1, 1},
    };
    for (const auto& k : cases) {
        const auto q = draw.texture(k.record);
        const auto pos = q->transform->get_pos();
        EXPECT_EQ(pos->x, k.at.x) << k.what;
        EXPECT_EQ(pos->y, k.at.y) << k.what;
        // The vertices start at the origin whatever the place, which lives in the transform and is
        // checked above.
        expect_positions(*q, {{0, 0}, {k.size.x, 0}, {k.size.x, k.size.y}, {0, k.size.y}, {0, 0}, {k.size.x, k.size.y}},
                         k.what);
        // The settled width is written back into the record, so a second use of it would find w
        // given.
        EXPECT_EQ(k.record.get("w"), Dynamic(k.size.x)) << k.what;
        EXPECT_EQ(q->get_texture(), k.record.get("texture").as<prism::Texture>()) << k.what;
        const auto& uv0 = q->vertices[0]->uv->uv0;
        // Vertices 0 and 2 are opposite corners, so their two coordinates fix the whole texture
        // rectangle.
        const auto& uv2 = q->vertices[2]->uv->uv0;
        EXPECT_DOUBLE_EQ(uv0->u, k.u0) << k.what;
        EXPECT_DOUBLE_EQ(uv0->v, k.v0) << k.what;
        EXPECT_DOUBLE_EQ(uv2->u, k.u1) << k.what;
        EXPECT_DOUBLE_EQ(uv2->v, k.v1) << k.what;
        q->drop();
    }
}
