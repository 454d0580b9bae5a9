/*
 * Builds an HSL colour and converts both ways between h, s, l and r, g, b; each component setter
 * repaints r, g and b through _refresh.
 */
#include "prism/ColorHSL.h"

namespace prism {

const base::Reflection& ColorHSL::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ColorHSL", &HueColor::static_reflection());
        r.property("l", &ColorHSL::get_l, &ColorHSL::set_l);
        return r;
    }();
    return r;
}

ColorHSL::ColorHSL(double h_, double s_, double l_, double a_) {
    is_hsl_ = true;
    assign(h_, s_, l_, a_);
}

ColorHSL& ColorHSL::_refresh() {
    // While the flag is set, a setter of r, g or b skips derive_from_rgb, whose set_h would lead
    // straight back into this method.
    refreshing = true;
    fromColorHSL(*this);
    refreshing = false;
    return *this;
}

ColorHSL& ColorHSL::fromColor(const Color& c) {
    const double mx = c.maxRGB(), mn = c.minRGB();
    const double hue = hue_of(c.r, c.g, c.b, mx, mn);
    const double lightness = (mx + mn) * 0.5;
    const double d = mx - mn;
    const double sat = mx == mn ? 0 : lightness <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    set_h(hue);
    set_s(sat);
    set_l(lightness);
    a = c.a;
    return *this;
}

}  // namespace prism
