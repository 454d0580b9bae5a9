/*
 * Turns a string into textured glyph quads and keeps them in step with the settings. A layout
 * setter stores its value, raises a dirty flag and calls `update_text`, which lets `update_sizes`
 * split and measure the lines, offsets each line by its alignment and walks its code points. Every
 * glyph to draw goes to `update_char` under a running slot number that `cache`, `written_` and the
 * geometry's `vertices` share: slot i is vertices 6i to 6i + 5. The shader parameters bypass
 * layout and go straight to uniforms. Font, `sdf` and shader have to be settled before the base
 * class is constructed and the first layout runs.
 */
#include "prism/geometry/TextGeometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kiln/gl/GL_FFI.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro_support/Emitter.h"

namespace prism::geometry {

using GL = kiln::modules::opengl::native::GL_FFI;

using base::Dynamic;

namespace {

// A tab becomes four spaces whatever column it stands in; there are no tab stops. "a\tb" comes out
// six characters long.
std::string tabs_to_spaces(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t')
            out += "    ";
        else
            out += c;
    }
    return out;
}

double number_or(const Dynamic& v, double fallback) { return v.is_number() ? v.as_float() : fallback; }

}  // namespace

const base::Reflection& TextGeometry::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("TextGeometry", &Geometry::static_reflection());
        r.field("text_width", &TextGeometry::text_width)
            .field("text_height", &TextGeometry::text_height)
            .field("sdf", &TextGeometry::sdf)
            .field("unique", &TextGeometry::unique)
            .field("text", &TextGeometry::text)
            .field("point_size", &TextGeometry::point_size);
        return r;
    }();
    return r;
}

void TextGeometry::construct(const Dynamic& opts) {
    // Needed before `default_options`, whose alignment setters run a layout, and so emit, even
    // when no text is given.
    emitter = std::make_shared<zoro::Emitter>();
    options = opts;
    if (!options.is_map()) throw std::runtime_error("TextGeometry: requires non-null options at the moment");

    if (options.get("sdf").is_bool()) sdf = options.get("sdf").as_bool();
    const auto& renderer = prism::Shared::renderer;
    const std::shared_ptr<BitmapFont> fallback = renderer ? renderer->font : nullptr;
    font = options.get("font").as<BitmapFont>();
    if (!font) font = fallback;
    // This overrides an explicit "sdf" of false, and also applies when the "font" option names the
    // renderer's own font.
    if (font && font == fallback) sdf = true;
    // Construction lays the text out, which needs a described font.
    if (!font || !font->info) throw std::runtime_error("TextGeometry: requires a loaded font");

    // `unique` decides whether later setters may write uniforms, so it is true just for a shader
    // passed in that is not the shared one. Otherwise the chosen shader is put into the options,
    // because the base `construct` below is given those.
    const auto shared_sdf = renderer ? renderer->shaders.bitmapfont.shader : nullptr;
    if (auto own = options.get("shader").as<Shader>()) {
        unique = own != shared_sdf;
    } else if (renderer) {
        options.set("shader", Dynamic(sdf ? shared_sdf : renderer->shaders.textured.shader));
    }

    Geometry::construct(options);
    set_primitive_type(GL::TRIANGLES);

    cache.clear();
    line_widths.clear();
    lines.clear();
    line_offsets = {};
    // Both colours must exist before `default_options`, as `flush_uniforms` sends them even if the
    // options name none.
    set_outline_color(std::make_shared<Color>());
    set_glow_color(std::make_shared<Color>());
    default_options();
}

// The text comes last on purpose: during construction it is still empty, so the layouts run by the
// setters before it place no glyphs, and the glyphs are laid out once with everything in force.
void TextGeometry::default_options() {
    set_texture(font->page(0));
    const Dynamic o = options;
    if (o.get("letter_spacing").is_number()) set_letter_spacing(o.get("letter_spacing").as_float());
    if (o.get("line_spacing").is_number()) set_line_spacing(o.get("line_spacing").as_float());
    if (o.get("point_size").is_number()) set_point_size(o.get("point_size").as_float());
    if (auto r = o.get("bounds").as<Rectangle>()) set_bounds(r);
    if (o.get("bounds_wrap").is_bool()) set_bounds_wrap(o.get("bounds_wrap").as_bool());
    if (!o.has("align") || o.get("align").is_nothing()) options.set("align", 0);
    if (!o.has("align_vertical") || o.get("align_vertical").is_nothing()) options.set("align_vertical", 0);
    // `number_or` yields 0 for an absent alignment, so it makes no difference whether `o` sees the
    // default just written to `options`.
    set_align(base::to_int(number_or(o.get("align"), 0)));
    set_align_vertical(base::to_int(number_or(o.get("align_vertical"), 0)));
    if (o.get("thickness").is_number()) set_thickness(o.get("thickness").as_float());
    if (o.get("smoothness").is_number()) set_smoothness(o.get("smoothness").as_float());
    if (o.get("outline").is_number()) set_outline(o.get("outline").as_float());
    if (auto c = o.get("outline_color").as<Color>()) set_outline_color(c);
    if (o.get("glow_threshold").is_number()) set_glow_threshold(o.get("glow_threshold").as_float());
    if (o.get("glow_amount").is_number()) set_glow_amount(o.get("glow_amount").as_float());
    if (auto c = o.get("glow_color").as<Color>()) set_glow_color(c);
    // The setters above push to a unique shader only; this call also reaches the shared one.
    if (sdf) flush_uniforms();
    if (o.get("text").is_string()) set_text(o.get("text").as_string());
}

const std::string& TextGeometry::set_text(const std::string& value) {
    // An equal text causes no layout and no event, so a new font is not picked up by setting the
    // same text again.
    if (value == text) return text;
    text = value;
    if (!text.empty()) {
        set_dirty_sizing(true);
        update_text();
    } else {
        // Emptying takes no layout: the vertices leave the geometry while their slots stay in
        // `cache` for the next text.
        vertices.clear();
    }
    return text;
}

std::string TextGeometry::stats() const {
    return "letters:" + std::to_string(vertices.size() / 6) + " / cache:" + std::to_string(cache.size());
}

void TextGeometry::tidy() {
    const std::size_t n = vertices.size() / 6;
    // `cache` and `written_` are cut to the same length, since a record describes the quad at its
    // own index.
    if (cache.size() > n) cache.resize(n);
    if (written_.size() > n) written_.resize(n);
    spare_vertices_.clear();
    spare_vertices_.shrink_to_fit();
    // Later batches are sized from what is still in use: with 10 glyphs left, the next batch is 60
    // vertices, however long the text once was.
    vertices_made_ = vertices.size();
}

std::shared_ptr<Vertex> TextGeometry::new_vertex(double x, double y, const std::shared_ptr<Color>& c) {
    if (spare_vertices_.empty()) {
        // The total doubles from the second batch on: 6, 12, 24, 48 vertices. A text growing by
        // one glyph at a time therefore allocates at glyphs 1, 2, 3, 5, 9 and so on.
        const std::size_t batch = std::max<std::size_t>(6, vertices_made_);
        Vertex::make_many(batch, c, spare_vertices_);
        // Taken from the back: the glyphs then lie in the order they are made.
        std::reverse(spare_vertices_.begin(), spare_vertices_.end());
        vertices_made_ += batch;
    }
    std::shared_ptr<Vertex> v = std::move(spare_vertices_.back());
    spare_vertices_.pop_back();
    // As a vertex made for it: at the place, in the colour given.
    v->pos->x = x;
    v->pos->y = y;
    // A spare carries the colour of the call that made its batch, which may differ from the one
    // wanted now.
    v->color = c ? c : std::make_shared<Color>();
    return v;
}

// `dirty_align` is raised even when `b` is false. `update_sizes` relies on this: it clears the
// sizing flag with this call, and the new widths then still lead to new line offsets.
bool TextGeometry::set_dirty_sizing(bool b) {
    dirty_sizing = b;
    dirty_align = true;
    return b;
}

bool TextGeometry::update_sizes() {
    if (!dirty_sizing) return false;
    // The text itself where it has no tab and is not wrapped (no copy).
    std::string changed;
    const std::string* t = &text;
    if (text.find('\t') != std::string::npos) t = &(changed = tabs_to_spaces(text));
    // Wrapping follows tab expansion, so that the spaces count towards the width. `t` may already
    // point at `changed`; the call has finished reading it before the assignment replaces it.
    if (bounds_wrap && bounds)
        t = &(changed = font->wrap_string_to_bounds(*t, bounds.get(), point_size, letter_spacing));
    BitmapFont::split_into(*t, '\n', lines);
    line_widths.clear();
    // Lines and widths are both taken from `*t`, so `line_widths[k]` belongs to `lines[k]`.
    text_width = font->width_of(*t, point_size, letter_spacing, &line_widths);
    const BitmapFontInfo& info = *font->info;
    point_ratio = point_size / info.point_size;
    // Line spacing is in the font's units and is scaled with the line height; the last line counts
    // it too. Three lines at ratio 0.5, line height 40 and spacing 4 give 3 * 0.5 * 44 = 66.
    text_height = static_cast<double>(lines.size()) * point_ratio * (info.line_height + line_spacing);
    text_h_w = text_width / 2;
    text_h_h = text_height / 2;
    set_dirty_sizing(false);
    return true;
}

void TextGeometry::update_text() {
    // With bounds set, each layout moves the transform to their corner, replacing a position set
    // elsewhere. The offsets below therefore use just the bounds' width and height.
    if (bounds && transform) transform->get_pos()->set_xy(bounds->x, bounds->y);
    update_sizes();
    // The font or its pages may have changed since the last layout.
    last_page_ = nullptr;
    const double pr = point_ratio;
    const BitmapFontInfo& info = *font->info;
    // The font's table of its first 128 codes serves every character below
    // them without a search.
    const BitmapFont::AsciiLayout* table = font->ascii_layout();
    // Counts drawn glyphs across all lines, not characters: spaces take no slot, so the slots have
    // no gaps.
    int n = 0;
    double line_y = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        double x = 0, y = 0;
        if (dirty_align) {
            const double wk = k < line_widths.size() ? line_widths[k] : 0;
            if (align == TextAlignment::right)
                x = bounds ? bounds->w - wk : -wk;
            else if (align == TextAlignment::center)
                x = bounds ? bounds->w * 0.5 - wk * 0.5 : -(wk * 0.5);
            // The whole block is shifted, so every line gets the same y. Values other than bottom
            // and center keep the text at the top.
            if (align_vertical == TextAlignment::bottom)
                y = bounds ? bounds->h - text_height : -text_height;
            else if (align_vertical == TextAlignment::center)
                y = bounds ? bounds->h * 0.5 - text_h_h : -text_h_h;
            // On the font's own pixel grid: half a line's width can be half a
            // page pixel, and a glyph drawn at its own size half a pixel off
            // loses a column of its strokes to nearest sampling.
            if (pr > 0) x = std::round(x / pr) * pr, y = std::round(y / pr) * pr;
            for (auto& list : line_offsets)
                if (list.size() <= k) list.resize(k + 1, 0);
            line_offsets[0][k] = x;
            line_offsets[1][k] = y;
        } else {
            x = k < line_offsets[0].size() ? line_offsets[0][k] : 0;
            y = k < line_offsets[1].size() ? line_offsets[1][k] : 0;
        }
        if (k > 0) line_y += (info.line_height + line_spacing) * pr;
        double cursor = 0;
        const double top = y + line_y;
        auto kept = codes_room_.take();
        BitmapFont::code_points_into(lines[k], *kept);
        const std::vector<int>& codes = *kept;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const int c = codes[i];
            // The font's own glyph, or its space (which is a copy of its own).
            const BitmapFontGlyph* g = font->glyph_in(table, c);
            const bool own = g && (!font->space_char || g != &*font->space_char);
            // Codes up to 32, and characters the font has no glyph for, draw nothing and advance
            // by the font's space; without a space they take no room at all.
            if (own && c > 32) {
                // A glyph whose page has no texture takes its place but draws nothing.
                if (const Texture* page = page_of(*g)) {
                    const double W = page->width_actual, H = page->height_actual;
                    // Page coordinates are fractions of the texture's actual size: a glyph at x
                    // 64, 16 wide, on a page 256 wide spans u 0.25 to 0.3125.
                    update_char(n, color, x + cursor + g->xoffset * pr, top + g->yoffset * pr, g->width * pr,
                                g->height * pr, g->x / W, g->y / H, (g->x + g->width) / W, (g->y + g->height) / H);
                    ++n;
                }
            } else {
                g = font->space_char ? &*font->space_char : nullptr;
            }
            if (!g) continue;
            double advance = g->xadvance;
            // Kerning and letter spacing lie between characters, so the last one of a line gets
            // neither. With advance 20, kerning -2, letter spacing 4 and ratio 0.5 the cursor
            // moves 11.
            if (i + 1 < codes.size()) {
                advance += font->kerning_in(table, c, codes[i + 1]);
                if (c >= 32) advance += letter_spacing;
            }
            cursor += advance * pr;
        }
    }
    const std::size_t keep = static_cast<std::size_t>(n) * 6;
    // Quads left from a longer text sit at the end, because slots are filled in order; cutting the
    // tail removes exactly those.
    if (vertices.size() > keep) vertices.resize(keep);
    // Lowered after the loop, since every line of this pass has to see it. The event follows last,
    // so listeners find a finished layout.
    dirty_align = false;
    emitter->emit(text_updated);
}

const Texture* TextGeometry::page_of(const BitmapFontGlyph& g) {
    // Glyphs come from one page or few: the last one found serves the next
    // glyph without a lookup or a count of its owners.
    const int index = g.page.value_or(0);
    // A null `last_page_` forces a lookup, which is why resetting the pointer alone is enough at
    // the start of a layout. A glyph that names no page uses page 0.
    if (!last_page_ || index != last_page_index_) {
        const auto it = font->pages.find(index);
        last_page_ = it == font->pages.end() ? nullptr : it->second.get();
        last_page_index_ = index;
    }
    return last_page_;
}

void TextGeometry::update_char(int index, const std::shared_ptr<Color>& c, double x, double y, double w, double h,
                               double u_left, double v_top, double u_right, double v_bottom) {
    // Corners run top left, top right, bottom right, then bottom left, top left, bottom right: two
    // triangles sharing a diagonal. All four arrays must keep this order.
    const double px[6] = {x, x + w, x + w, x, x, x + w};
    const double py[6] = {y, y, y + h, y + h, y, y + h};
    const double us[6] = {u_left, u_right, u_right, u_left, u_left, u_right};
    const double vs[6] = {v_top, v_top, v_bottom, v_bottom, v_top, v_bottom};
    const std::size_t slot = static_cast<std::size_t>(index);
    const SlotRecord record{x, y, w, h, u_left, v_top, u_right, v_bottom, nullptr, nullptr};
    if (slot < cache.size()) {
        auto& quad = cache[slot];
        // Most glyphs of a changing text stay as they were: their vertices,
        // spread over the heap, are not touched at all.
        if (slot < written_.size()) {
            const SlotRecord& r = written_[slot];
            // Exact comparison is intended, as unchanged input computes to identical values. The
            // two vertex pointers catch a slot whose quad was replaced.
            if (r.x == x && r.y == y && r.w == w && r.h == h && r.u_left == u_left && r.v_top == v_top &&
                r.u_right == u_right && r.v_bottom == v_bottom && r.first == quad[0].get() && r.last == quad[5].get()) {
                // A cached quad may have left the geometry when the text shrank. Going from "abc"
                // to "a" and back, slot 1 meets one quad in `vertices` and is added again.
                // Appending puts it in the right place because slots arrive in rising order.
                if (slot >= vertices.size() / 6)
                    for (const auto& v : quad) add(v);
                return;
            }
        }
        for (int i = 0; i < 6; ++i) quad[i]->pos->set_xy(px[i], py[i]);
    } else {
        std::array<std::shared_ptr<Vertex>, 6> quad;
        // The colour is applied to new vertices alone; a cached quad keeps the one it has.
        for (int i = 0; i < 6; ++i) quad[i] = new_vertex(px[i], py[i], c);
        if (cache.size() < slot) cache.resize(slot);
        cache.push_back(std::move(quad));
    }
    auto& quad = cache[slot];
    for (int i = 0; i < 6; ++i) quad[i]->uv->uv0->set_uv(us[i], vs[i]);
    // Filler records hold null pointers, so they cannot match a real quad and be skipped as
    // already written.
    if (written_.size() <= slot) written_.resize(slot + 1, SlotRecord{});
    written_[slot] = record;
    written_[slot].first = quad[0].get();
    written_[slot].last = quad[5].get();
    if (slot >= vertices.size() / 6)
        for (const auto& v : quad) add(v);
}

// Null removes the bounds. Editing the shared rectangle in place raises no flag, so it has to be
// set again for the text to be wrapped and aligned anew.
std::shared_ptr<Rectangle> TextGeometry::set_bounds(std::shared_ptr<Rectangle> r) {
    bounds = std::move(r);
    set_dirty_sizing(true);
    update_text();
    return bounds;
}

// Has no effect on the lines until bounds are set as well.
bool TextGeometry::set_bounds_wrap(bool b) {
    bounds_wrap = b;
    set_dirty_sizing(true);
    update_text();
    return b;
}

double TextGeometry::set_line_spacing(double v) {
    line_spacing = v;
    set_dirty_sizing(true);
    update_text();
    return v;
}

double TextGeometry::set_letter_spacing(double v) {
    letter_spacing = v;
    set_dirty_sizing(true);
    update_text();
    return v;
}

double TextGeometry::set_point_size(double v) {
    // A negative size becomes 0. The ratio is then 0 too, and `update_text` skips its rounding,
    // which divides by it.
    point_size = std::max(0.0, v);
    set_dirty_sizing(true);
    update_text();
    return point_size;
}

// Widths do not depend on alignment, so just the offsets are marked for renewal and the measured
// lines are reused. Values other than right and center act as left.
int TextGeometry::set_align(int v) {
    align = v;
    dirty_align = true;
    update_text();
    return v;
}

int TextGeometry::set_align_vertical(int v) {
    align_vertical = v;
    dirty_align = true;
    update_text();
    return v;
}

// Without a unique distance-field shader nothing is sent; the setter still stores the value, and
// `flush_uniforms` can send it later.
void TextGeometry::push_float(const char* name, double v) {
    if (auto s = get_shader(); s && sdf && unique) s->set_float(name, v);
}

void TextGeometry::push_color(const char* name, const std::shared_ptr<Color>& c) {
    if (auto s = get_shader(); s && sdf && unique) s->set_color(name, c);
}

double TextGeometry::set_smoothness(double v) {
    // Limited before the push, so the uniform and the stored field agree.
    v = std::max(0.0, v);
    push_float("smoothness", v);
    return smoothness = v;
}

double TextGeometry::set_thickness(double v) {
    v = std::max(0.0, v);
    push_float("thickness", v);
    return thickness = v;
}

double TextGeometry::set_outline(double v) {
    // Unlike the other parameters this one also has an upper limit: 1.7 is stored and sent as 1.
    v = std::clamp(v, 0.0, 1.0);
    push_float("outline", v);
    return outline = v;
}

double TextGeometry::set_glow_threshold(double v) {
    v = std::max(0.0, v);
    push_float("glow_threshold", v);
    return glow_threshold = v;
}

double TextGeometry::set_glow_amount(double v) {
    v = std::max(0.0, v);
    push_float("glow_amount", v);
    return glow_amount = v;
}

std::shared_ptr<Color> TextGeometry::set_outline_color(std::shared_ptr<Color> c) {
    // Pushed before the move below, which leaves `c` empty.
    push_color("outline_color", c);
    return outline_color = std::move(c);
}

std::shared_ptr<Color> TextGeometry::set_glow_color(std::shared_ptr<Color> c) {
    push_color("glow_color", c);
    return glow_color = std::move(c);
}

// Sends all seven parameters from the stored fields without asking for `unique`, so values held
// back by `push_float` and `push_color` reach a shared shader here.
void TextGeometry::flush_uniforms() {
    auto s = get_shader();
    if (!s || !sdf) return;
    s->set_float("smoothness", smoothness);
    s->set_float("thickness", thickness);
    s->set_float("outline", outline);
    s->set_float("glow_threshold", glow_threshold);
    s->set_float("glow_amount", glow_amount);
    s->set_color("outline_color", outline_color);
    s->set_color("glow_color", glow_color);
}

}  // namespace prism::geometry
