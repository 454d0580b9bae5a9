// The start's checks of the tuning values and of a font description: what
// would start and then fail the player later (New game doing nothing, texts
// laid out at 0 px) ends the start with the file and the key.

#include <gtest/gtest.h>

#include <string>

#include "base/Json.h"
#include "game/ContentCheck.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"

namespace {

// The check's message, or "" when it passes.
template <class Check>
std::string fault_of(Check check) {
    // A passing check and an exception with an empty text would look alike here, so a check's
    // message must not be empty. Anything thrown that is not a std::exception goes through and
    // fails the test.
    try {
        check();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The messages are compared whole, and this start is common to them; the cases below give just the
// remainder.
const std::string kVariablesAt = "ContentCheck: the tuning values assets/documents/variables.json: ";

TEST(StartChecks, TuningValuesHoldWhatANewGameReads) {
    struct Case {
        const char* variables;
        const char* fault;  // after the file's name; "" passes
    };
    // The state is the one value that must be there, and its spelling is compared with case, so
    // "Intro" is refused. The others may be absent, as the passing "desk" case without
    // starting_papers or ids shows, but a value that is present must have the right kind: "1.5"
    // counts as a number, "abc" and true do not.
    const Case cases[] = {
        {R"({"state": "intro", "starting_papers": 80000, "north_rebel": 0.4, "ids": [{"id": "start"}]})", ""},
        // A number in a text reads as that number.
        {R"({"state": "desk", "district_multiplier": "1.5", "starting_week": "2"})", ""},
        {R"({"state": "intro", "north_rebel": "abc"})", "variables.north_rebel must be a number, not \"abc\""},
        {R"({"state": "intro", "starting_papers": true})", "variables.starting_papers must be a number, not true"},
        {R"({"state": "Intro"})",
         "variables.state must name the screen a new game starts on (intro, desk, end, coffee or test), not "
         "\"Intro\""},
        {R"({"starting_papers": 1})",
         "variables.state must name the screen a new game starts on (intro, desk, end, coffee or test), not nothing"},
        {R"({"state": "intro", "ids": "start"})",
         "variables.ids must be a list of records with a text \"id\", not \"start\""},
        {R"({"state": "intro", "ids": [{"id": 3}]})",
         "variables.ids must be a list of records with a text \"id\", not [{\"id\":3}]"},
    };
    for (const Case& c : cases) {
        // The case's text becomes the "variables" member of a whole document. A document without
        // that member can't be written as a case, so it is checked after the loop.
        const auto document = base::json::parse(std::string(R"({"variables": )") + c.variables + "}");
        const std::string fault = fault_of([&] { game::ContentCheck::checkVariables(document); });
        EXPECT_EQ(fault, *c.fault ? kVariablesAt + c.fault : "") << c.variables;
    }
    EXPECT_EQ(fault_of([] { game::ContentCheck::checkVariables(base::json::parse(R"({"vars": {}})")); }),
              kVariablesAt + "there is no \"variables\" object");
}

TEST(StartChecks, AFontLaysItsTextsOutReadably) {
    // The line height of 37 sets the limit for the glyph cases: 8 x 37 = 296.
    const std::string head = "info face=x size=40\ncommon lineHeight=37 base=30\npage id=0 file=\"x.png\"\n";
    const std::string glyph = "char id=65 x=30 y=57 width=20 height=23 xoffset=-1 yoffset=7 xadvance=23 page=0\n";
    struct Case {
        std::string text;
        const char* fault;
    };
    // Size and line height may differ by a factor of 8 at most: 37 against 400000 fails, and so
    // does the 0 that a missing "common" line leaves. Widths and advances run from 0 to 296, while
    // offsets may be negative down to -296. A position in the page has just the lower bound 0. A
    // glyph without xadvance reads as NaN, which compares false with both bounds, so the check has
    // to refuse it rather than look for a value outside them.
    const Case cases[] = {
        {head + glyph, ""},
        {"info face=x size=400000\ncommon lineHeight=37 base=30\n" + glyph,
         "its line height of 37 is not within 8 times its size of 400000 either way"},
        {"info face=x size=0\ncommon lineHeight=37 base=30\n", "its size must be a number from 1 up, not 0"},
        {"info face=x size=40\n" + glyph, "its line height of 0 is not within 8 times its size of 40 either way"},
        {head + "char id=65 x=30 y=57 width=900000 height=23 xoffset=-1 yoffset=7 xadvance=23 page=0\n",
         "the glyph 65 has width 900000, not from 0 to 296 (8 line heights)"},
        {head + "char id=65 x=30 y=57 width=20 height=23 xoffset=-1 yoffset=7 page=0\n",
         "the glyph 65 has xadvance nan, not from 0 to 296 (8 line heights)"},
        {head + "char id=65 x=30 y=57 width=20 height=23 xoffset=-1000 yoffset=7 xadvance=23 page=0\n",
         "the glyph 65 has xoffset -1000, not from -296 to 296 (8 line heights)"},
        {head + "char id=65 x=-3 y=57 width=20 height=23 xoffset=-1 yoffset=7 xadvance=23 page=0\n",
         "the glyph 65 has x -3, not from 0 up"},
    };
    for (const Case& c : cases) {
        // Parsing stays outside fault_of: the parser has to accept even these bad descriptions,
        // and an exception from it fails the test instead of passing for the check's message.
        const auto info = zoro::importers::bitmapfont::BitmapFontParser::parse(c.text);
        const std::string fault = fault_of([&] { game::ContentCheck::checkFont("assets/fonts/x.fnt", info); });
        EXPECT_EQ(fault, *c.fault ? std::string("ContentCheck: the font assets/fonts/x.fnt: ") + c.fault : "")
            << c.text;
    }
}

}  // namespace
