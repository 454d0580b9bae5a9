/*
 * Lays a panel out as a grid of three columns and three rows and keeps nine quads of one pack in
 * step with it. `build` reads the insets and the source rectangle; `set` and `update_size` turn a
 * panel size into the `slices`, which `_create` copies into a new pack and `set_size` pushes into
 * the existing one. `is_set` tells that the slices exist, `added` that a pack made from them is in
 * use. Slices can exist without a pack, so code that touches quads tests `pack_` or `added` as
 * well.
 */
#include "zoro/NineSlice.h"

#include <cmath>
#include <utility>

#include "prism/Batcher.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "prism/geometry/QuadPackGeometry.h"
#include "zoro/Options.h"
#include "zoro/Zoro.h"

namespace zoro {

using base::Dynamic;

namespace {

// The caller's record (or a new one) marked so that the visual makes no
// geometry and the entity joins no scene.
Dynamic panel_record(Dynamic& options) {
    // Replaced through the reference, so the constructor's own parameter also becomes the new
    // record.
    if (!options.is_map()) options = Dynamic::map();
    options.set("no_geometry", true);
    options.set("no_scene", true);
    return options;
}

// A key held with the value 0 counts as present and wins over the fallback; null does not.
double number(const Dynamic& options, std::string_view key, double fallback) {
    return options::present(options, key) ? options.get(key).as_float() : fallback;
}

// One axis of the slice layout: part 0 is the leading border (left or top),
// 1 the stretched middle, 2 the trailing border; `mid` is the middle's
// absolute extent. Sums run left to right as written, and nothing is
// snapped to whole units.
struct Span {
    double at, size, source_at, source_size;
};

// For an extent of 200, borders of 32, mid 136 and a source of 96 starting at 10, the parts lie at
// 0, 32 and 168 with sizes 32, 136 and 32, and read the texture from 10, 42 and 74, 32 wide each.
Span span(int part, double extent, double lead, double trail, double mid, double source_at, double source_extent) {
    switch (part) {
        case 0: return {0, lead, source_at, lead};
        case 1: return {lead, extent - lead - trail, source_at + lead, source_extent - lead - trail};
        default: return {lead + mid, trail, source_extent - trail + source_at, trail};
    }
}

}  // namespace

// Built once, on the first call, on top of the visual's reflection. The slices, the options
// record, the pack and the batcher are not registered.
const base::Reflection& NineSlice::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.NineSlice", &Visual::static_reflection());
        r.field("top", &NineSlice::top)
            .field("left", &NineSlice::left)
            .field("right", &NineSlice::right)
            .field("width", &NineSlice::width)
            .field("bottom", &NineSlice::bottom)
            .field("height", &NineSlice::height)
            .field("source_x", &NineSlice::source_x)
            .field("source_y", &NineSlice::source_y)
            .field("source_w", &NineSlice::source_w)
            .field("source_h", &NineSlice::source_h)
            .field("is_set", &NineSlice::is_set)
            .field("midwidth", &NineSlice::midwidth)
            .field("midheight", &NineSlice::midheight)
            .field("added", &NineSlice::added);
        return r;
    }();
    return r;
}

// The base is initialised before the members, so `options` is already the marked record when
// `nineslice_options` takes it.
NineSlice::NineSlice(Dynamic options) : Visual(panel_record(options)), nineslice_options(options) {}

void NineSlice::build() {
    const Dynamic& o = nineslice_options;
    // An explicit batcher wins over the renderer's; with neither, `batcher_` stays null.
    if (options::present(o, "batcher"))
        batcher_ = o.get("batcher").as<prism::Batcher>();
    else if (Zoro::renderer)
        batcher_ = Zoro::renderer->batcher;
    // The visual's size setter runs as this panel's, which keeps nothing yet.
    Visual::build();
    // Each field is its own fallback, so an absent key keeps the header's default.
    top = number(o, "top", top);
    left = number(o, "left", left);
    right = number(o, "right", right);
    bottom = number(o, "bottom", bottom);
    source_x = number(o, "source_x", source_x);
    source_y = number(o, "source_y", source_y);
    // Without a texture and without these the source is empty.
    const auto& texture = get_texture();
    source_w = number(o, "source_w", texture ? texture->width : 0);
    source_h = number(o, "source_h", texture ? texture->height : 0);
    // The panel has no geometry from here until `_create` hands over a pack.
    set_geometry(nullptr);
}

// k counts along the rows: k = 5 gives column 2 and row 1, the right edge of the middle row.
void NineSlice::lay_out(Slice& slice, int k) const {
    const Span col = span(k % 3, width, left, right, midwidth, source_x, source_w);
    const Span row = span(k / 3, height, top, bottom, midheight, source_y, source_h);
    slice.source_width = col.source_size;
    slice.source_height = row.source_size;
    slice.source_x = col.source_at;
    slice.source_y = row.source_at;
    // An existing corner is moved in place; only a slice fresh from `set` has none yet.
    if (slice.pos)
        slice.pos->set_xy(col.at, row.at);
    else
        slice.pos = std::make_shared<prism::Vector>(col.at, row.at);
    slice.width = col.size;
    slice.height = row.size;
}

void NineSlice::update_size(double w, double h) {
    width = w;
    height = h;
    // Both middle extents must be stored before the loop, because `lay_out` reads them from the
    // members. A width of 200 with insets of 32 gives 136.
    midwidth = std::abs(w - left - right);
    midheight = std::abs(h - top - bottom);
    for (std::size_t k = 0; k < slices.size(); ++k) lay_out(slices[k], static_cast<int>(k));
}

void NineSlice::set(double w, double h) {
    // Clearing `added` keeps a second `set` from dropping the same pack again.
    if (added) {
        pack_->drop();
        added = false;
    }
    // Cleared first because `resize` alone would keep old slices with their corners and quad ids.
    slices.clear();
    slices.resize(9);
    update_size(w, h);
    is_set = true;
}

// While `Visual::build` runs, `is_set` is still false, so a size set there passes straight
// through.
std::shared_ptr<prism::Vector> NineSlice::set_size(std::shared_ptr<prism::Vector> v) {
    if (!is_set || !v) return v;
    update_size(v->x, v->y);
    if (pack_)
        for (const Slice& s : slices)
            pack_->quad_resize(s.geometry_id, prism::Rectangle(s.pos->x, s.pos->y, s.width, s.height));
    return v;
}

void NineSlice::create(std::shared_ptr<prism::Vector> position, double w, double h, bool rebuild) {
    if (!get_texture()) return;
    _create(std::move(position), w, h, rebuild);
}

void NineSlice::_create(std::shared_ptr<prism::Vector> position, double w, double h, bool rebuild) {
    // Slices made earlier by `set` keep their layout here, and w and h are then ignored.
    if (!is_set || rebuild) set(w, h);
    const Dynamic& o = nineslice_options;
    Dynamic pack_options = Dynamic::map({
        {"texture", Dynamic(get_texture())},
        {"color", Dynamic(std::make_shared<prism::Color>())},
        {"batcher", Dynamic(batcher_)},
    });
    // Only keys the record holds are passed on, leaving the others to the pack.
    for (const char* key : {"depth", "group", "visible"})
        if (o.has(key)) pack_options.set(key, o.get(key));
    pack_ = prism::geometry::Geometry::create<prism::geometry::QuadPackGeometry>(pack_options);

    // Null when the option is missing or no colour; the quads then get no colour key of their own.
    const auto quad_color = o.get("color").as<prism::Color>();
    for (Slice& s : slices) {
        Dynamic quad = Dynamic::map({
            {"x", s.pos->x},
            {"y", s.pos->y},
            {"w", s.width},
            {"h", s.height},
            {"uv",
             Dynamic(std::make_shared<prism::Rectangle>(s.source_x, s.source_y, s.source_width, s.source_height))},
        });
        if (quad_color) quad.set("color", quad_color);
        // `set_size` finds the quad again by this id.
        s.geometry_id = pack_->quad_add(quad);
    }
    pack_->id = "NineSlice" + pack_->id;
    // The visual drops the previous geometry, parents this one to the panel
    // and gives it the visual's colour, group, depth and visibility.
    set_geometry(pack_);
    set_pos(position ? std::move(position) : std::make_shared<prism::Vector>());
    added = true;
    is_set = true;
}

// `is_set` alone is not enough, since `set` makes slices without a pack.
void NineSlice::lock() {
    if (is_set && pack_) pack_->set_locked(true);
}

void NineSlice::dirty() {
    if (is_set && pack_) pack_->set_dirty(true);
}

}  // namespace zoro
