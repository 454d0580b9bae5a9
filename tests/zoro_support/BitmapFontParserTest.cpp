// The plain-text bitmap-font description reader.
#include <gtest/gtest.h>

#include <cmath>

#include "support/Support.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"

namespace {

using namespace zoro::importers::bitmapfont;

TEST(BitmapFontParser, ReadsPagesGlyphsAndKerning) {
    const BitmapFontInfo f =
        BitmapFontParser::parse(testsupport::read_file(testsupport::fixture("bitmapfont/small.fnt")));
    EXPECT_EQ(f.face, "Kest");  // a quoted value is cut at its first blank
    EXPECT_EQ(f.point_size, 24);
    EXPECT_EQ(f.line_height, 28.5);
    EXPECT_EQ(f.base_size, 20);
    EXPECT_EQ(f.char_count, 12);  // trailing letters are ignored

    ASSERT_EQ(f.pages.size(), 2u);
    EXPECT_EQ(f.pages[0].id, 0);
    EXPECT_EQ(f.pages[0].file, "kest_0.png");  // no quotes, no carriage return
    EXPECT_EQ(f.pages[1].file, "kest");        // only what lies between the first two "="

    ASSERT_EQ(f.chars.size(), 4u);
    EXPECT_EQ(f.chars.at(32).xadvance, 7);  // a repeated code keeps the last line
    const BitmapFontGlyph& a = f.chars.at(65);
    EXPECT_EQ(a.x, 1.5);
    EXPECT_EQ(a.xoffset, -1);
    EXPECT_EQ(a.height, 14);
    EXPECT_EQ(a.page, 0);
    EXPECT_EQ(f.chars.at(66).page, 1);  // id written as 0x42
    const BitmapFontGlyph& c = f.chars.at(67);
    EXPECT_EQ(c.x, 1.5);
    EXPECT_TRUE(std::isnan(c.y) && std::isnan(c.xadvance));
    EXPECT_FALSE(c.page);

    EXPECT_EQ(f.kerning(65, 86), -3);  // the later amount of a repeated pair
    EXPECT_EQ(f.kerning(65, 87), -1.5);
    EXPECT_EQ(f.kerning(86, 65), 0);
    EXPECT_EQ(f.kernings.size(), 1u);
}

TEST(BitmapFontParser, FirstLineMustBeInfo) {
    const char* format =
        "BitmapFont; invalid font data specified for parser. Format should be plain ascii text .fnt file only "
        "currently.";
    const std::pair<const char*, const char*> cases[] = {
        {"", "BitmapFont:Parser: _font_data is 0 length"},
        {"common lineHeight=10\ninfo size=3", format},
        {"\x89PNG\r\n", format},
        {"inf", format},
    };
    for (const auto& [text, message] : cases) {
        try {
            BitmapFontParser::parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    // Leading blanks before the first line are allowed, and the line is still read.
    EXPECT_EQ(BitmapFontParser::parse("  \tinfo size=9").point_size, 9);
}

TEST(BitmapFontParser, NumbersAreReadLeniently) {
    const std::pair<const char*, std::optional<int>> ints[] = {
        {"12", 12},
        {" -4", -4},
        {"0x41", 65},
        {"0X1f", 31},
        {"12abc", 12},
        {"0x", 0},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"99999999999", 2147483647},
    };
    for (const auto& [text, value] : ints) EXPECT_EQ(BitmapFontParser::read_int(std::string(text)), value) << text;
    EXPECT_FALSE(BitmapFontParser::read_int(std::nullopt));
    EXPECT_EQ(BitmapFontParser::read_double(std::string("38.88\r")), 38.88);
    EXPECT_EQ(BitmapFontParser::read_double(std::string("-1e2x")), -100);
    EXPECT_TRUE(std::isnan(BitmapFontParser::read_double(std::string("big"))));
    EXPECT_TRUE(std::isnan(BitmapFontParser::read_double(std::nullopt)));
    EXPECT_EQ(BitmapFontParser::trim(" \t a b\r\n"), "a b");
    EXPECT_EQ(BitmapFontParser::unquote("\"a\"b\""), "ab");
}

}  // namespace
