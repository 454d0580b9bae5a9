/*
 * Gives the hue models their shared set, text and tween, and the conversions from r, g and b. A
 * write of h, s or the third component goes through store, which repaints r, g and b at once; a
 * write of r, g or b comes back through derive_from_rgb and fromColor.
 */
#include "prism/HueColor.h"

#include "base/Numbers.h"
#include "prism/ColorTween.h"

namespace prism {

const base::Reflection& HueColor::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("HueColor", &Color::static_reflection());
        r.property("h", &HueColor::get_h, &HueColor::set_h).property("s", &HueColor::get_s, &HueColor::set_s);
        return r;
    }();
    return r;
}

HueColor& HueColor::assign(double h_, double s_, double third_, double a_) {
    // Each of these setters repaints from a half-updated model, so r, g and b match the arguments
    // only after set_third.
    set_h(h_);
    set_s(s_);
    set_third(third_);
    a = a_;
    return _refresh();
}

HueColor& HueColor::set(std::optional<double> h_, std::optional<double> s_, std::optional<double> third_,
                        std::optional<double> a_) {
    // Every value is read before the first write: each setter refreshes.
    return assign(h_.value_or(h), s_.value_or(s), third_.value_or(third()), a_.value_or(a));
}

std::string HueColor::toString() const {
    return "{ h:" + base::format_g15(h) + " , s:" + base::format_g15(s) + " , " + third_name() + ":" +
           base::format_g15(third()) + " , a:" + base::format_g15(a) + " }";
}

color_tween::Animator HueColor::tween(std::optional<double> time, const base::Dynamic& properties,
                                      std::optional<bool> override) {
    const double t = time.value_or(0.5);
    const bool ov = override.value_or(true);
    // This must start before the h, s animation: with override, the later one takes over shared
    // fields, such as a for {a: 0}.
    Color::tween(t, properties, ov);
    const base::Dynamic record =
        color_tween::destination(properties, {"h", "s", third_name(), "a"}, same_model(properties));
    return color_tween::start(tween_target(), t, record, ov);
}

ColorHSL& ColorHSL::fromColor(const Color& c) {
    const double mx = c.maxRGB(), mn = c.minRGB();
    const double hue = hue_of(c.r, c.g, c.b, mx, mn);
    const double lightness = (mx + mn) * 0.5;
    const double d = mx - mn;
    // Greys take the first branch, which also keeps black and white from dividing 0 by 0. (1, 0.5,
    // 0.5) has lightness 0.75 and gives 0.5 / (2 - 1.5) = 1.
    const double sat = mx == mn ? 0 : lightness <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    set_h(hue);
    set_s(sat);
    set_l(lightness);
    a = c.a;
    return *this;
}

ColorHSV& ColorHSV::fromColor(const Color& c) {
    const double mx = c.maxRGB(), mn = c.minRGB();
    const double hue = hue_of(c.r, c.g, c.b, mx, mn);
    const double sat = mx == 0 ? 0 : 1 - mn / mx;
    // c may be this colour, whose r, g and b this call already overwrites, so nothing below may
    // read them from c.
    set_h(hue);
    set_s(sat);
    set_v(mx);
    a = c.a;
    return *this;
}

std::shared_ptr<ColorHSL> ColorHSV::toColorHSL() {
    _refresh();
    return Color::toColorHSL();
}

ColorHSV& ColorHSV::fromColorHSL(ColorHSL& c) {
    // This writes to the caller's colour, which is why c is not const.
    c._refresh();
    return fromColor(c);
}

}  // namespace prism
