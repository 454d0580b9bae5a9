#pragma once
// A colour that also holds hue (degrees), saturation and lightness, kept in
// step with r, g and b in both directions.

#include "prism/HueColor.h"

namespace prism {

class ColorHSL final : public HueModel<ColorHSL> {
    BASE_REFLECTED(ColorHSL)

public:
    double l = 1;
    static constexpr double ColorHSL::*third_member = &ColorHSL::l;
    static constexpr const char* third_label = "l";

    explicit ColorHSL(double h_ = 0, double s_ = 1, double l_ = 1, double a_ = 1);
    ColorHSL(const ColorHSL& o) : ColorHSL(o.h, o.s, o.l, o.a) {}

    double get_l() const { return l; }
    double set_l(double value) { return store(l, value); }

    // Rewrites r, g and b (and a) from h, s and l.
    ColorHSL& _refresh() override;
    // h, s, l from c's r, g, b (all computed before the first write); a from c.a.
    ColorHSL& fromColor(const Color& c);
};

}  // namespace prism
