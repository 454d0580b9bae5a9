#pragma once
// Reads the plain-text form of a bitmap-font description (".fnt": lines of
// "kind key=value key=value ...") into one font record. Only what the engine
// draws with is read: the design size, line height and base, the page images,
// the glyph boxes and the kerning pairs; every other line kind and key is
// skipped.
//
// Numbers are read leniently: reading stops at the first character that cannot
// continue the number, and a value without one (or a missing key) gives an
// absent integer or a NaN double. Empty text, and text whose first line is not
// an "info" line, are rejected with an error.

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoro::importers::bitmapfont {

inline constexpr double font_nan = std::numeric_limits<double>::quiet_NaN();

struct BitmapFontGlyph {
    std::optional<int> id;              // the code point
    double x = font_nan, y = font_nan;  // top-left corner of the box on its page
    double width = font_nan, height = font_nan;
    double xoffset = font_nan, yoffset = font_nan;  // pen position to the box's corner
    double xadvance = font_nan;                     // pen movement after the glyph
    std::optional<int> page;
};

struct BitmapFontPage {
    std::optional<int> id;
    std::string file;  // as written, without quotes, trimmed
};

// Lengths are in the font's pixels at its design size `point_size`.
struct BitmapFontInfo {
    std::optional<std::string> face;
    std::map<int, BitmapFontGlyph> chars;
    double point_size = 0;
    double base_size = 0;
    std::optional<int> char_count = 0;  // as the file says; not checked against `chars`
    double line_height = 0;
    std::vector<BitmapFontPage> pages;
    std::map<int, std::map<int, double>> kernings;  // first code -> second code -> amount

    // The kerning amount of a pair, or 0 when the font has none.
    double kerning(int first, int second) const;
};

class BitmapFontParser {
public:
    using Keys = std::map<std::string, std::optional<std::string>>;

    BitmapFontParser() = delete;

    static BitmapFontInfo parse(const std::string& font_data);
    // Reads one line's tokens (its kind first, which is dropped) into the record.
    static void parse_token(const std::string& token, std::vector<std::string> tokens, BitmapFontInfo& info);
    // key=value pairs; the value is what lies between the first and a second
    // "=", absent without one; a later key replaces an earlier one.
    static Keys tokenize_line(const std::vector<std::string>& tokens);
    static std::string trim(const std::string& s);
    static std::string unquote(const std::string& s);
    // An optionally signed decimal integer, or hexadecimal after "0x".
    static std::optional<int> read_int(const std::optional<std::string>& value);
    static double read_double(const std::optional<std::string>& value);
};

}  // namespace zoro::importers::bitmapfont
