// The paper documents' text helpers and the outline readers.

#include <gtest/gtest.h>

#include <algorithm>

#include "ShellSupport.h"
#include "base/Json.h"
#include "base/Numbers.h"
#include "game/importers/PhysicsEditorJsonImporter.h"
#include "game/utility/DocumentUtils.h"
#include "game/utility/PolygonImporter.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/geometry/Geometry.h"
#include "prism/geometry/Vertex.h"

using base::Dynamic;
using game::utility::DocumentUtils;
using game::utility::PolygonImporter;
using shelltest::Shell;

namespace {

// Every byte is one unit wide at point size 1, so widths can be counted.
struct CountingFont : prism::BitmapFont {
    using prism::BitmapFont::BitmapFont;
    // Mutable because measuring is const. It counts the work done, which the test of long texts
    // compares.
    mutable std::size_t measured = 0;  // bytes measured so far
    // The third argument is ignored, so a width is bytes times point size and nothing else.
    double width_of_line(const std::string& line, double point_size, double) const override {
        measured += line.size();
        return static_cast<double>(line.size()) * point_size;
    }
};

// Returned as the base type, so the counter is out of reach; the test of long texts makes its own
// font for that reason.
std::shared_ptr<prism::BitmapFont> counting_font() {
    return zoro::resource::Resource::make<CountingFont>(Dynamic::map({{"id", "count"}}));
}

}  // namespace

// Checks two wraps side by side. The one that gives a string measures the widest line of
// everything so far, the one that gives a list measures the current line, and they part where an
// earlier line is already too wide.
TEST(DocumentUtils, WrapsBreakAtBlanksOnlyWhenACandidateIsStrictlyWider) {
    Shell shell;
    const auto font = counting_font();
    struct Case {
        const char* text;
        double width;
        const char* prefix;  // null: none
        const char* wrapped;
        std::vector<std::string> lines;
    };
    // "aaa bbb" is 7 units, so it fits 7 and breaks at 6. A single word is not split, however
    // wide. With the indent, "  cc dd" would be 7 against a width of 5, so "dd" goes to a line of
    // its own; without it "cc dd" is just 5 and stays together.
    const Case cases[] = {
        {"aaa bbb", 7, nullptr, "aaa bbb", {"aaa bbb"}},
        {"aaa bbb", 6, nullptr, "aaa\nbbb", {"aaa", "bbb"}},
        {"abcdefghij", 3, nullptr, "abcdefghij", {"abcdefghij"}},
        // A first word wider than the bounds puts every later word on its own
        // line; the list measures only the current line.
        {"abcdefg a b", 3, nullptr, "abcdefg\na\nb", {"abcdefg", "a b"}},
        {"a  b", 10, nullptr, "a  b", {"a  b"}},
        {"a  b", 2, nullptr, "a \nb", {"a ", "b"}},  // the empty word fits and keeps its blank
        // The indent counts when the next word is measured.
        {"aa bb cc dd", 5, "  ", "aa bb\n  cc\n  dd", {"aa bb", "cc dd"}},
        {"aa bb cc dd", 5, nullptr, "aa bb\ncc dd", {"aa bb", "cc dd"}},
        // A break already in the text does not start a fresh measure.
        {"aaaaaa\nb c", 4, nullptr, "aaaaaa\nb\nc", {"aaaaaa\nb", "c"}},
        {"", 5, nullptr, "", {""}},
    };
    for (const Case& c : cases) {
        // The height sets no limit: the checks further down use a height of 0 and get their text
        // all the same.
        const prism::Rectangle bounds(0, 0, c.width, 99);
        const auto prefix = c.prefix ? std::optional<std::string>(c.prefix) : std::nullopt;
        EXPECT_EQ(DocumentUtils::wrapTextToBounds(c.text, bounds, 1, font, prefix), c.wrapped)
            << c.text << " in " << c.width;
        // The list form is called without an indent, so the cases that have one are left out here.
        if (!c.prefix) {
            EXPECT_EQ(DocumentUtils::wrapTextToBoundsArray(c.text, static_cast<int>(c.width), 1, font), c.lines)
                << c.text << " in " << c.width;
        }
    }
    // Widths scale with the point size.
    EXPECT_EQ(DocumentUtils::wrapTextToBounds("aaa bbb", prism::Rectangle(0, 0, 14, 0), 2, font), "aaa bbb");
    // At point size 2 the seven characters take 14 units, one more than the bounds.
    EXPECT_EQ(DocumentUtils::wrapTextToBounds("aaa bbb", prism::Rectangle(0, 0, 13, 0), 2, font), "aaa\nbbb");
}

// The wrap of a long text is the one its rule gives (each word measured with
// the whole text before it), while the measuring grows with the text's length
// alone: a letter of a megabyte wraps as quickly, a byte for a byte, as a
// short one.
TEST(DocumentUtils, ALongTextWrapsByItsRuleInTimeThatGrowsWithItsLength) {
    Shell shell;
    const auto font = zoro::resource::Resource::make<CountingFont>(Dynamic::map({{"id", "count"}}));
    // The rule written out plainly, as a yardstick for the quick wrap. It measures the whole text
    // again for each word, so its work grows with the square of the length; keep the word list
    // moderate.
    const auto by_the_rule = [&](const std::vector<std::string>& words, double width, const std::string& prefix) {
        // The width of the widest line, found by cutting at the breaks: "aaa\nbb" gives 3. The
        // last line has no break after it and ends the loop.
        const auto widest = [&](const std::string& candidate) {
            double w = 0;
            std::size_t start = 0;
            for (;;) {
                const auto cut = candidate.find('\n', start);
                w = std::max(w, static_cast<double>((cut == std::string::npos ? candidate.size() : cut) - start));
                if (cut == std::string::npos) return w;
                start = cut + 1;
            }
        };
        // The first word goes in unmeasured, so the list must not be empty.
        std::string result = words.front();
        for (std::size_t i = 1; i < words.size(); ++i)
            result += (widest(result + " " + words[i]) > width ? "\n" + prefix : std::string(" ")) + words[i];
        return result;
    };
    // Words of 1 to 9 letters, some with a line break of their own, one wider than the bounds.
    std::vector<std::string> words;
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        // 7 and 9 share no factor, so the lengths run through all of 1 to 9: 1, 8, 6, 4 and so on.
        std::string word(static_cast<std::size_t>(1 + (i * 7) % 9), static_cast<char>('a' + i % 26));
        // Words 5, 102, 199 and so on carry a break of their own, which the wrap must treat as
        // part of the word.
        if (i % 97 == 5) word += "\nx";
        // From here on the widest line is over 40, so each later word stands on its own line. The
        // text thus tries the ordinary wrap in its first half and this case in its second.
        if (i == 1500) word = std::string(60, 'w');
        words.push_back(word);
        text += (i ? " " : "") + word;
    }
    for (const char* prefix : {"", "  "}) {
        SCOPED_TRACE(std::string("prefix \"") + prefix + "\"");
        // An empty prefix is passed as none at all, so the optional's empty state is tried too.
        const auto given = *prefix ? std::optional<std::string>(prefix) : std::nullopt;
        EXPECT_EQ(DocumentUtils::wrapTextToBounds(text, prism::Rectangle(0, 0, 40, 0), 1, font, given),
                  by_the_rule(words, 40, prefix));
    }
    // Ten times the text, about ten times the measuring.
    const auto measured_for = [&](int copies) {
        std::string longer = text;
        // Starts at 1 because the text already holds the first copy.
        for (int i = 1; i < copies; ++i) longer += " " + text;
        // Put back to zero after the text is built, so the count covers this one wrap.
        font->measured = 0;
        DocumentUtils::wrapTextToBounds(longer, prism::Rectangle(0, 0, 40, 0), 1, font);
        return static_cast<double>(font->measured);
    };
    // The texts are 2 and 20 copies long. Work in step with the length gives a ratio near 10, work
    // in step with its square near 100, so 12 tells them apart. Bytes are counted rather than
    // seconds, which keeps the result free of the machine's speed.
    const double one = measured_for(2), ten = measured_for(20);
    EXPECT_LT(ten / one, 12) << one << " bytes measured, then " << ten;
}

TEST(DocumentUtils, AlignmentWordsAndFontsByName) {
    struct Case {
        const char* name;
        int alignment;
        double dx, dy;
    };
    // The words mind capitals, and "center" or an unknown word falls back to 0 with no offset.
    // "Left" has alignment 0 too, but its offset of 5 in y sets it apart from the fallback.
    for (const Case c : {Case{"Left", 0, 0, 5}, Case{"Center", 2, -10, 5}, Case{"Right", 1, 20, 5},
                         Case{"center", 0, 0, 0}, Case{"Top", 0, 0, 0}}) {
        EXPECT_EQ(DocumentUtils::stringToAlignment(c.name), c.alignment) << c.name;
        const prism::Vector offset = DocumentUtils::stringToAlignmentOffset(c.name);
        EXPECT_EQ(offset.x, c.dx) << c.name;
        EXPECT_EQ(offset.y, c.dy) << c.name;
    }

    Shell shell;
    // An unknown name gives null and does not throw. After the add, the bare name finds the font
    // whose id is the full path.
    EXPECT_EQ(DocumentUtils::stringToFont("measure"), nullptr);
    auto font = prism_test::measure_font("assets/fonts/measure.fnt");
    zoro::Zoro::resources->add(font);
    EXPECT_EQ(DocumentUtils::stringToFont("measure"), font);
    // Drawn smaller than made, a glyph comes from the page's mipmaps.
    EXPECT_EQ(font->page(0)->filter_min, 9987);
    EXPECT_EQ(font->page(0)->filter_mag, 9728);
}

namespace {

// Checks each vertex for red on the way, so every comparison made with it covers the colour as
// well. The coordinates become text so that a failed comparison is easy to read.
std::vector<std::string> points_of(const prism::geometry::Geometry& g) {
    std::vector<std::string> out;
    for (const auto& v : g.vertices) {
        EXPECT_TRUE(v->color->r == 1 && v->color->g == 0 && v->color->b == 0 && v->color->a == 1);
        out.push_back(base::format_number(v->pos->x) + "," + base::format_number(v->pos->y));
    }
    return out;
}

using Points = std::vector<std::string>;

}  // namespace

TEST(PolygonImporter, PointListsScaleIntoRedVertices) {
    Shell shell;
    shell.add_text("assets/polygons/p.txt",
                   R"([{"x": 0, "y": 0}, {"x": 10, "y": 0, "z": 7}, {"x": 10.5, "y": 5}, {"x": 3}])");
    shell.add_text("assets/polygons/empty.txt", "[]");
    shell.add_text("assets/polygons/record.txt", R"({"x": 1})");
    auto g = prism::geometry::Geometry::create();
    // The scale is applied to each axis: (10.5, 5) by (2, 3) is (21, 15). The extra "z" is passed
    // over, and the last point's absent "y" counts as 0, giving (6, 0).
    PolygonImporter::loadToGeometry(*g, "assets/polygons/p.txt", prism::Vector(2, 3));
    EXPECT_EQ(points_of(*g), (Points{"0,0", "20,0", "21,15", "6,0"}));

    auto empty = prism::geometry::Geometry::create();
    // An empty list is valid and adds no vertices, while a file that is not there and a record in
    // place of a list both throw.
    PolygonImporter::loadToGeometry(*empty, "assets/polygons/empty.txt", prism::Vector(1, 1));
    EXPECT_TRUE(empty->vertices.empty());
    EXPECT_THROW(PolygonImporter::loadToGeometry(*empty, "assets/polygons/missing.txt", prism::Vector(1, 1)),
                 std::runtime_error);
    EXPECT_THROW(PolygonImporter::loadToGeometry(*empty, "assets/polygons/record.txt", prism::Vector(1, 1)),
                 std::runtime_error);
    // A damaged file is refused with its name, and the parser's line where it is no JSON.
    const struct {
        const char* text;
        const char* message;
    } damaged[] = {
        {"[{\"x\": 0,\n  ]",
         "PolygonImporter: the polygon bad.txt does not read as JSON: [json.exception.parse_error.101] parse error at "
         "line 2, column 3"},
        {R"([{"x": 1, "y": 2}, 7])", "PolygonImporter: the polygon bad.txt: point 2 is not a record {\"x\", \"y\"}"},
        {R"([{"x": "1", "y": 2}])", "PolygonImporter: the polygon bad.txt: point 1 has an x that is no number: 1"},
    };
    for (const auto& d : damaged) {
        try {
            PolygonImporter::readPoints("bad.txt", std::string(d.text));
            // Reached when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << d.text;
        } catch (const std::runtime_error& e) {
            // Compares the beginning alone, so the parser's own words after the position may
            // differ. Points are counted from 1 in the messages: the 7 at index 1 is "point 2".
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(d.message).size()), d.message) << e.what();
        }
    }

    auto rect = prism::geometry::Geometry::create();
    // The arguments are x, y, width and height. The far corner is (1 + 3, 2 + 4) = (4, 6), and the
    // corners go around the outline in order.
    PolygonImporter::createRectanglePolygon(*rect, 1, 2, 3, 4);
    EXPECT_EQ(points_of(*rect), (Points{"1,2", "4,2", "4,6", "1,6"}));
    auto listed = prism::geometry::Geometry::create();
    // Scales like the file reader does: -3 * 2 = -6 and 4 * 0.5 = 2.
    PolygonImporter::polygonsToGeometry(*listed, {prism::Vector(1, 2), prism::Vector(-3, 4)}, prism::Vector(2, 0.5));
    EXPECT_EQ(points_of(*listed), (Points{"2,1", "-6,2"}));
}

TEST(PhysicsEditorJsonImporter, BodiesJoinTheirFixturesShapes) {
    Shell shell;
    // The fixtures of "desk" cover the odd shapes: a plain one, one with a number left over, one
    // without a shape and one with a null.
    shell.add_json("assets/polygons/bodies.json", base::json::parse(R"({
        "desk": [{"density": 2, "shape": [0, 0, 4, 0, 4, 4]}, {"shape": [10, 10, 12, 10, 12, 12, 99]},
                 {"filter": {}}, {"shape": [1, null]}],
        "flat": {"shape": [1, 2]}
    })"));
    const auto points =
        importers::PhysicsEditorJsonImporter::LoadVerticesFromJson("assets/polygons/bodies.json", "desk");
    Points seen;
    for (const auto& p : points) seen.push_back(base::format_number(p.x) + "," + base::format_number(p.y));
    // 3 + 3 + 0 + 1 points in the fixtures' order. The lone 99 makes no pair and is dropped, and
    // the null reads as 0.
    EXPECT_EQ(seen, (Points{"0,0", "4,0", "4,4", "10,10", "12,10", "12,12", "1,0"}));
    // Body names mind capitals, and a name not found gives an empty list. So does "flat", whose
    // value is a single record and not a list of fixtures.
    EXPECT_TRUE(
        importers::PhysicsEditorJsonImporter::LoadVerticesFromJson("assets/polygons/bodies.json", "Desk").empty());
    EXPECT_TRUE(
        importers::PhysicsEditorJsonImporter::LoadVerticesFromJson("assets/polygons/bodies.json", "flat").empty());

    const auto g = importers::PhysicsEditorJsonImporter::LoadGeometryFromJson("assets/polygons/bodies.json", "desk");
    EXPECT_EQ(g->get_primitive_type(), 2);
    EXPECT_EQ(g->get_depth(), 102);
    // One vertex for each point read above.
    EXPECT_EQ(points_of(*g).size(), 7u);
    // An unknown body still gives a geometry, an empty one, so callers need no null check for it;
    // a missing file throws instead.
    EXPECT_TRUE(importers::PhysicsEditorJsonImporter::LoadGeometryFromJson("assets/polygons/bodies.json", "none")
                    ->vertices.empty());
    EXPECT_THROW(importers::PhysicsEditorJsonImporter::LoadVerticesFromJson("missing.json", "desk"),
                 std::runtime_error);
}
