#pragma once
// The mesh of a piece of text in a bitmap font: two triangles per visible
// glyph, laid out by point size, letter and line spacing, optional bounds with
// word wrap, and horizontal and vertical alignment. For distance-field fonts
// it also carries the text shader's parameters (smoothness, thickness, outline
// and glow).
//
// Every setter that changes the layout lays the text out again at once, on two
// levels: the lines and their widths are measured again only after a change of
// text, bounds, wrap, spacing or point size; the line offsets after any of
// those or an alignment change. Each layout ends with `text_updated` on the
// text's own emitter.
//
// An aligned line's offset is rounded to a whole pixel of the font's page
// (a multiple of point size / the font's point size), so that text drawn at
// its page's own size lands on whole pixels wherever its origin does.
//
// Glyph vertices are made once per glyph slot and reused: a shorter text
// takes vertices out of the geometry but keeps them cached until `tidy`. A
// slot whose glyph lands where it was, as it was, is left as it is: its
// vertices are the text's own, and nothing but the layout places them.
//
// Make it with `Geometry::create<TextGeometry>(options)`; options are required
// and so is a font with a description (the option, else the renderer's).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/Snapshot.h"
#include "prism/geometry/Geometry.h"

namespace zoro {
class Emitter;
}
namespace zoro::importers::bitmapfont {
struct BitmapFontGlyph;
}

namespace prism {
class BitmapFont;
}

namespace prism::geometry {

namespace TextAlignment {
enum : int { left = 0, right = 1, center = 2, top = 3, bottom = 4 };
}

class TextGeometry final : public Geometry {
    BASE_REFLECTED(TextGeometry)
public:
    static constexpr int text_updated = 1;

    std::string text;
    std::shared_ptr<BitmapFont> font;
    double point_size = 32;
    double line_spacing = 0;
    double letter_spacing = 0;
    std::shared_ptr<Rectangle> bounds;
    bool bounds_wrap = false;
    int align = TextAlignment::left;
    int align_vertical = TextAlignment::left;
    bool sdf = false;
    bool unique = false;
    double smoothness = 0.75;
    double thickness = 0.5;
    double outline = 0;
    std::shared_ptr<Color> outline_color;
    double glow_threshold = 0;
    double glow_amount = 0;
    std::shared_ptr<Color> glow_color;
    std::vector<double> line_widths;
    double text_width = 0;
    double text_height = 0;
    std::array<std::vector<double>, 2> line_offsets;
    std::vector<std::string> lines;
    std::shared_ptr<zoro::Emitter> emitter;
    std::vector<std::array<std::shared_ptr<Vertex>, 6>> cache;
    base::Dynamic options;
    double text_h_w = 0;
    double text_h_h = 0;
    double point_ratio = 1;
    bool dirty_sizing = true;
    bool dirty_align = true;

    // Drops cached glyph vertices beyond those in the geometry.
    void tidy();
    void default_options();
    const std::string& set_text(const std::string& value);
    // "letters:<quads> / cache:<cached slots>".
    std::string stats() const;
    bool update_sizes();
    void update_text();
    void update_char(int index, const std::shared_ptr<Color>& color, double x, double y, double w, double h,
                     double u_left, double v_top, double u_right, double v_bottom);
    bool set_dirty_sizing(bool b);
    std::shared_ptr<Rectangle> set_bounds(std::shared_ptr<Rectangle> r);
    bool set_bounds_wrap(bool b);
    double set_line_spacing(double v);
    double set_letter_spacing(double v);
    int set_align(int v);
    int set_align_vertical(int v);
    double set_point_size(double v);
    double set_smoothness(double v);
    double set_thickness(double v);
    double set_outline(double v);
    double set_glow_threshold(double v);
    double set_glow_amount(double v);
    std::shared_ptr<Color> set_outline_color(std::shared_ptr<Color> c);
    std::shared_ptr<Color> set_glow_color(std::shared_ptr<Color> c);
    void flush_uniforms();

protected:
    friend class Geometry;  // its factory runs the second phase
    void construct(const base::Dynamic& options) override;

private:
    // The code points of the line being laid out, kept from layout to layout.
    base::SnapshotRoom<int> codes_room_;
    // Glyph vertices made ahead, taken from the back as the text first
    // reaches a longer length: made in batches as large as all made before,
    // so a text that grows a glyph at a time allocates at a few lengths only.
    std::vector<std::shared_ptr<Vertex>> spare_vertices_;
    std::size_t vertices_made_ = 0;
    std::shared_ptr<Vertex> new_vertex(double x, double y, const std::shared_ptr<Color>& c);
    // What each cache slot's six vertices were last given by a layout: a
    // glyph that lands where it was, with the same page coordinates, is not
    // written again. The record names the slot's first and last vertex, so
    // that a slot whose vertices were replaced since is written.
    struct SlotRecord {
        double x, y, w, h, u_left, v_top, u_right, v_bottom;
        const Vertex* first;
        const Vertex* last;
    };
    std::vector<SlotRecord> written_;
    // The page texture of the glyph, or null; valid within one layout.
    const Texture* page_of(const zoro::importers::bitmapfont::BitmapFontGlyph& g);
    const Texture* last_page_ = nullptr;
    int last_page_index_ = 0;
    void push_float(const char* name, double v);
    void push_color(const char* name, const std::shared_ptr<Color>& c);
};

}  // namespace prism::geometry
