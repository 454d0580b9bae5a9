#pragma once
// Reads and checks every content table, polygon file and atlas description
// of the unpacked asset container when the game starts, so damaged content
// ends the start with an error naming the file (and the line, where there is
// one) instead of ending the game in a later week, at the first sound of a
// button, or while a screen is being built.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Dynamic.h"
#include "prism/BitmapFont.h"

namespace game {

class ContentCheck {
public:
    ContentCheck() = delete;

    // Every check below over what the resource cache holds; throws
    // std::runtime_error at the first fault.
    static void Run();

    // A table's rows all have the header's (line 1) number of cells; blank
    // lines are let through.
    static void checkTableShape(const std::string& id, std::string_view text);
    // The most characters one text of the game can draw: a text is one
    // geometry, whose vertices (six a character) the renderer bounds.
    static constexpr std::size_t MAX_TEXT_CHARACTERS = 262144 / 6;
    // No cell of the table holds more characters than one text can draw.
    static void checkTextSizes(const std::string& id, std::string_view text);
    // The readers' own checks, then what the game needs of the tables: every
    // sound event it plays has a row, each week of a run can be laid out from
    // the articles due in it, the staff is complete.
    static void checkTables();
    // The texts that repeat the districts' table say what it says: each
    // district's row of the tooltip table (`id`, "district_" + its key) names
    // the district and the words of the topics it reads, and of no other
    // topic. Throws naming the file and row.
    static void checkDistrictTexts(const std::string& id, std::string_view text);
    // A polygon file reads as a list of points.
    static void checkPolygon(const std::string& id);
    // An atlas description reads as frames (and the animations grouped from
    // them) lying inside the page its meta record gives.
    static void checkAtlas(const std::string& id, const base::Dynamic& json);
    // The tuning values hold what a new game reads: numbers where it reads
    // numbers, a start screen the menu knows, a list of ids.
    static void checkVariables(const base::Dynamic& document);
    // A font's size, line height and glyph boxes are numbers that lay a text
    // out readably: finite, from 0 up where a length must be, and within a
    // few line heights.
    static void checkFont(const std::string& id, const prism::BitmapFontInfo& info);
};

}  // namespace game
