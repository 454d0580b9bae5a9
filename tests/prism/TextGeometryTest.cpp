// Text geometry: glyph quads and their texture coordinates, alignment,
// wrapping, the two levels of re-layout, the vertex cache and the
// distance-field parameters.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "FontRig.h"
#include "RenderRig.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro_support/Emitter.h"

using namespace prism_test;
using base::Dynamic;
using prism::Rectangle;
using prism::geometry::Geometry;
using prism::geometry::TextGeometry;

namespace {

// One vertex reduced to its place and its texture coordinate, so a quad can be compared as plain
// numbers.
struct Corner {
    double x, y, u, v;
};

// The six corners of glyph quad k.
std::vector<Corner> quad_of(const TextGeometry& t, std::size_t k) {
    std::vector<Corner> out;
    // Stops at the end of the vertices, so a quad that is not there gives fewer than six corners
    // and no read past the end; expect_quad turns that into a failure.
    for (std::size_t i = k * 6; i < k * 6 + 6 && i < t.vertices.size(); ++i) {
        const auto& v = *t.vertices[i];
        out.push_back({v.pos->x, v.pos->y, v.uv->uv0->u, v.uv->uv0->v});
    }
    return out;
}

// Takes the top-left corner and size, then the texture's left, top, right and bottom. The expected
// order is two triangles sharing the diagonal: top-left, top-right, bottom-right, then
// bottom-left, top-left, bottom-right.
void expect_quad(const TextGeometry& t, std::size_t k, double x, double y, double w, double h, double ul, double vt,
                 double ur, double vb) {
    const std::vector<Corner> want = {{x, y, ul, vt},     {x + w, y, ur, vt}, {x + w, y + h, ur, vb},
                                      {x, y + h, ul, vb}, {x, y, ul, vt},     {x + w, y + h, ur, vb}};
    const std::vector<Corner> got = quad_of(t, k);
    // A fatal assertion leaves only this helper, which is enough to keep the loop from indexing a
    // short list; the calling test runs on.
    ASSERT_EQ(got.size(), 6u) << "quad " << k;
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << "quad " << k << " corner " << i;
        EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << "quad " << k << " corner " << i;
        EXPECT_DOUBLE_EQ(got[i].u, want[i].u) << "quad " << k << " corner " << i;
        EXPECT_DOUBLE_EQ(got[i].v, want[i].v) << "quad " << k << " corner " << i;
    }
}

// The x of glyph quad k's top-left corner.
double left_of(const TextGeometry& t, std::size_t k) { return t.vertices.at(k * 6)->pos->x; }
// Corner 0 is the top-left one, and at() throws for a quad that was not laid out.
double top_of(const TextGeometry& t, std::size_t k) { return t.vertices.at(k * 6)->pos->y; }

// Supplies the measuring font and point size 10 unless a test names its own. At that size one unit
// is one page pixel, so expected positions can be read straight from the font's numbers.
struct TextRig : RenderRig {
    std::shared_ptr<prism::BitmapFont> font = measure_font();
    std::shared_ptr<TextGeometry> make(Dynamic options = Dynamic::map()) {
        if (!options.has("font")) options.set("font", Dynamic(font));
        if (!options.has("point_size")) options.set("point_size", 10);
        return Geometry::create<TextGeometry>(options);
    }
};

}  // namespace

TEST(TextGeometry, LaysGlyphQuadsOutInTheQuadOrderWithPageCoordinates) {
    TextRig rig;
    auto t = rig.make(Dynamic::map({{"text", "AB"}}));
    EXPECT_EQ(t->get_primitive_type(), 4);
    EXPECT_EQ(t->get_texture(), rig.font->page(0));
    ASSERT_EQ(t->vertices.size(), 12u);
    // "A" has offset 1, 2 and size 6 by 8, and sits at the corner of a 64 by 32 page, which gives
    // right and bottom coordinates of 6/64 and 8/32.
    expect_quad(*t, 0, 1, 2, 6, 8, 0, 0, 6.0 / 64, 8.0 / 32);
    // B follows the kerned advance 5 - 1.
    expect_quad(*t, 1, 4, 2, 4, 8, 8.0 / 64, 0, 12.0 / 64, 8.0 / 32);
    for (const auto& v : t->vertices) EXPECT_EQ(v->color, t->color) << "every glyph shares the geometry's colour";

    t->set_point_size(20);
    // Doubling the point size doubles place and size, from 4, 2 and 4 by 8 to 8, 4 and 8 by 16,
    // while the texture coordinates stay as they were.
    expect_quad(*t, 1, 8, 4, 8, 16, 8.0 / 64, 0, 12.0 / 64, 8.0 / 32);
    t->set_point_size(10);

    // last_left is the left edge of the last drawn quad: the advances before it plus its own
    // offset. For "AB" with spacing 2 that is 5 - 1 + 2 + 0 = 6, and for two spaces and "A" it is
    // 3 + 3 + 1 = 7.
    struct Row {
        const char* text;
        double letter_spacing;
        std::size_t quads;
        double last_left;
    } rows[] = {
        {"AB", 2, 2, 6},         // the spacing after every code but the last
        {"   ", 0, 0, 0},        // spaces draw nothing
        {"  A", 0, 1, 7},        // each space advances 3
        {"\tA", 0, 1, 13},       // a tab is four spaces
        {"\rA", 0, 1, 4},        // a described code below 32: not drawn, the space's advance
        {"?A", 0, 1, 4},         // a code the font lacks: the space's advance
        {"A\xC3\xA9", 0, 2, 5},  // a two-byte code point is one glyph
    };
    for (const Row& r : rows) {
        auto s = rig.make(Dynamic::map({{"text", r.text}, {"letter_spacing", r.letter_spacing}}));
        ASSERT_EQ(s->vertices.size(), r.quads * 6) << r.text;
        // With no quads, r.quads - 1 would wrap round to a huge unsigned index, so the row of
        // spaces checks only the vertex count.
        if (r.quads) {
            EXPECT_DOUBLE_EQ(left_of(*s, r.quads - 1), r.last_left) << r.text;
        }
    }

    // The line break makes no quad, so quad 1 is the "B". Each line takes 12 + 3 = 15, the last
    // one included, which gives the height of 30; the width of 8 is the "A" line's, 1 + 6 + 1.
    auto lines = rig.make(Dynamic::map({{"text", "A\nB"}, {"line_spacing", 3}}));
    EXPECT_DOUBLE_EQ(top_of(*lines, 1), 15 + 2) << "the second line drops by line height plus spacing";
    EXPECT_DOUBLE_EQ(lines->text_height, 30);
    EXPECT_DOUBLE_EQ(lines->text_width, 8);
}

TEST(TextGeometry, AlignsLinesInItsBoundsOrAroundItsPosition) {
    TextRig rig;
    // The first number of each expectation is the start of the line, the second the glyph's
    // offset. In a box of 100 by 50, right gives 100 - 8 = 92, centre gives (100 - 8) / 2 = 46 and
    // (50 - 12) / 2 = 19, and bottom gives 50 - 12 = 38. Without bounds the line is shifted by its
    // own size: -8 or -4 across, -12 or -6 up.
    struct Row {
        const char* what;
        bool bounds;
        int align, align_vertical;
        double left, top;
    } rows[] = {
        // The line "A" is 8 wide and 12 high; its glyph sits 1 right and 2 down.
        {"left in bounds", true, 0, 0, 1, 2},
        {"right in bounds", true, 1, 0, 92 + 1, 2},
        {"centred in bounds", true, 2, 2, 46 + 1, 19 + 2},
        {"bottom in bounds", true, 0, 4, 1, 38 + 2},
        {"top is the default", true, 0, 3, 1, 2},
        {"right of the position", false, 1, 0, -8 + 1, 2},
        {"centred on the position", false, 2, 2, -4 + 1, -6 + 2},
        {"above the position", false, 0, 4, 1, -12 + 2},
        {"unknown values lay out left and top", false, 7, 9, 1, 2},
    };
    for (const Row& r : rows) {
        Dynamic o = Dynamic::map({{"text", "A"}, {"align", r.align}, {"align_vertical", r.align_vertical}});
        // The box starts away from the origin on purpose. Its corner must appear in the transform
        // only, so the vertex positions stay relative to it and do not contain 10 or 20.
        if (r.bounds) o.set("bounds", Dynamic(std::make_shared<Rectangle>(10, 20, 100, 50)));
        auto t = rig.make(o);
        EXPECT_DOUBLE_EQ(left_of(*t, 0), r.left) << r.what;
        EXPECT_DOUBLE_EQ(top_of(*t, 0), r.top) << r.what;
        if (r.bounds) {
            EXPECT_DOUBLE_EQ(t->transform->get_pos()->x, 10) << "the bounds' corner is the position";
            EXPECT_DOUBLE_EQ(t->transform->get_pos()->y, 20);
        }
    }

    // Quad 0 is the "A" of the first line and quad 1 the "A" of the second, so the two starts
    // differ only through the width of their lines.
    auto centred = rig.make(Dynamic::map({{"text", "A\nAB"}, {"align", 2}}));
    EXPECT_DOUBLE_EQ(left_of(*centred, 0), -4 + 1) << "each line is centred on its own width";
    EXPECT_DOUBLE_EQ(left_of(*centred, 1), -5 + 1);

    // Half of " A" (11 page pixels wide) is no whole page pixel: the line
    // starts on one, so that glyphs drawn at the page's size land on whole
    // window pixels; at half the size a page pixel is half a unit.
    auto odd = rig.make(Dynamic::map({{"text", " A"}, {"align", 2}}));
    // Half of 11 is 5.5, so the line starts at -6; the space adds 3 and the glyph's offset 1,
    // which puts the quad at -2.
    EXPECT_DOUBLE_EQ(left_of(*odd, 0), -6 + 3 + 1);
    // At half the size the line is 5.5 wide and its half is 2.75. Starts now fall on steps of 0.5,
    // so the line begins at -3, and the halved space and offset bring the quad to -1.
    auto half = rig.make(Dynamic::map({{"text", " A"}, {"align", 2}, {"point_size", 5}}));
    EXPECT_DOUBLE_EQ(left_of(*half, 0), -3 + 1.5 + 0.5);

    // The map is passed by value, yet the defaults show up here: copies of it share their entries,
    // so a map used for one geometry carries its defaults along.
    Dynamic absent = Dynamic::map({{"text", "A"}});
    rig.make(absent);
    EXPECT_EQ(absent.get("align"), Dynamic(0)) << "the defaults are written back";
    EXPECT_EQ(absent.get("align_vertical"), Dynamic(0));
}

TEST(TextGeometry, WrapsToTheBoundsWidthOnlyWhenAsked) {
    TextRig rig;
    // The width of 12 is too narrow for "AB B" on one line, but bounds alone do not break it; the
    // wrap flag does. The space stays at the end of the first line.
    auto bounds = std::make_shared<Rectangle>(0, 0, 12, 100);
    auto t = rig.make(Dynamic::map({{"text", "AB B"}, {"bounds", Dynamic(bounds)}}));
    EXPECT_EQ(t->lines, (std::vector<std::string>{"AB B"}));
    t->set_bounds_wrap(true);
    EXPECT_EQ(t->lines, (std::vector<std::string>{"AB ", "B"}));
    EXPECT_EQ(t->text, "AB B") << "the breaks live in the lines only";
    // Spaces have no quad, so index 2 is the second "B".
    EXPECT_DOUBLE_EQ(left_of(*t, 2), 0) << "B starts the second line";
    EXPECT_DOUBLE_EQ(top_of(*t, 2), 12 + 2);
    EXPECT_EQ(t->line_widths.size(), 2u);
}

TEST(TextGeometry, MeasuresAgainOnlyAfterSizingChangesAndEmitsAfterEveryLayout) {
    TextRig rig;
    auto t = rig.make(Dynamic::map({{"text", "A"}}));
    int updates = 0;
    // Attached after creation, so the layout done while the geometry was made is not counted.
    t->emitter->on(TextGeometry::text_updated, zoro::EventHandler([&](const Dynamic&) { ++updates; }));
    EXPECT_FALSE(t->update_sizes()) << "clean after the layout";

    // Changing the font's data directly tells the geometry nothing. A width that keeps its old
    // value therefore proves that measuring was skipped, and a new one that it was done.
    rig.font->info->chars[65].xoffset = 3;  // "A" now measures 3 + 3 + 6 = 12
    t->set_align(1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(t->line_widths, (std::vector<double>{8})) << "an alignment change does not measure";
    // Mixes old and new on purpose: -8 comes from the width measured earlier, 3 from the offset
    // read during this layout.
    EXPECT_DOUBLE_EQ(left_of(*t, 0), -8 + 3) << "but the offsets and quads are redone";

    // The first five changes set the value already held and must still cause a measurement. The
    // text row needs a different string, because the same text is ignored; its trailing space does
    // not alter the expected width.
    struct Row {
        const char* what;
        std::function<void()> change;
    } sizing[] = {
        {"letter spacing", [&] { t->set_letter_spacing(0); }}, {"line spacing", [&] { t->set_line_spacing(0); }},
        {"point size", [&] { t->set_point_size(10); }},        {"bounds", [&] { t->set_bounds(nullptr); }},
        {"wrap", [&] { t->set_bounds_wrap(false); }},          {"text", [&] { t->set_text("A "); }},
    };
    for (const Row& r : sizing) {
        // Each step widens "A", so a skipped measurement would leave the previous row's width. The
        // offset goes from 3 to 4 for the first row, giving 2 * 4 + 6 = 14, and reaches 9 and 24
        // for the last.
        rig.font->info->chars[65].xoffset += 1;
        const double expected = 2 * rig.font->info->chars[65].xoffset + 6;
        r.change();
        EXPECT_DOUBLE_EQ(t->line_widths.at(0), expected) << r.what;
    }
    // One layout from the alignment change and one from each of the six rows.
    EXPECT_EQ(updates, 7);

    t->set_text("A ");
    EXPECT_EQ(updates, 7) << "the same text again does nothing";
    t->set_text("");
    EXPECT_TRUE(t->vertices.empty());
    EXPECT_EQ(updates, 7) << "emptying removes the vertices without a layout";
}

TEST(TextGeometry, ReusesCachedGlyphVerticesUntilTidied) {
    TextRig rig;
    auto t = rig.make(Dynamic::map({{"text", "AB\nAB\nAB"}}));
    ASSERT_EQ(t->vertices.size(), 36u);
    // Holding the vertex keeps its address from being reused, so finding the same pointer later
    // means the same object.
    const auto first = t->vertices[0];
    t->set_text("B");
    ASSERT_EQ(t->vertices.size(), 6u);
    EXPECT_EQ(t->vertices[0], first) << "the slot's vertices are reused";
    // Slot 0 held an "A" before, so position, size and texture coordinates must all be rewritten
    // for the "B".
    expect_quad(*t, 0, 0, 2, 4, 8, 8.0 / 64, 0, 12.0 / 64, 8.0 / 32);
    // The cache keeps its six entries when the text shrinks to one letter; tidy cuts it down to
    // the letters in use, and a longer text fills it again.
    EXPECT_EQ(t->stats(), "letters:1 / cache:6");
    t->tidy();
    EXPECT_EQ(t->stats(), "letters:1 / cache:1");
    t->set_text("AB");
    EXPECT_EQ(t->vertices.size(), 12u);
    EXPECT_EQ(t->stats(), "letters:2 / cache:2");
}

// A changed text is laid out again over the same vertices: every glyph ends
// up where the new text puts it, whether its slot changed, stayed, left the
// geometry and came back, or had its vertices replaced in the cache.
TEST(TextGeometry, LaysAChangedTextOutAgainOverTheSameVertices) {
    TextRig rig;
    auto t = rig.make(Dynamic::map({{"text", "AB"}}));
    // Copies the pointers, not the vertices: comparing with it later tests identity, while the
    // values behind it change with each layout.
    const std::vector<std::shared_ptr<prism::geometry::Vertex>> before = t->vertices;
    const auto a_at = [&](std::size_t k, double x) { expect_quad(*t, k, x, 2, 6, 8, 0, 0, 6.0 / 64, 8.0 / 32); };
    const auto b_at = [&](std::size_t k, double x) {
        expect_quad(*t, k, x, 2, 4, 8, 8.0 / 64, 0, 12.0 / 64, 8.0 / 32);
    };

    t->set_text("AA");
    a_at(0, 1);
    a_at(1, 6);
    EXPECT_EQ(t->vertices, before) << "the same vertex objects, rewritten in place";
    // "B" advances 6.5, so the "A" in slot 1 moves from 5 + 1 = 6 to 6.5 + 1 = 7.5 although its
    // letter is unchanged. A layout that rewrote only changed letters would leave it behind.
    t->set_text("BA");
    b_at(0, 0);
    a_at(1, 7.5);
    t->set_text("B");
    ASSERT_EQ(t->vertices.size(), 6u);
    t->set_text("BA");
    ASSERT_EQ(t->vertices.size(), 12u);
    a_at(1, 7.5);
    EXPECT_EQ(t->vertices[6], before[6]) << "the slot's vertices come back";

    // New vertices in the first slot's cache entry: the layout places them.
    std::array<std::shared_ptr<prism::geometry::Vertex>, 6> fresh;
    for (auto& v : fresh) v = std::make_shared<prism::geometry::Vertex>(std::make_shared<prism::Vector>());
    // Slot 0 keeps its letter in the next text, so only the replaced entry gives a reason to write
    // it. Skipping the slot as unchanged would leave the new vertices unplaced.
    t->cache[0] = fresh;
    t->set_text("BAB");
    // Corners 0, 3 and 4 lie on the left edge at 0, the other three on the right edge at 4.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fresh[i]->pos->x, i == 0 || i == 3 || i == 4 ? 0 : 4) << i;
    // The last "B" starts at 6.5 + 5 - 1 = 10.5: the two advances less the kerning between "A" and
    // "B".
    b_at(2, 10.5);
}

TEST(TextGeometry, ChoosesItsFontAndShaderAndPushesOnlyToItsOwnShader) {
    TextRig rig;
    EXPECT_THROW(Geometry::create<TextGeometry>(Dynamic()), std::runtime_error);
    EXPECT_THROW(Geometry::create<TextGeometry>(Dynamic::map({{"text", "A"}})), std::runtime_error)
        << "no font given and no default font";

    auto& shaders = rig.renderer->shaders;
    auto other = rig.make(Dynamic::map({{"text", "A"}}));
    EXPECT_FALSE(other->sdf);
    EXPECT_EQ(other->get_shader(), shaders.textured.shader);

    // Gives the renderer a default font. The next geometry is created directly, since the rig's
    // make would fill in a font and the fallback would not be reached; the default also overrides
    // the sdf value of false.
    rig.renderer->font = rig.font;
    auto fallback = Geometry::create<TextGeometry>(Dynamic::map({{"text", "A"}, {"sdf", false}}));
    EXPECT_EQ(fallback->font, rig.font);
    EXPECT_TRUE(fallback->sdf) << "the default font is a distance-field font";
    EXPECT_EQ(fallback->get_shader(), shaders.bitmapfont.shader);
    EXPECT_FALSE(fallback->unique);
    EXPECT_TRUE(shaders.bitmapfont.shader->uniforms.count("smoothness"))
        << "construction flushes into the shared shader";
    fallback->set_outline(0.25);
    EXPECT_NE(shaders.bitmapfont.shader->uniforms.at("outline").value, Dynamic(0.25)) << "shared: kept to itself";

    auto own = zoro::resource::Resource::make<prism::Shader>(Dynamic::map({{"id", "own"}}));
    // With a shader of its own the geometry pushes its parameters there, the outline already
    // during construction and the glow colour when it is set. The colour is compared by pointer,
    // so the uniform holds the very object given.
    auto unique = rig.make(Dynamic::map({{"sdf", true}, {"shader", Dynamic(own)}, {"outline", 0.5}}));
    EXPECT_TRUE(unique->unique);
    EXPECT_EQ(own->uniforms.at("outline").value, Dynamic(0.5));
    auto glow = std::make_shared<prism::Color>(1, 0, 0, 1);
    unique->set_glow_color(glow);
    EXPECT_EQ(own->uniforms.at("glow_color").value.as<prism::Color>(), glow);

    auto shared = rig.make(Dynamic::map({{"sdf", true}, {"shader", Dynamic(shaders.bitmapfont.shader)}}));
    EXPECT_FALSE(shared->unique) << "naming the shared shader is not a shader of its own";

    // Each setter returns the value it stored, which is how the clamping is read here. The outline
    // is limited on both sides, the others are shown with their lower limit of 0.
    struct Row {
        const char* what;
        std::function<double()> set;
        double stored;
    } clamps[] = {
        {"outline above 1", [&] { return unique->set_outline(1.5); }, 1},
        {"outline below 0", [&] { return unique->set_outline(-1); }, 0},
        {"smoothness", [&] { return unique->set_smoothness(-2); }, 0},
        {"thickness", [&] { return unique->set_thickness(-1); }, 0},
        {"glow amount", [&] { return unique->set_glow_amount(-1); }, 0},
        {"point size", [&] { return unique->set_point_size(-5); }, 0},
    };
    for (const Row& r : clamps) EXPECT_DOUBLE_EQ(r.set(), r.stored) << r.what;
    // Relies on the last row having left the point size at 0: both glyphs are still laid out, but
    // every corner falls on the origin.
    unique->set_text("AB");
    for (const auto& v : unique->vertices) {
        EXPECT_DOUBLE_EQ(v->pos->x, 0);
        EXPECT_DOUBLE_EQ(v->pos->y, 0);
    }
}

TEST(TextGeometry, TakesEachGlyphsCoordinatesFromItsOwnPage) {
    RenderRig rig;
    // A, B and C sit at the same place on three pages of different sizes;
    // page 2 has no texture at first.
    const std::string description =
        "info face=\"Pages\" size=10 unicode=1 padding=0,0,0,0 spacing=0,0\n"
        "common lineHeight=12 base=9 scaleW=64 scaleH=32 pages=3 packed=0\n"
        "page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\npage id=2 file=\"c.png\"\n"
        "chars count=4\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n"
        "char id=65 x=8 y=4 width=6 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
        "char id=66 x=8 y=4 width=6 height=8 xoffset=0 yoffset=0 xadvance=5 page=1 chnl=15\n"
        "char id=67 x=8 y=4 width=6 height=8 xoffset=0 yoffset=0 xadvance=5 page=2 chnl=15\n";
    // The description names three pages and only two textures are given, which leaves page 2
    // without one.
    auto font = zoro::resource::Resource::make<prism::BitmapFont>(Dynamic::map(
        {{"id", "fonts/pages.fnt"},
         {"font_data", description},
         {"pages",
          Dynamic::array({Dynamic(page_texture("a.png", 64, 32)), Dynamic(page_texture("b.png", 128, 64))})}}));
    auto t =
        Geometry::create<TextGeometry>(Dynamic::map({{"font", Dynamic(font)}, {"point_size", 10}, {"text", "BCAB"}}));
    ASSERT_EQ(t->vertices.size(), 3u * 6) << "C's page has no texture: it advances and draws nothing";
    // With advances of 5 the letters stand at 0, 5, 10 and 15, and the missing "C" leaves its gap.
    // Dividing the same pixels, 8 to 14 and 4 to 12, by each page's own size gives 8/128 for "B"
    // but 8/64 for "A".
    expect_quad(*t, 0, 0, 0, 6, 8, 8.0 / 128, 4.0 / 64, 14.0 / 128, 12.0 / 64);
    expect_quad(*t, 1, 10, 0, 6, 8, 8.0 / 64, 4.0 / 32, 14.0 / 64, 12.0 / 32);
    expect_quad(*t, 2, 15, 0, 6, 8, 8.0 / 128, 4.0 / 64, 14.0 / 128, 12.0 / 64);

    // Pages given or replaced later are the ones the next layout reads, also
    // the page the last layout ended on.
    font->apply_pages({font->page(0), page_texture("b2.png", 256, 128), page_texture("c.png", 32, 16)});
    // The size is unchanged and serves only to cause a layout. The previous one ended on page 1
    // and this one begins there with "B", so a page size remembered from last time would give 128
    // in place of 256.
    t->set_point_size(10);
    ASSERT_EQ(t->vertices.size(), 4u * 6);
    expect_quad(*t, 0, 0, 0, 6, 8, 8.0 / 256, 4.0 / 128, 14.0 / 256, 12.0 / 128);
    expect_quad(*t, 1, 5, 0, 6, 8, 8.0 / 32, 4.0 / 16, 14.0 / 32, 12.0 / 16);
    expect_quad(*t, 3, 15, 0, 6, 8, 8.0 / 256, 4.0 / 128, 14.0 / 256, 12.0 / 128);
}

// A text that grows a glyph at a time takes its new glyphs' vertices from
// batches made ahead: each vertex still has its own position, coordinates and
// normal, takes the geometry's colour, sits where the layout puts it, and
// what a holder took from it outlives the text.
TEST(TextGeometry, GlyphVerticesMadeAheadAreEachTheirOwnObjects) {
    TextRig rig;
    auto t = rig.make(Dynamic::map({{"text", "A"}}));
    // Adds one glyph per step, so vertices are asked for in many small requests and not in one.
    for (std::size_t n = 2; n <= 40; ++n) t->set_text(std::string(n, 'A'));
    ASSERT_EQ(t->vertices.size(), 240u);
    // Collects the address of each vertex and of its parts; an insert that finds the address
    // already present means two vertices share an object.
    std::set<const void*> parts;
    for (const auto& v : t->vertices) {
        EXPECT_EQ(v->color, t->color);
        for (const void* p : {static_cast<const void*>(v.get()), static_cast<const void*>(v->pos.get()),
                              static_cast<const void*>(v->uv.get()), static_cast<const void*>(v->uv->uv0.get()),
                              static_cast<const void*>(v->normal.get())})
            EXPECT_TRUE(parts.insert(p).second) << "a part shared between vertices";
        EXPECT_EQ(v->normal->x, 0);
        EXPECT_EQ(v->pos->z, 0);
    }
    // Each "A" advances 5 and is offset by 1, so the quads stand at 1, 6, 11 and so on up to 196.
    for (std::size_t k = 0; k < 40; ++k) expect_quad(*t, k, 5.0 * k + 1, 2, 6, 8, 0, 0, 6.0 / 64, 8.0 / 32);
    EXPECT_EQ(t->stats(), "letters:40 / cache:40");

    // Index 98 is 16 * 6 + 2, the bottom-right corner of quad 16, with y 2 + 8 = 10. Index 7 is
    // the top-right corner of quad 1, with u 6/64. Both values must still be readable after the
    // geometry is dropped and released.
    const std::shared_ptr<prism::Vector> kept = t->vertices[98]->pos;
    const std::shared_ptr<prism::geometry::TextureCoord> coordinate = t->vertices[7]->uv->uv0;
    t->drop();
    t.reset();
    EXPECT_EQ(kept->y, 10);
    EXPECT_EQ(coordinate->u, 6.0 / 64);
}
