/*
 * Turns the text of a bitmap font description into a font record in one pass. `parse` checks the
 * opening line, cuts the text into lines and the lines into space-separated tokens, and hands each
 * line to `parse_token`, which fills the record according to the line's first token. In between,
 * the tokens become a key map, and the read helpers turn its optional values into numbers, so a
 * missing key needs no check of its own. The parser keeps no state between calls; lines add to the
 * record in file order, and a later glyph or pair with the same key replaces the earlier one.
 */
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace zoro::importers::bitmapfont {

namespace {

// Space, or tab through carriage return (codes 9 to 13). The range test also holds for bytes above
// 127, which may be negative as `char` and count as not blank.
bool is_blank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Gives at least one piece, even for empty text, which `lines[0]` and `tokens.front()` in `parse`
// rely on. Neighbouring separators give empty pieces: "a  b" cut at spaces becomes "a", "", "b".
std::vector<std::string> split(const std::string& s, char at) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // Runs one step past the last character so that the final piece, which no separator closes, is
    // stored too.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == at) {
            out.push_back(s.substr(from, i - from));
            from = i + 1;
        }
    }
    return out;
}

// A key that is missing and a key written without "=" both come back absent.
std::optional<std::string> value_of(const BitmapFontParser::Keys& keys, const char* key) {
    const auto it = keys.find(key);
    return it == keys.end() ? std::nullopt : it->second;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Looks up with `find` rather than `[]`, so asking about an unknown pair adds no empty row to the
// table.
double BitmapFontInfo::kerning(int first, int second) const {
    const auto row = kernings.find(first);
    if (row == kernings.end()) return 0;
    const auto cell = row->second.find(second);
    return cell == row->second.end() ? 0 : cell->second;
}

std::string BitmapFontParser::trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string BitmapFontParser::unquote(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '"') out += c;
    return out;
}

// For example "-12px" gives -12, "0x1F" gives 1 * 16 + 15 = 31, and "px" gives nothing.
std::optional<int> BitmapFontParser::read_int(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    const std::string& s = *value;
    std::size_t i = 0;
    while (i < s.size() && is_blank(s[i])) ++i;
    bool negative = false;
    // Either sign is stepped over here; only "-" sets the flag.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    // The prefix counts only when a hex digit follows. Otherwise "0x" is read as decimal: the 0 is
    // taken and reading stops at the "x".
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && i + 2 < s.size() &&
        hex_digit(s[i + 2]) >= 0) {
        base = 16;
        i += 2;
    }
    // Kept within 32 bits: a longer run of digits clamps.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t n = 0;
    std::size_t digits = 0;
    for (; i < s.size(); ++i) {
        const int d = hex_digit(s[i]);
        if (d < 0 || d >= base) break;
        // Clamping at each digit keeps `n` at or below 2^31, so the next multiplication by 10 or
        // 16 cannot overflow 64 bits.
        n = std::min<std::int64_t>(n * base + d, limit);
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (negative) n = -n;
    // The negative range reaches one further than the positive: "2147483648" becomes 2147483647,
    // while "-2147483648" is kept as it is.
    return static_cast<int>(std::clamp<std::int64_t>(n, -limit, limit - 1));
}

double BitmapFontParser::read_double(const std::optional<std::string>& value) {
    if (!value) return font_nan;
    const char* start = value->c_str();
    char* end = nullptr;
    const double d = std::strtod(start, &end);
    // `strtod` leaves `end` at the start when it could read no number, which tells unreadable text
    // from a real 0.
    return end == start ? font_nan : d;
}

BitmapFontParser::Keys BitmapFontParser::tokenize_line(const std::vector<std::string>& tokens) {
    Keys keys;
    for (const std::string& token : tokens) {
        const std::size_t first = token.find('=');
        if (first == std::string::npos) {
            keys[token] = std::nullopt;
            continue;
        }
        // "a=b=c" stores "b" under "a"; "a=" stores an empty string, which is present, unlike the
        // value of a bare "a".
        const std::size_t second = token.find('=', first + 1);
        keys[token.substr(0, first)] =
            token.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    return keys;
}

void BitmapFontParser::parse_token(const std::string& token, std::vector<std::string> tokens, BitmapFontInfo& info) {
    if (!tokens.empty()) tokens.erase(tokens.begin());
    const Keys keys = tokenize_line(tokens);
    const auto str = [&](const char* k) { return value_of(keys, k); };
    const auto num = [&](const char* k) { return read_double(value_of(keys, k)); };
    const auto integer = [&](const char* k) { return read_int(value_of(keys, k)); };

    if (token == "info") {
        const auto face = str("face");
        info.face = face ? std::optional<std::string>(unquote(*face)) : std::nullopt;
        info.point_size = num("size");
    } else if (token == "common") {
        info.line_height = num("lineHeight");
        info.base_size = num("base");
    } else if (token == "page") {
        const auto file = str("file");
        // Trimming after the quotes are gone drops blanks that stood inside them as well as the
        // carriage return of a Windows line end.
        info.pages.push_back(BitmapFontPage{integer("id"), file ? trim(unquote(*file)) : std::string()});
    } else if (token == "chars") {
        info.char_count = integer("count");
    } else if (token == "char") {
        BitmapFontGlyph g;
        g.id = integer("id");
        g.x = num("x");
        g.y = num("y");
        g.width = num("width");
        g.height = num("height");
        g.xoffset = num("xoffset");
        g.yoffset = num("yoffset");
        g.xadvance = num("xadvance");
        g.page = integer("page");
        // A glyph without a readable id is filed under 0, though its own `id` stays absent.
        info.chars.insert_or_assign(g.id.value_or(0), g);
    } else if (token == "kerning") {
        info.kernings[integer("first").value_or(0)][integer("second").value_or(0)] = num("amount");
    }
}

BitmapFontInfo BitmapFontParser::parse(const std::string& font_data) {
    if (font_data.empty()) throw std::runtime_error("BitmapFont:Parser: _font_data is 0 length");
    BitmapFontInfo info;
    std::vector<std::string> lines = split(font_data, '\n');
    std::size_t lead = 0;
    while (lead < lines[0].size() && is_blank(lines[0][lead])) ++lead;
    lines[0].erase(0, lead);
    if (lines[0].compare(0, 4, "info") != 0) {
        throw std::runtime_error(
            "BitmapFont; invalid font data specified for parser. Format should be plain ascii text .fnt file only "
            "currently.");
    }
    for (const std::string& line : lines) {
        std::vector<std::string> tokens = split(line, ' ');
        // Copied, because the token list is moved away in the next call.
        const std::string kind = tokens.front();
        parse_token(kind, std::move(tokens), info);
    }
    return info;
}

}  // namespace zoro::importers::bitmapfont
