#pragma once
// A visual that shows a string in a bitmap font, drawn by one text geometry
// that does all measuring, wrapping, alignment and glyph layout. The text
// entity builds that geometry from its options, hands it to the visual base
// as its geometry, offers the geometry's text settings as its own properties
// (their values live only in the geometry) and keeps `text_bounds`, the
// rectangle the laid-out text covers, current for point tests.
//
// Options: the text geometry's keys (batcher, depth, group, visible,
// immediate, color, shader, texture, text, font, point_size, line_spacing,
// letter_spacing, bounds, bounds_wrap, align, align_vertical, sdf, smoothness,
// thickness, outline, outline_color, glow_threshold, glow_amount,
// glow_color) reach the geometry unchanged; no_batcher_add keeps it out of
// every batcher; the rest is the visual's and the entity's. The text entity
// writes into the caller's record: `geometry` and `shader` while it is built,
// and `pos` (its position vector) after every move.
//
// `text_bounds` is recomputed after construction, after every layout of the
// geometry (its text_updated event), after every move of the entity and at
// every `point_inside`. Without bounds it lies around the entity's position
// in the position's frame; with bounds, at the bounds' corner in the entity's
// own frame. Rotation, scale, origin and parents are not applied.
//
// Made with `Entity::create<Text>(options)`; a subclass extends `build`.

#include <memory>
#include <string>

#include "zoro/Visual.h"
#include "zoro_support/Emitter.h"

namespace prism {
class BitmapFont;
class Color;
class Rectangle;
}  // namespace prism
namespace prism::geometry {
class TextGeometry;
}

namespace zoro {

class Text : public Visual {
    BASE_REFLECTED(Text)
public:
    // Throws "Text needs not-null options at the moment" when the options are
    // absent or null.
    explicit Text(base::Dynamic options);
    ~Text() override;

    // ---- the geometry's settings ----
    std::string get_text() const;
    // Answers the stored text itself: a caller that sets a text every frame
    // copies nothing.
    const std::string& set_text(const std::string& v);
    std::shared_ptr<prism::BitmapFont> get_font() const;
    // Stores the font only: no layout, no event, no change of texture.
    std::shared_ptr<prism::BitmapFont> set_font(std::shared_ptr<prism::BitmapFont> f);
    double get_point_size() const;
    double set_point_size(double v);
    double get_letter_spacing() const;
    double set_letter_spacing(double v);
    double get_line_spacing() const;
    double set_line_spacing(double v);
    std::shared_ptr<prism::Rectangle> get_bounds() const;
    // The geometry holds the rectangle itself and does not watch its fields.
    std::shared_ptr<prism::Rectangle> set_bounds(std::shared_ptr<prism::Rectangle> r);
    bool get_bounds_wrap() const;
    bool set_bounds_wrap(bool v);
    int get_align() const;
    int set_align(int v);
    int get_align_vertical() const;
    int set_align_vertical(int v);
    bool get_sdf() const;
    // Stores the flag only: shader and uniforms stay as they are.
    bool set_sdf(bool v);
    double get_smoothness() const;
    double set_smoothness(double v);
    double get_thickness() const;
    double set_thickness(double v);
    double get_outline() const;
    double set_outline(double v);
    std::shared_ptr<prism::Color> get_outline_color() const;
    std::shared_ptr<prism::Color> set_outline_color(std::shared_ptr<prism::Color> c);
    double get_glow_threshold() const;
    double set_glow_threshold(double v);
    double get_glow_amount() const;
    double set_glow_amount(double v);
    std::shared_ptr<prism::Color> get_glow_color() const;
    std::shared_ptr<prism::Color> set_glow_color(std::shared_ptr<prism::Color> c);

    // Recomputes `text_bounds`, then tests p against it, edges included; p is
    // compared as it is.
    bool point_inside(const prism::Vector& p);
    // The handler of the geometry's text_updated event; the data is ignored.
    void on_geom_text_update(const base::Dynamic& data);
    void _update_bounds();

    // The geometry that draws the text; kept for the entity's whole life.
    const std::shared_ptr<prism::geometry::TextGeometry>& get_geom() const { return geom_; }
    // The caller's options record itself.
    const base::Dynamic& get_text_options() const { return text_options_; }
    const std::shared_ptr<prism::Rectangle>& get_text_bounds() const { return text_bounds_; }

    void set_pos_from_transform(const std::shared_ptr<prism::Vector>& v) override;

protected:
    void build() override;

private:
    std::shared_ptr<prism::geometry::TextGeometry> geom_;
    base::Dynamic text_options_;
    std::shared_ptr<prism::Rectangle> text_bounds_;
    EventHandler text_update_handler_;
};

}  // namespace zoro
