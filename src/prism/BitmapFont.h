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

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/common/Promise.h"
#include "zoro/importers/bitmapfont/BitmapFontParser.h"
#include "zoro/resource/Resource.h"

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

    virtual double kerning(int first, int second) const;
    virtual std::string wrap_string_to_bounds(const std::string& text, const Rectangle* bounds, double point_size = 1,
                                              double letter_spacing = 0) const;
    virtual double width_of_line(const std::string& line, double point_size = 1, double letter_spacing = 0) const;
    virtual double width_of(const std::string& text, double point_size = 1, double letter_spacing = 0,
                            std::vector<double>* line_widths = nullptr) const;
    virtual double height_of(const std::string& text, double point_size, double line_spacing = 0) const;
    virtual Vector& dimensions_of(const std::string& text, double point_size, Vector& into, double letter_spacing = 0,
                                  double line_spacing = 0) const;
    virtual double height_of_lines(const std::vector<std::string>& lines, double point_size,
                                   double line_spacing = 0) const;
    // Each texture takes its index as slot and page number.
    virtual void apply_pages(const std::vector<std::shared_ptr<Texture>>& textures);
    // Absent leaves `space_char` as it was.
    virtual const std::optional<BitmapFontInfo>& set_info(std::optional<BitmapFontInfo> value);

    // The glyph drawn for a code: its own, else the space glyph; null when
    // neither exists.
    const BitmapFontGlyph* glyph_or_space(int code) const;
    // The texture of a page, or null.
    std::shared_ptr<Texture> page(int index) const;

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
    // The width of one line of text (no line break in it), as width_of_line.
    double measure_line(std::string_view line, double point_size, double letter_spacing) const;

    base::Dynamic options_;  // kept until the second phase has read it
};

using BitmapFontPtr = std::shared_ptr<BitmapFont>;

}  // namespace prism
