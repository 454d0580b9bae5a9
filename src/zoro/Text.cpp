/*
 * Wraps one text geometry as an entity and keeps a rectangle round the text it laid out. The
 * constructor stores the options record; build then makes the geometry, listens for its layouts
 * and puts it into the record, where the base build picks it up. The setting accessors go straight
 * to the geometry without a null test, so they need build to have run. Layout events, moves and
 * point tests all meet in _update_bounds, which rewrites one rectangle object.
 */
#include "zoro/Text.h"

#include <stdexcept>
#include <utility>

#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Options.h"
#include "zoro/Zoro.h"

namespace zoro {

using base::Dynamic;
using prism::geometry::TextAlignment::bottom;
using prism::geometry::TextAlignment::center;
using prism::geometry::TextAlignment::right;

namespace {

// Evaluated as the argument of the base constructor, so a null record fails with this message
// before the similar check in Visual can report its own.
Dynamic required_text_options(Dynamic options) {
    if (options.is_nothing()) throw std::runtime_error("Text needs not-null options at the moment");
    return options;
}

// The keys the text geometry is built from, in the order it is given them.
constexpr const char* geometry_keys[] = {
    "depth",     "group",       "visible",       "immediate",      "color",        "shader",
    "texture",   "text",        "font",          "point_size",     "line_spacing", "letter_spacing",
    "bounds",    "bounds_wrap", "align",         "align_vertical", "sdf",          "smoothness",
    "thickness", "outline",     "outline_color", "glow_threshold", "glow_amount",  "glow_color",
};

}  // namespace

const base::Reflection& Text::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Text", &Visual::static_reflection());
        r.property("text", &Text::get_text, &Text::set_text)
            .property("font", &Text::get_font, &Text::set_font)
            .property("point_size", &Text::get_point_size, &Text::set_point_size)
            .property("letter_spacing", &Text::get_letter_spacing, &Text::set_letter_spacing)
            .property("line_spacing", &Text::get_line_spacing, &Text::set_line_spacing)
            .property("bounds", &Text::get_bounds, &Text::set_bounds)
            .property("bounds_wrap", &Text::get_bounds_wrap, &Text::set_bounds_wrap)
            .property("align", &Text::get_align, &Text::set_align)
            .property("align_vertical", &Text::get_align_vertical, &Text::set_align_vertical)
            .property("sdf", &Text::get_sdf, &Text::set_sdf)
            .property("smoothness", &Text::get_smoothness, &Text::set_smoothness)
            .property("thickness", &Text::get_thickness, &Text::set_thickness)
            .property("outline", &Text::get_outline, &Text::set_outline)
            .property("outline_color", &Text::get_outline_color, &Text::set_outline_color)
            .property("glow_threshold", &Text::get_glow_threshold, &Text::set_glow_threshold)
            .property("glow_amount", &Text::get_glow_amount, &Text::set_glow_amount)
            .property("glow_color", &Text::get_glow_color, &Text::set_glow_color)
            .property("geom", &Text::get_geom)
            .property("text_options", &Text::get_text_options)
            .property("text_bounds", &Text::get_text_bounds);
        return r;
    }();
    return r;
}

// The parameter shares the caller's map: `text_options_` is that record,
// even when the entity keeps a copy of it (it does when it names a parent).
Text::Text(Dynamic options) : Visual(required_text_options(options)), text_options_(std::move(options)) {}

// Without build having run geom_ is null, hence the test. The handler refers to this object and
// must not stay subscribed past its end.
Text::~Text() {
    // The geometry may outlive this entity in a batcher.
    if (geom_ && geom_->emitter) geom_->emitter->off(prism::geometry::TextGeometry::text_updated, text_update_handler_);
}

// Order matters: the rectangle exists before the geometry, because _update_bounds writes through
// text_bounds_ untested, and the geometry exists before the base build, which would otherwise make
// a quad.
void Text::build() {
    text_bounds_ = std::make_shared<prism::Rectangle>(0, 0, 0, 0);

    std::shared_ptr<prism::Batcher> batcher;
    // The batcher stays null with no_batcher_add, or when neither the record nor the engine's
    // renderer offers one; the geometry is built all the same.
    if (!options::flag(text_options_, "no_batcher_add")) {
        if (options::present(text_options_, "batcher"))
            batcher = text_options_.get("batcher").as<prism::Batcher>();
        else if (Zoro::renderer)
            batcher = Zoro::renderer->batcher;
    }
    Dynamic geometry_options = Dynamic::map({{"batcher", Dynamic(batcher)}});
    for (const char* key : geometry_keys) {
        if (text_options_.has(key)) geometry_options.set(key, text_options_.get(key));
    }
    geom_ = prism::geometry::Geometry::create<prism::geometry::TextGeometry>(geometry_options);
    // Kept in a member because the destructor needs the same handler to unsubscribe.
    text_update_handler_ = EventHandler::method(this, &Text::on_geom_text_update);
    // Any layout done inside create came too early for this handler; the _update_bounds at the end
    // of build makes up for it.
    geom_->emitter->on(prism::geometry::TextGeometry::text_updated, text_update_handler_);

    // The visual base adopts this geometry instead of making a quad. The
    // entity's own record is a copy when the caller named a parent or a scene.
    for (Dynamic* record : {&text_options_, &options}) {
        record->set("geometry", Dynamic(geom_));
        // The base copies this key into its own shader field, so the entity reports the shader the
        // geometry settled on, not just the one asked for.
        record->set("shader", Dynamic(geom_->get_shader()));
    }
    // Adopting the geometry also pushes the visual's colour, group, depth and visibility onto it,
    // with white as the colour when the options gave none.
    Visual::build();
    // The entity took its `pos` option before this object was complete, so
    // that move is recorded here.
    if (options::present(text_options_, "pos")) text_options_.set("pos", Dynamic(get_pos()));
    _update_bounds();
}

// ---------------------------------------------------------------------------
// The geometry's settings

std::string Text::get_text() const { return geom_->text; }
const std::string& Text::set_text(const std::string& v) { return geom_->set_text(v); }
std::shared_ptr<prism::BitmapFont> Text::get_font() const { return geom_->font; }
std::shared_ptr<prism::BitmapFont> Text::set_font(std::shared_ptr<prism::BitmapFont> f) {
    return geom_->font = std::move(f);
}
double Text::get_point_size() const { return geom_->point_size; }
double Text::set_point_size(double v) { return geom_->set_point_size(v); }
double Text::get_letter_spacing() const { return geom_->letter_spacing; }
double Text::set_letter_spacing(double v) { return geom_->set_letter_spacing(v); }
double Text::get_line_spacing() const { return geom_->line_spacing; }
double Text::set_line_spacing(double v) { return geom_->set_line_spacing(v); }
std::shared_ptr<prism::Rectangle> Text::get_bounds() const { return geom_->bounds; }
std::shared_ptr<prism::Rectangle> Text::set_bounds(std::shared_ptr<prism::Rectangle> r) {
    return geom_->set_bounds(std::move(r));
}
bool Text::get_bounds_wrap() const { return geom_->bounds_wrap; }
bool Text::set_bounds_wrap(bool v) { return geom_->set_bounds_wrap(v); }
int Text::get_align() const { return geom_->align; }
int Text::set_align(int v) { return geom_->set_align(v); }
int Text::get_align_vertical() const { return geom_->align_vertical; }
int Text::set_align_vertical(int v) { return geom_->set_align_vertical(v); }
bool Text::get_sdf() const { return geom_->sdf; }
bool Text::set_sdf(bool v) { return geom_->sdf = v; }
double Text::get_smoothness() const { return geom_->smoothness; }
double Text::set_smoothness(double v) { return geom_->set_smoothness(v); }
double Text::get_thickness() const { return geom_->thickness; }
double Text::set_thickness(double v) { return geom_->set_thickness(v); }
double Text::get_outline() const { return geom_->outline; }
double Text::set_outline(double v) { return geom_->set_outline(v); }
std::shared_ptr<prism::Color> Text::get_outline_color() const { return geom_->outline_color; }
std::shared_ptr<prism::Color> Text::set_outline_color(std::shared_ptr<prism::Color> c) {
    return geom_->set_outline_color(std::move(c));
}
double Text::get_glow_threshold() const { return geom_->glow_threshold; }
double Text::set_glow_threshold(double v) { return geom_->set_glow_threshold(v); }
double Text::get_glow_amount() const { return geom_->glow_amount; }
double Text::set_glow_amount(double v) { return geom_->set_glow_amount(v); }
std::shared_ptr<prism::Color> Text::get_glow_color() const { return geom_->glow_color; }
std::shared_ptr<prism::Color> Text::set_glow_color(std::shared_ptr<prism::Color> c) {
    return geom_->set_glow_color(std::move(c));
}

// ---------------------------------------------------------------------------
// Bounds

void Text::_update_bounds() {
    const auto pos = get_pos();
    double x = pos ? pos->x : 0, y = pos ? pos->y : 0;
    const double w = geom_->text_width, h = geom_->text_height;
    double box_w = 0, box_h = 0;  // the room the text is aligned in
    // Given bounds replace the position altogether. Without them the box stays 0 by 0, so the
    // alignment below works around the position itself.
    if (const auto& b = geom_->bounds) {
        x = b->x;
        y = b->y;
        box_w = b->w;
        box_h = b->h;
    }
    // With bounds at x 10 and 200 wide, a text 50 wide starts at 10 + 200 - 50 = 160 when
    // right-aligned, at 10 + 100 - 25 = 85 when centred and at 10 otherwise. Without bounds, at
    // position 100, the same text starts at 50, 75 or 100.
    if (geom_->align == right)
        x = x + box_w - w;
    else if (geom_->align == center)
        x = x + box_w * 0.5 - w * 0.5;
    // A text 120 high in a box at y 0 and 100 high gives -20 for bottom and -10 for centre: the
    // rectangle is not clipped to the box.
    if (geom_->align_vertical == bottom)
        y = y + box_h - h;
    else if (geom_->align_vertical == center)
        y = y + box_h * 0.5 - h * 0.5;
    // Written in place, so a pointer taken earlier from get_text_bounds sees the new values.
    text_bounds_->set(x, y, w, h);
}

// Recomputing first catches changes that raise no event, such as fields edited inside the bounds
// rectangle.
bool Text::point_inside(const prism::Vector& p) {
    _update_bounds();
    return text_bounds_->point_inside(p);
}

// A layout can change text_width and text_height; refreshing here means the setters above need not
// do it themselves.
void Text::on_geom_text_update(const Dynamic&) { _update_bounds(); }

void Text::set_pos_from_transform(const std::shared_ptr<prism::Vector>& v) {
    Visual::set_pos_from_transform(v);
    // Moves made while the entity is still being built come before the geometry.
    if (!geom_) return;
    // A set geom_ implies a set text_bounds_, as build makes the rectangle first, so no further
    // test is needed.
    _update_bounds();
    text_options_.set("pos", Dynamic(get_pos()));
}

}  // namespace zoro
