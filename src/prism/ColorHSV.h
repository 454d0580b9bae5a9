#pragma once
// A colour that also holds hue (degrees), saturation and value. A write of h, s
// or v through its setter rewrites r, g and b; a write of r, g or b through the
// colour's setters rewrites h, s and v.

#include "prism/HueColor.h"

namespace prism {

class ColorHSV final : public HueModel<ColorHSV> {
    BASE_REFLECTED(ColorHSV)

public:
    double v = 1;
    static constexpr double ColorHSV::*third_member = &ColorHSV::v;
    static constexpr const char* third_label = "v";

    explicit ColorHSV(double h_ = 0, double s_ = 0, double v_ = 1, double a_ = 1);
    ColorHSV(const ColorHSV& o) : ColorHSV(o.h, o.s, o.v, o.a) {}

    double get_v() const { return v; }
    double set_v(double value) { return store(v, value); }

    // Rewrites r, g and b (and a) from h, s and v.
    ColorHSV& _refresh() override;
    // h, s, v from c's r, g, b (all computed before the first write); a from c.a.
    ColorHSV& fromColor(const Color& c);
    std::shared_ptr<ColorHSL> toColorHSL() override;
    // Refreshes c first, so its r, g, b follow its h, s, l.
    ColorHSV& fromColorHSL(ColorHSL& c) override;
};

}  // namespace prism
