#pragma once
// A colour that also holds hue (degrees), saturation and value. A write of h, s
// or v through its setter rewrites r, g and b; a write of r, g or b through the
// colour's setters rewrites h, s and v.

#include "prism/Color.h"

namespace prism {

class ColorHSV final : public Color {
    BASE_REFLECTED(ColorHSV)

public:
    double h = 0;
    double s = 0;
    double v = 1;

    explicit ColorHSV(double h_ = 0, double s_ = 0, double v_ = 1, double a_ = 1);
    ColorHSV(const ColorHSV& o) : ColorHSV(o.h, o.s, o.v, o.a) {}

    double get_h() const { return h; }
    double get_s() const { return s; }
    double get_v() const { return v; }
    double set_h(double value) {
        h = value;
        _refresh();
        return value;
    }
    double set_s(double value) {
        s = value;
        _refresh();
        return value;
    }
    double set_v(double value) {
        v = value;
        _refresh();
        return value;
    }

    // Rewrites r, g and b (and a) from h, s and v.
    ColorHSV& _refresh();
    // Arguments read as h, s, v and a.
    ColorHSV& set(std::optional<double> h_ = {}, std::optional<double> s_ = {}, std::optional<double> v_ = {},
                  std::optional<double> a_ = {}) override;
    // Refreshes and returns this same colour.
    ColorHSV& toColor() { return _refresh(); }
    // h, s, v from c's r, g, b (all computed before the first write); a from c.a.
    ColorHSV& fromColor(const Color& c);
    std::shared_ptr<Color> clone() const override;
    std::string toString() const override;
    // Animates r, g, b, a as the colour does, then h, s, v, a in a second
    // animation (all four when the destination is an HSV colour); returns the
    // second animator. With override, the second stops the first wherever both
    // name the same field.
    color_tween::Animator tween(std::optional<double> time, const base::Dynamic& properties,
                                        std::optional<bool> override = {}) override;
    std::shared_ptr<ColorHSL> toColorHSL() override;
    // Refreshes c first, so its r, g, b follow its h, s, l.
    ColorHSV& fromColorHSL(ColorHSL& c) override;

protected:
    void derive_from_rgb() override { fromColor(*this); }
};

}  // namespace prism
