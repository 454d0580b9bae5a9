/*
 * Holds an HSV colour in step with its r, g and b, and exchanges colours with the HSL model by way
 * of r, g and b.
 */
#include "prism/ColorHSV.h"

#include "prism/ColorHSL.h"

namespace prism {

const base::Reflection& ColorHSV::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ColorHSV", &HueColor::static_reflection());
        r.property("v", &ColorHSV::get_v, &ColorHSV::set_v);
        return r;
    }();
    return r;
}

ColorHSV::ColorHSV(double h_, double s_, double v_, double a_) {
    is_hsv_ = true;
    assign(h_, s_, v_, a_);
}

ColorHSV& ColorHSV::_refresh() {
    refreshing = true;
    fromColorHSV(*this);
    refreshing = false;
    return *this;
}

ColorHSV& ColorHSV::fromColor(const Color& c) {
    const double mx = c.maxRGB(), mn = c.minRGB();
    const double hue = hue_of(c.r, c.g, c.b, mx, mn);
    // Black has mx 0 and takes saturation 0 instead of a division by zero; (1, 0.5, 0.5) gives 1 -
    // 0.5 / 1 = 0.5.
    const double sat = mx == 0 ? 0 : 1 - mn / mx;
    set_h(hue);
    set_s(sat);
    set_v(mx);
    a = c.a;
    return *this;
}

std::shared_ptr<ColorHSL> ColorHSV::toColorHSL() {
    // h, s and v are public, and a direct write to them leaves r, g and b stale until this
    // refresh.
    _refresh();
    return Color::toColorHSL();
}

ColorHSV& ColorHSV::fromColorHSL(ColorHSL& c) {
    c._refresh();
    return fromColor(c);
}

}  // namespace prism
