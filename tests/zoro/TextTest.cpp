// The text entity: its geometry and batcher, the options it writes back, the
// rectangle its text covers and the point test on it.

#include <gtest/gtest.h>

#include "FontRig.h"
#include "VisualSupport.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Transform.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Text.h"

using namespace visualtest;
using prism::Rectangle;
using prism::Vector;
using zoro::Text;

namespace {

// Checks each field by itself, so a failure names the one that is off. EXPECT_DOUBLE_EQ allows a
// few units in the last place, which computed edges such as 100 - text_width may need.
void expect_rect(const Rectangle& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.w, w);
    EXPECT_DOUBLE_EQ(r.h, h);
}

}  // namespace

// googletest builds a new fixture for each test, so the font, the rig and its batcher counts start
// afresh and no test depends on another having run.
struct TextTest : VisualFixture {
    std::shared_ptr<prism::BitmapFont> font = prism_test::measure_font();
    // The measuring font at its own size: one line is 12 high.
    Dynamic text_opts(Dynamic extra = Dynamic::map()) {
        // Only missing keys are filled in, so a test can pass its own font or point size and still
        // get the other default.
        if (!extra.has("font")) extra.set("font", Dynamic(font));
        if (!extra.has("point_size")) extra.set("point_size", 10);
        return opts(extra);
    }
    // The record is a temporary here. Tests that check what is written back into the record build
    // their own and call create directly.
    std::shared_ptr<Text> text(Dynamic extra = Dynamic::map()) { return zoro::Entity::create<Text>(text_opts(extra)); }
};

TEST_F(TextTest, AdoptsItsGeometryAndWritesBackIntoTheCallersRecord) {
    auto b2 = batcher("second");
    struct Row {
        const char* what;
        Dynamic extra;
        // Where the geometry must be after creation: in_default is for the renderer's own batcher,
        // in_second for b2. Naming a batcher replaces the default instead of adding to it,
        // no_batcher_add wins over a named batcher, and a value of another type in that key leaves
        // the geometry in neither.
        bool in_default, in_second;
    } rows[] = {
        {"defaults", Dynamic::map(), true, false},
        {"no_batcher_add", Dynamic::map({{"no_batcher_add", true}, {"batcher", Dynamic(b2)}}), false, false},
        {"no_batcher_add false", Dynamic::map({{"no_batcher_add", false}}), true, false},
        {"a batcher", Dynamic::map({{"batcher", Dynamic(b2)}}), false, true},
        {"a batcher that is none", Dynamic::map({{"batcher", Dynamic(font)}}), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Dynamic o = text_opts(row.extra);
        auto t = zoro::Entity::create<Text>(o);
        ASSERT_TRUE(t->get_geom());
        EXPECT_EQ(t->get_geometry(), t->get_geom()) << "no quad of the visual's";
        EXPECT_EQ(in_batcher(*t->get_geom(), rig.renderer->batcher), row.in_default);
        EXPECT_EQ(in_batcher(*t->get_geom(), b2), row.in_second);
        // Shared pointers compare by identity, so the caller's record must hold the very geometry
        // and shader the entity uses, not equal copies.
        EXPECT_EQ(o.get("geometry").as<prism::geometry::TextGeometry>(), t->get_geom());
        EXPECT_EQ(o.get("shader").as<prism::Shader>(), t->get_geom()->get_shader());
        EXPECT_EQ(t->get_shader(), t->get_geom()->get_shader());
        // A position that was not given stays absent from the record. The first set_pos adds the
        // key, and it then holds the same vector that get_pos returns.
        EXPECT_FALSE(o.has("pos"));
        t->set_pos(std::make_shared<Vector>(3, 4));
        EXPECT_EQ(o.get("pos").as<Vector>(), t->get_pos());
        // Ends this row's entity before the next row builds another one on the same renderer and
        // batchers.
        t->destroy();
    }
}

TEST_F(TextTest, AParentOrSceneInTheRecordStillGivesTheTextGeometry) {
    // The entity keeps a copy of a record naming a parent; the geometry must
    // reach the visual base all the same, and the caller's record is written.
    auto parent = zoro::Entity::create<zoro::Entity>(opts());
    Dynamic o =
        text_opts(Dynamic::map({{"parent", Dynamic(parent)}, {"pos", Dynamic(std::make_shared<Vector>(5, 6))}}));
    auto t = zoro::Entity::create<Text>(o);
    EXPECT_EQ(t->get_geometry(), t->get_geom());
    // The geometry hangs from the text's own transform, not straight from the parent entity's, so
    // moving the text moves its letters.
    EXPECT_EQ(t->get_geom()->transform->get_parent(), t->get_transform());
    EXPECT_EQ(t->get_text_options().get("geometry").as<prism::geometry::TextGeometry>(), t->get_geom());
    EXPECT_EQ(o.get("pos").as<Vector>(), t->get_pos()) << "the move made while building is recorded";
    // The parent is a plain entity without geometry, so the one entry is the text's. A second one
    // would mean that the base had built a quad or that the text geometry was added twice.
    EXPECT_EQ(rig.renderer->batcher->geometry_count(), 1);
}

TEST_F(TextTest, BoundsFollowTheAlignment) {
    struct Row {
        const char* what;
        bool bounded;
        // As the rows show, align shifts the text for 1 (right) and 2 (center), align_vertical for
        // 2 (middle) and 4 (bottom). A value that belongs to the other axis, such as align 4 or
        // align_vertical 1, shifts nothing.
        int align, align_vertical;
        // Expected corner for a 40 x 20 text. Without bounds it is measured from the position
        // (100, 50): right gives 100 - 40 = 60, middle gives 50 - 10 = 40. In the box at (10, 20)
        // sized 200 x 60, right gives 10 + 200 - 40 = 170 and bottom gives 20 + 60 - 20 = 60.
        double x, y;
    } rows[] = {
        {"right", false, 1, 0, 60, 50},
        {"center", false, 2, 0, 80, 50},
        {"bottom", false, 0, 4, 100, 30},
        {"middle", false, 0, 2, 100, 40},
        {"vertical values across", false, 3, 1, 100, 50},
        {"bounded right bottom", true, 1, 4, 170, 60},
        {"bounded center center", true, 2, 2, 90, 40},
        {"bounded left top", true, 0, 3, 10, 20},
        {"bounded across", true, 4, 1, 10, 20},
    };
    // One entity serves every row, so each row has to set all the inputs again, including bounds
    // back to null. The position counts only in the rows without bounds.
    auto t = text(Dynamic::map({{"pos", Dynamic(std::make_shared<Vector>(100, 50))}}));
    auto& g = *t->get_geom();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The measurements and settings as a layout pass would leave them.
        g.bounds = row.bounded ? std::make_shared<Rectangle>(10, 20, 200, 60) : nullptr;
        g.align = row.align;
        g.align_vertical = row.align_vertical;
        g.text_width = 40;
        g.text_height = 20;
        // The fields above are written directly, without the text's setters, so the rectangle has
        // to be recomputed by hand before it is compared.
        t->_update_bounds();
        expect_rect(*t->get_text_bounds(), row.x, row.y, 40, 20);
    }
}

TEST_F(TextTest, BoundsFollowLayoutsAndMovesOnly) {
    auto t = text(Dynamic::map({{"pos", Dynamic(std::make_shared<Vector>(100, 50))}}));
    // No text measures as one empty line.
    expect_rect(*t->get_text_bounds(), 100, 50, 0, 12);

    // The widest line, "AB", sets the width, and two lines of 12 give the height of 24.
    t->set_text("A\nAB");
    const auto& g = *t->get_geom();
    EXPECT_DOUBLE_EQ(g.text_width, font->width_of("AB", 10));
    expect_rect(*t->get_text_bounds(), 100, 50, g.text_width, 24);

    // Right alignment puts the right edge at the position, so the left edge moves back by the
    // whole text width.
    t->set_align(prism::geometry::TextAlignment::right);
    expect_rect(*t->get_text_bounds(), 100 - g.text_width, 50, g.text_width, 24);

    // A copy is needed: if the text updates its rectangle in place, comparing the live object with
    // itself would pass whatever happened.
    const Rectangle before = t->get_text_bounds()->clone();
    t->set_text("");
    EXPECT_TRUE(t->get_text_bounds()->equal(before)) << "the empty text sends no event";
    t->set_font(prism_test::measure_font("fonts/other.fnt"));
    EXPECT_TRUE(t->get_text_bounds()->equal(before)) << "a new font lays nothing out";

    // The vector is changed in place and set_pos is not called, so the entity must learn of the
    // move from the vector itself. The expected value reads g.text_width at this moment, after the
    // empty text and the font change.
    t->get_pos()->set_x(200);
    EXPECT_EQ(t->get_text_bounds()->x, 200 - g.text_width) << "a move recomputes";

    // A layout made straight on the geometry reaches the entity too.
    t->get_geom()->set_text("B");
    // The text's own setter was bypassed, so the new width can only have arrived through the event
    // that the geometry's layout sends.
    EXPECT_DOUBLE_EQ(t->get_text_bounds()->w, font->width_of("B", 10));
}

TEST_F(TextTest, PointInsideIncludesTheEdges) {
    auto t = text(Dynamic::map({{"text", "AB"}, {"pos", Dynamic(std::make_shared<Vector>(10, 10))}}));
    // The bottom edge is the top at 10 plus one line of 12.
    const double right = 10 + t->get_geom()->text_width, bottom = 22;
    EXPECT_TRUE(t->point_inside(Vector(10, 10)));
    EXPECT_TRUE(t->point_inside(Vector(right, bottom)));
    // A thousandth past the right edge, or above the top one, is already outside, so the inclusive
    // edges carry no tolerance.
    EXPECT_FALSE(t->point_inside(Vector(right + 0.001, bottom)));
    EXPECT_FALSE(t->point_inside(Vector(10, 9.999)));

    // Fields of the bounds changed in place are seen at the next point test.
    auto box = std::make_shared<Rectangle>(0, 0, 100, 100);
    t->set_bounds(box);
    box->set_x(500);
    // The box now starts at x = 500, and with it the left-aligned text. The point lies far outside
    // the old box, which ended at 100, so a rectangle kept from before would give false.
    EXPECT_TRUE(t->point_inside(Vector(501, 1)));
}

TEST_F(TextTest, SettingsLiveInTheGeometry) {
    auto t = text();
    // The setter returns the value it stored, not the one it was given: -5 is raised to 0.
    EXPECT_EQ(t->set_point_size(-5), 0);
    EXPECT_EQ(t->get_geom()->point_size, 0);
    EXPECT_TRUE(t->set_sdf(true));
    EXPECT_TRUE(t->get_geom()->sdf);
    EXPECT_EQ(t->get_geom()->get_shader(), rig.renderer->shaders.textured.shader) << "the flag alone changes no shader";
    // set_field and get_field reach settings by name, and the value lands in the geometry just as
    // with the named setters.
    EXPECT_TRUE(t->set_field("letter_spacing", 2));
    EXPECT_EQ(t->get_geom()->letter_spacing, 2);
    EXPECT_EQ(t->get_field("text"), Dynamic(""));

    rig.renderer->font = font;
    // Built with opts, not text_opts, so the record names no font and the renderer's default is
    // used. That choice overrides the record's sdf false and selects the bitmapfont shader, which
    // is written back too.
    Dynamic o = opts(Dynamic::map({{"sdf", false}, {"text", "A"}}));
    auto fallback = zoro::Entity::create<Text>(o);
    EXPECT_TRUE(fallback->get_sdf()) << "the default font is a distance-field font";
    EXPECT_EQ(fallback->get_shader(), rig.renderer->shaders.bitmapfont.shader);
    EXPECT_EQ(o.get("shader").as<prism::Shader>(), rig.renderer->shaders.bitmapfont.shader);
}

TEST_F(TextTest, DestroyDropsTheGeometryAndAGeometryThatOutlivesTheEntityCallsNothing) {
    // Declared outside the block so that the geometry is still alive after the entity has been
    // freed at the closing brace.
    std::shared_ptr<prism::geometry::TextGeometry> g;
    {
        auto t = text(Dynamic::map({{"text", "A"}}));
        g = t->get_geom();
        t->destroy();
        // Destroying clears the visual's geometry reference but not the text's own, so get_geom
        // still works on a destroyed text while get_geometry is null.
        EXPECT_FALSE(t->get_geometry());
        EXPECT_EQ(t->get_geom(), g) << "the text keeps its own reference";
        EXPECT_TRUE(g->dropped);
        EXPECT_EQ(rig.renderer->batcher->geometry_count(), 0);
    }
    g->set_text("B");  // lays out and emits; the freed entity must not hear it
    // There is no value to compare: the test passes if the call above returns without touching the
    // freed entity.
    SUCCEED();
}
