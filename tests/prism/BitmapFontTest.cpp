// The bitmap font: measuring, kerning and wrapping from a small description,
// its pages, and its life as a counted resource.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "FontRig.h"
#include "RenderRig.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/Compiled.h"
#include "zoro/ResourceRig.h"
#include "zoro_support/Resources.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"

using namespace prism_test;
using base::Dynamic;
using prism::BitmapFont;
using prism::Rectangle;

TEST(BitmapFont, MeasuresLinesByTheirGlyphBoxesKerningAndSpacing) {
    RenderRig rig;
    auto font = measure_font();
    struct Row {
        const char* line;
        double point_size, letter_spacing, width;
    } rows[] = {
        {"", 10, 0, 0},         {" ", 10, 0, 4},  // x offset twice, then the advance: 0.5 + 0.5 + 3
        {" ", 20, 0, 8},                          // every length scales with the point size
        {"A", 10, 0, 8},                          // 1 + (1 + max(6, 5))
        {"AB", 10, 0, 10},                        // B starts at 5 - 1 (kerning)
        {"AB", 10, 2, 12},                        // the first advance takes the spacing, the last none
        {"BA", 10, 0, 14.5},                      // 6 + 0.5 + 1 + 1 + 6
        {"A\r", 10, 0, 14},                       // a described code below 32 is measured by its own glyph
        {"A\r", 10, 2, 14},                       // no spacing before a code below 32
        {"A?", 10, 0, 9},                         // a code the font lacks is a space: 5 + 0.5 + 0.5 + 3
        {"\xC3\xA9", 10, 0, 5},                   // one code point of two bytes
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(font->width_of_line(r.line, r.point_size, r.letter_spacing), r.width)
            << '"' << r.line << "\" at " << r.point_size << " spacing " << r.letter_spacing;

    std::vector<double> widths = {99};
    EXPECT_DOUBLE_EQ(font->width_of("A\nAB", 10, 0, &widths), 10);
    EXPECT_EQ(widths, (std::vector<double>{99, 8, 10})) << "appended to, not emptied";

    EXPECT_DOUBLE_EQ(font->height_of("a\nb\nc", 20), 72);
    EXPECT_DOUBLE_EQ(font->height_of("", 10), 12) << "the empty text is one line";
    EXPECT_DOUBLE_EQ(font->height_of("a", 10, 3), 15);
    EXPECT_DOUBLE_EQ(font->height_of_lines({}, 10), 0);
    EXPECT_DOUBLE_EQ(font->height_of_lines({"", ""}, 10), 24);

    prism::Vector into;
    int heard = 0;
    into.set_listen_y([&](double) { heard += into.x == 10 ? 1 : 100; });
    EXPECT_EQ(&font->dimensions_of("A\nAB", 10, into), &into);
    EXPECT_DOUBLE_EQ(into.x, 10);
    EXPECT_DOUBLE_EQ(into.y, 24);
    EXPECT_EQ(heard, 1) << "both components are set before the listeners run";

    EXPECT_DOUBLE_EQ(font->kerning(65, 66), -1);
    EXPECT_DOUBLE_EQ(font->kerning(66, 65), 0.5);
    EXPECT_DOUBLE_EQ(font->kerning(65, 65), 0) << "a first code with pairs, but not this one";
    EXPECT_DOUBLE_EQ(font->kerning(70, 71), 0);
}

TEST(BitmapFont, ReadsUtf8AsCodePointsAndEachMalformedByteAsAReplacement) {
    constexpr int bad = 0xFFFD;
    struct Row {
        const char* text;
        std::vector<int> codes;
    } rows[] = {
        {"", {}},
        {"Ab 1", {'A', 'b', ' ', '1'}},
        {"\xC3\xA9x", {0xE9, 'x'}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80!", {0x1F600, '!'}},
        {"\x80"
         "a",
         {bad, 'a'}},                                // a stray continuation byte
        {"a\xC3", {'a', bad}},                       // cut short at the end
        {"\xC3(", {bad, '('}},                       // no continuation: the next byte is read anew
        {"\xE2\x82", {bad, bad}},                    // cut short: the lead, then the lone continuation
        {"\xC0\xAF", {bad, bad}},                    // an overlong form
        {"\xED\xA0\x80", {bad, bad, bad}},           // a surrogate
        {"\xF5\x80\x80\x80", {bad, bad, bad, bad}},  // beyond U+10FFFF
        {"\xE2\x82\xACz\xFF\xC3\xA9", {0x20AC, 'z', bad, 0xE9}},
    };
    std::vector<int> kept = {7, 7, 7};
    for (const Row& r : rows) {
        EXPECT_EQ(BitmapFont::code_points(r.text), r.codes) << '"' << r.text << '"';
        BitmapFont::code_points_into(r.text, kept);
        EXPECT_EQ(kept, r.codes) << "into a used list: \"" << r.text << '"';
    }
}

TEST(BitmapFont, WrapsWordsIntoTheBoundsWidthWithoutSplittingThem) {
    RenderRig rig;
    auto font = measure_font();
    // Widths at size 10: "A" 8, "B" 6, "AB" 10, a space 4.
    struct Row {
        const char* text;
        double width;
        const char* wrapped;
    } rows[] = {
        {"AB B", 12, "AB \nB"},  // the space stays at the end of the wrapped line
        {"AB B", 20, "AB B"},    // 10 + 4 + 6 ends exactly at the bounds: it stays
        {"AB", 5, "\nAB"},       // too wide even at the line start
        {"", 50, " "},
        {"A  B", 100, "A   B"},    // n spaces come out as 2n - 1
        {"A\nB A", 18, "A\nB A"},  // after the break the cursor counts from "B" only
        {"A\nB A", 17, "A\nB \nA"},
        {"A\n\nB", 100, "A\n\nB"},
    };
    for (const Row& r : rows) {
        Rectangle bounds(0, 0, r.width, 999);
        EXPECT_EQ(font->wrap_string_to_bounds(r.text, &bounds, 10), r.wrapped) << '"' << r.text << "\" in " << r.width;
    }
    EXPECT_EQ(font->wrap_string_to_bounds("AB B", nullptr, 10), "AB B") << "no bounds, no wrap";
}

TEST(BitmapFont, TakesItsPagesOnTheirSlotsAndReleasesThemWhenCleared) {
    RenderRig rig;
    auto p0 = page_texture("p0.png");
    auto p1 = page_texture("p1.png");
    p1->set_ref(2);
    auto font = zoro::resource::Resource::make<BitmapFont>(
        Dynamic::map({{"id", "fonts/ui\\big/measure.fnt"},
                      {"font_data", measure_fnt()},
                      {"pages", Dynamic::array({Dynamic(p0), Dynamic(p1)})}}));
    EXPECT_EQ(font->resource_type, zoro::resource::ResourceType::font);
    EXPECT_EQ(font->texture_path, "fonts/ui\\big") << "the folder of the id, up to either separator";
    EXPECT_EQ(font->toString(), "BitmapFont(fonts/ui\\big/measure.fnt)");
    ASSERT_TRUE(font->space_char);
    EXPECT_DOUBLE_EQ(font->space_char->xadvance, 3);
    EXPECT_EQ(font->page(0), p0);
    EXPECT_EQ(font->page(1), p1);
    EXPECT_EQ(p0->slot, 0);
    EXPECT_EQ(p1->slot, 1);

    font->clear();
    EXPECT_FALSE(font->info);
    EXPECT_TRUE(font->space_char) << "clearing keeps the space glyph";
    EXPECT_TRUE(font->pages.empty());
    EXPECT_EQ(p1->get_ref(), 1) << "one reference of each page released";
    EXPECT_EQ(p0->get_state(), zoro::resource::ResourceState::destroyed);
    EXPECT_DOUBLE_EQ(font->width_of_line("AB"), 0) << "a font without a description measures nothing";

    auto plain =
        zoro::resource::Resource::make<BitmapFont>(Dynamic::map({{"id", "plain.fnt"}, {"texture_path", "art"}}));
    EXPECT_FALSE(plain->info);
    EXPECT_EQ(plain->texture_path, "art");
    EXPECT_THROW(zoro::resource::Resource::make<BitmapFont>(Dynamic::map({{"id", "bad"}, {"font_data", ""}})),
                 std::runtime_error);
}

TEST(BitmapFont, IsCountedAndDroppedByTheResourceCache) {
    RenderRig rig;
    auto cache = std::make_shared<zoro::Resources>();
    zoro::Zoro::resources = cache;
    auto page = page_texture("measure.png");
    auto font = zoro::resource::Resource::make<BitmapFont>(Dynamic::map({{"id", "measure.fnt"},
                                                                         {"system", Dynamic(cache)},
                                                                         {"font_data", measure_fnt()},
                                                                         {"pages", Dynamic::array({Dynamic(page)})}}));
    cache->add(font);
    EXPECT_EQ(cache->font("measure.fnt"), font);
    EXPECT_EQ(cache->stats.fonts, 1);
    font->set_ref(2);
    font->destroy();
    EXPECT_TRUE(cache->has("measure.fnt")) << "one reference left";
    EXPECT_TRUE(font->info);
    font->destroy();
    EXPECT_FALSE(cache->has("measure.fnt"));
    EXPECT_FALSE(font->info);
    EXPECT_TRUE(font->pages.empty());
    EXPECT_EQ(page->get_state(), zoro::resource::ResourceState::destroyed);
    zoro::Zoro::resources.reset();
}

TEST(BitmapFont, JoinsPagePathsToItsFolder) {
    struct Row {
        const char* base;
        const char* piece;
        const char* path;
    } rows[] = {
        {"", "a.png", "a.png"},
        {"fonts", "a.png", "fonts/a.png"},
        {"fonts/", "a.png", "fonts/a.png"},
        {"fonts\\ui", ".\\a.png", "fonts/ui/a.png"},
        {"fonts/ui", "../pages//a.png", "fonts/pages/a.png"},
        {"fonts", "", "fonts"},
        {"/abs/fonts", "../../../a.png", "/a.png"},
    };
    for (const Row& r : rows) EXPECT_EQ(BitmapFont::join_path(r.base, r.piece), r.path) << r.base << " + " << r.piece;
}

// Loading through the cache: the description from its asset, each page as a
// texture of the same cache, resolved relative to the font's folder.
TEST(BitmapFont, ReloadsItsDescriptionAndPagesThroughTheCache) {
    resourcetest::Engine e;
    RenderRig rig;  // installs the font and texture makers into the engine's cache
    std::filesystem::create_directories(e.path("fonts"));
    e.file("fonts/measure.fnt", measure_fnt());
    std::filesystem::copy_file(testsupport::fixture("decoders/rgba.png"), e.path("fonts/measure.png"));
    e.file("fonts/broken.fnt", "not a font\n");

    // Texts load by full path, images against the asset root.
    const std::string id = e.path("fonts/measure.fnt");
    kiln::api::PromisePtr good = e.cache->load_font(id, Dynamic::map({{"texture_path", "fonts/pages/.."}}));
    kiln::api::PromisePtr bad = e.cache->load_font(e.path("fonts/broken.fnt"));
    for (int i = 0; i < 40 && (good->state == kiln::api::Promise::pending || bad->state == kiln::api::Promise::pending);
         ++i)
        e.frame(i * 0.1);

    ASSERT_EQ(good->state, kiln::api::Promise::fulfilled) << kiln::api::text_of(good->result);
    auto font = std::dynamic_pointer_cast<BitmapFont>(e.cache->font(id));
    ASSERT_TRUE(font);
    EXPECT_EQ(good->result.as<BitmapFont>(), font);
    EXPECT_EQ(font->get_state(), zoro::resource::ResourceState::loaded);
    ASSERT_TRUE(font->page(0));
    EXPECT_EQ(font->page(0), e.cache->texture("fonts/measure.png")) << "the page is a texture of the cache";
    EXPECT_EQ(font->page(0)->slot, 0);
    EXPECT_DOUBLE_EQ(font->width_of_line("AB", 10), 10);

    EXPECT_EQ(bad->state, kiln::api::Promise::rejected) << "a description that does not parse settles the load";
    EXPECT_EQ(e.cache->font(e.path("fonts/broken.fnt"))->get_state(), zoro::resource::ResourceState::loading);

    font->destroy();
    EXPECT_FALSE(e.cache->has(id));
    EXPECT_FALSE(e.cache->has("fonts/measure.png")) << "its one reference of the page went with it";
}

// The font compiled into the program: its size, line height and base, the
// space's own metrics, and a glyph with an advance for every printable ASCII
// character but the backslash, which it has none for (a text falls back to
// the space for it), and for the Latin-1 letters and typographic signs.
TEST(DefaultFont, HasItsMetricsAndEveryCharacterItOffers) {
    const std::string* description = zoro::compiled::text("default.fnt");
    ASSERT_TRUE(description);
    const auto info = zoro::importers::bitmapfont::BitmapFontParser::parse(*description);
    EXPECT_EQ(info.point_size, 32);
    EXPECT_DOUBLE_EQ(info.line_height, 38.88);
    EXPECT_EQ(info.base_size, 31);
    EXPECT_EQ(info.chars.size(), 217u);
    EXPECT_EQ(info.char_count, 217);
    const auto& space = info.chars.at(' ');
    EXPECT_DOUBLE_EQ(space.xadvance, 7.2);
    EXPECT_DOUBLE_EQ(space.xoffset, 0.22);
    EXPECT_DOUBLE_EQ(space.yoffset, 8.48);
    EXPECT_EQ(space.width * space.height, 0);
    const auto& del = info.chars.at(127);
    EXPECT_EQ(del.xadvance, 0) << "DEL takes no room";
    EXPECT_EQ(del.width * del.height, 0);

    EXPECT_FALSE(info.chars.contains('\\'));
    std::vector<int> codes;
    for (int c = 33; c <= 126; ++c)
        if (c != '\\') codes.push_back(c);
    for (int c = 161; c <= 255; ++c) codes.push_back(c);
    for (int c : {338,  339,  352,  353,  376,  381,  382,  402,  710,  732,  8211, 8212, 8216, 8217,
                  8218, 8220, 8221, 8222, 8224, 8225, 8226, 8230, 8240, 8249, 8250, 8364, 8482})
        codes.push_back(c);
    for (int c : codes) {
        SCOPED_TRACE(c);
        const auto it = info.chars.find(c);
        ASSERT_NE(it, info.chars.end()) << "no glyph";
        EXPECT_GT(it->second.xadvance, 0);
        EXPECT_GT(it->second.width * it->second.height, 0);
        EXPECT_EQ(it->second.page, 0);
    }
    EXPECT_FALSE(info.chars.contains(128)) << "no control characters beyond DEL";
}

// Glyphs are found once per description: a new description given to the same
// font measures by its own glyphs at once, also one with as many glyphs as the
// old, and a glyph written into the description is seen at the next measure.
TEST(BitmapFont, MeasuresByTheDescriptionItHasNow) {
    RenderRig rig;
    auto font = measure_font("fonts/redescribed.fnt");
    ASSERT_DOUBLE_EQ(font->width_of_line("A", 10), 8) << "x offset 1, twice, and the box of 6";
    std::string wider = measure_fnt();
    const std::string a = "char id=65 x=0 y=0 width=6 height=8 xoffset=1";
    ASSERT_NE(wider.find(a), std::string::npos);
    wider.replace(wider.find(a), a.size(), "char id=65 x=0 y=0 width=9 height=8 xoffset=1");
    font->set_info(zoro::importers::bitmapfont::BitmapFontParser::parse(wider));
    EXPECT_DOUBLE_EQ(font->width_of_line("A", 10), 11);
    font->info->chars.at(65).width = 12;
    EXPECT_DOUBLE_EQ(font->width_of_line("A", 10), 14);
    // Kerning pairs changed or added in place count at once too.
    EXPECT_DOUBLE_EQ(font->width_of_line("AB", 10), 14) << "A's box is the wider";
    font->info->chars.at(65).width = 6;
    EXPECT_DOUBLE_EQ(font->width_of_line("AB", 10), 10) << "B after the kerned advance 5 - 1";
    font->info->kernings.at(65).at(66) = -2;
    EXPECT_DOUBLE_EQ(font->width_of_line("AB", 10), 9);
    EXPECT_DOUBLE_EQ(font->width_of_line("BB", 10), 12);
    font->info->kernings[66][66] = 1;
    EXPECT_DOUBLE_EQ(font->width_of_line("BB", 10), 13);
    font->set_info(std::nullopt);
    EXPECT_DOUBLE_EQ(font->width_of_line("A", 10), 0);
}
