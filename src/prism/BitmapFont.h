#pragma once
// A font resource: a parsed bitmap-font description and one texture per page
// image. It answers the layout questions of text at any point size (every
// length of the description scales by point size / the description's size):
// the kerning of a pair, the width of a line or of a multi-line string, the
// height of a number of lines, and a word wrap of a string into a width.
//
// Made with `font_data` (and its page textures) it is usable at once; made by
// the resource cache it is empty until `reload` has read the description asset
// and loaded every page image as a texture of the same cache.
//
// Codes the font lacks are measured as its space glyph. Measuring a font
// without a description answers 0; a code without a glyph in a font without a
// space glyph adds nothing.
//
// Make it with `zoro::resource::Resource::make<BitmapFont>(options)`.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/common/Promise.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"
#include "zoro_support/resource/Resource.h"

namespace prism {

class Rectangle;
class Texture;
class Vector;

using BitmapFontInfo = zoro::importers::bitmapfont::BitmapFontInfo;
using BitmapFontGlyph = zoro::importers::bitmapfont::BitmapFontGlyph;

class BitmapFont : public zoro::resource::Resource {
    BASE_REFLECTED(BitmapFont)
public:
    // Options: id, system, texture_path (default: the folder part of the id),
    // font_data (description text), pages (a list of textures, in page order).
    explicit BitmapFont(base::Dynamic options);

    std::map<int, std::shared_ptr<Texture>> pages;
    std::optional<BitmapFontInfo> info;
    std::optional<BitmapFontGlyph> space_char;
    std::string texture_path;

    // Clears, then reads the asset named by the id and loads its pages. A
    // failed load (or a description that does not parse) rejects with that
    // error and leaves the font loading.
    kiln::api::PromisePtr reload() override;
    // Forgets the description and releases one reference of each page.
    void clear() override;
    std::string toString() const override;

    double kerning(int first, int second) const;
    std::string wrap_string_to_bounds(const std::string& text, const Rectangle* bounds, double point_size = 1,
                                      double letter_spacing = 0) const;
    virtual double width_of_line(const std::string& line, double point_size = 1, double letter_spacing = 0) const;
    double width_of(const std::string& text, double point_size = 1, double letter_spacing = 0,
                    std::vector<double>* line_widths = nullptr) const;
    double height_of(const std::string& text, double point_size, double line_spacing = 0) const;
    Vector& dimensions_of(const std::string& text, double point_size, Vector& into, double letter_spacing = 0,
                          double line_spacing = 0) const;
    double height_of_lines(const std::vector<std::string>& lines, double point_size, double line_spacing = 0) const;
    // Each texture takes its index as slot and page number.
    void apply_pages(const std::vector<std::shared_ptr<Texture>>& textures);
    // Absent leaves `space_char` as it was.
    const std::optional<BitmapFontInfo>& set_info(std::optional<BitmapFontInfo> value);

    // The glyph drawn for a code: its own, else the space glyph; null when
    // neither exists.
    const BitmapFontGlyph* glyph_or_space(int code) const;
    // The texture of a page, or null.
    std::shared_ptr<Texture> page(int index) const;

    // The glyphs and kerning pairs of the codes below 128, looked up once per
    // description: a layout asks for them at every character, twice (measure,
    // then place). Made again when the description is replaced (`set_info`)
    // or its glyph or kerning lists change size; valid until then. It points
    // at the description's own glyphs and amounts, so that a change made to
    // them in place is measured at once.
    struct AsciiLayout {
        static constexpr int SIZE = 128;
        // Each code's own glyph, or null (the space glyph then stands in).
        std::array<const BitmapFontGlyph*, SIZE> glyph{};
        // Each first code's row in `pairs`, or -1 when it kerns with no code
        // below 128; a row holds each second code's amount, or null.
        std::array<int, SIZE> row{};
        std::vector<const double*> pairs;
    };
    // Null without a description.
    const AsciiLayout* ascii_layout() const;
    // The glyph drawn for a code (as `glyph_or_space`), through the table when
    // there is one.
    const BitmapFontGlyph* glyph_in(const AsciiLayout* table, int code) const {
        if (table && code >= 0 && code < AsciiLayout::SIZE) {
            const BitmapFontGlyph* g = table->glyph[static_cast<std::size_t>(code)];
            return g ? g : (space_char ? &*space_char : nullptr);
        }
        return glyph_or_space(code);
    }
    // The kerning of a pair (as `kerning`), through the table when there is one.
    double kerning_in(const AsciiLayout* table, int first, int second) const {
        if (table && first >= 0 && first < AsciiLayout::SIZE && second >= 0 && second < AsciiLayout::SIZE) {
            const int row = table->row[static_cast<std::size_t>(first)];
            if (row < 0) return 0;
            const double* amount =
                table->pairs[static_cast<std::size_t>(row) * AsciiLayout::SIZE + static_cast<std::size_t>(second)];
            return amount ? *amount : 0;
        }
        return kerning(first, second);
    }

    // `piece` joined to `base` as a path: empty pieces skipped, backslashes
    // made "/", "." dropped, ".." removing the segment before it, runs of "/"
    // collapsed.
    static std::string join_path(const std::string& base, const std::string& piece);
    // The code points of UTF-8 text; a malformed sequence reads as U+FFFD.
    static std::vector<int> code_points(const std::string& text);
    // The same into a list of the caller's (emptied first).
    static void code_points_into(std::string_view text, std::vector<int>& out);
    // The pieces of the text between the separators (an empty text is one
    // empty piece), written over the list's strings in place.
    static void split_into(const std::string& text, char at, std::vector<std::string>& out);

protected:
    friend class zoro::resource::Resource;  // its factory runs the second phase
    void construct() override;

private:
    // The width of one line of text (no line break in it), as width_of_line,
    // with the table of `ascii_layout` (or null).
    double measure_line(std::string_view line, double point_size, double letter_spacing,
                        const AsciiLayout* table) const;

    base::Dynamic options_;  // kept until the second phase has read it

    // The table of `ascii_layout` and what it was made from.
    mutable AsciiLayout ascii_;
    mutable bool ascii_made_ = false;
    mutable std::uint64_t ascii_generation_ = 0;
    mutable std::size_t ascii_glyphs_ = 0, ascii_pairs_ = 0;
};

using BitmapFontPtr = std::shared_ptr<BitmapFont>;

}  // namespace prism
