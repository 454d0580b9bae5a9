#pragma once
// A colour: r, g, b and opacity a, doubles in 0..1 by convention (opaque white
// by default). The subclasses ColorHSV and ColorHSL hold the colour a second
// time in another model and keep both in step: a write of r, g or b through
// its setter re-derives the other model, unless `refreshing` is set (while a
// subclass rewrites r, g and b from its own model).
//
// Colours are usually shared (a visual's colour, a text's outline colour), so
// they live in std::shared_ptr; `clone` and the conversions make new shared
// colours, and `tween` needs the colour to be held that way, since the tween
// engine keeps its target alive. A copy takes r, g, b and a only; assignment
// is deleted (it would bypass the setters).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "prism/ColorTween.h"

namespace prism {

class ColorHSV;
class ColorHSL;

class Color : public base::Object {
    BASE_REFLECTED(Color)

public:
    double r = 1;
    double g = 1;
    double b = 1;
    double a = 1;
    bool refreshing = false;

    explicit Color(double r_ = 1, double g_ = 1, double b_ = 1, double a_ = 1);
    Color(const Color& o) : Color(o.r, o.g, o.b, o.a) {}
    Color& operator=(const Color&) = delete;

    bool is_hsl() const { return is_hsl_; }
    bool is_hsv() const { return is_hsv_; }

    double get_r() const { return r; }
    double get_g() const { return g; }
    double get_b() const { return b; }
    // Store, re-derive the other model, return the component read again.
    double set_r(double v) {
        r = v;
        if (!refreshing) derive_from_rgb();
        return r;
    }
    double set_g(double v) {
        g = v;
        if (!refreshing) derive_from_rgb();
        return g;
    }
    double set_b(double v) {
        b = v;
        if (!refreshing) derive_from_rgb();
        return b;
    }

    // Absent arguments keep their values (the subclasses read them in their model).
    virtual Color& set(std::optional<double> r_ = {}, std::optional<double> g_ = {}, std::optional<double> b_ = {},
                       std::optional<double> a_ = {});
    // NaN in any component gives NaN.
    double maxRGB() const;
    double minRGB() const;

    // Animates r, g, b and a towards `properties` (a colour: all four; a record
    // or another object: the names it has). Time defaults to 0.5 s, override to
    // true. Throws " Warning: Color.tween passed a null destination " without a
    // destination. Returns the tween engine's animator.
    virtual color_tween::Animator tween(std::optional<double> time, const base::Dynamic& properties,
                                        std::optional<bool> override = {});
    virtual std::shared_ptr<Color> clone() const;
    Color& rgb(std::int32_t value = 0xFFFFFF) {
        from_int(value);
        return *this;
    }
    // 0xRRGGBB; the red part is not masked, so higher bits carry into r.
    void from_int(std::int32_t value);
    virtual std::shared_ptr<ColorHSL> toColorHSL();
    std::shared_ptr<ColorHSV> toColorHSV();
    // r, g, b from c's h, s, v (hue in degrees, wrapped); a from c.a. A hue
    // that is not finite leaves r, g and b.
    void fromColorHSV(const ColorHSV& c);
    // r, g, b from c's h, s, l; a from c.a.
    virtual Color& fromColorHSL(ColorHSL& c);
    virtual std::string toString() const;

    // Uniform random r, g, b (and a when asked; otherwise 1).
    static std::shared_ptr<Color> random(bool include_alpha = false);

protected:
    // Keeps the subclass's model in step after a write of r, g or b.
    virtual void derive_from_rgb() {}
    // The tween target: this colour as the shared object it must be.
    std::shared_ptr<base::Object> tween_target();
    // The hue in degrees of (r, g, b) with the given maximum and minimum: 0 for
    // a grey or a NaN component.
    static double hue_of(double r, double g, double b, double max, double min);

    bool is_hsl_ = false;
    bool is_hsv_ = false;
};

}  // namespace prism
