#include "prism/ColorHSV.h"

#include "prism/ColorHSL.h"
#include "prism/ColorTween.h"
#include "prism/NumberText.h"

namespace prism {

const base::Reflection& ColorHSV::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ColorHSV", &Color::static_reflection());
        r.property("h", &ColorHSV::get_h, &ColorHSV::set_h)
            .property("s", &ColorHSV::get_s, &ColorHSV::set_s)
            .property("v", &ColorHSV::get_v, &ColorHSV::set_v);
        return r;
    }();
    return r;
}

ColorHSV::ColorHSV(double h_, double s_, double v_, double a_) {
    is_hsv_ = true;
    set_h(h_);
    set_s(s_);
    set_v(v_);
    a = a_;
    _refresh();
}

ColorHSV& ColorHSV::_refresh() {
    refreshing = true;
    fromColorHSV(*this);
    refreshing = false;
    return *this;
}

ColorHSV& ColorHSV::set(std::optional<double> h_, std::optional<double> s_, std::optional<double> v_,
                        std::optional<double> a_) {
    const double nh = h_.value_or(h), ns = s_.value_or(s), nv = v_.value_or(v), na = a_.value_or(a);
    set_h(nh);
    set_s(ns);
    set_v(nv);
    a = na;
    return _refresh();
}

ColorHSV& ColorHSV::fromColor(const Color& c) {
    const double mx = c.maxRGB(), mn = c.minRGB();
    const double hue = hue_of(c.r, c.g, c.b, mx, mn);
    const double sat = mx == 0 ? 0 : 1 - mn / mx;
    set_h(hue);
    set_s(sat);
    set_v(mx);
    a = c.a;
    return *this;
}

std::shared_ptr<Color> ColorHSV::clone() const { return std::make_shared<ColorHSV>(h, s, v, a); }

std::string ColorHSV::toString() const {
    return "{ h:" + detail::g15(h) + " , s:" + detail::g15(s) + " , v:" + detail::g15(v) + " , a:" + detail::g15(a) +
           " }";
}

color_tween::Animator ColorHSV::tween(std::optional<double> time, const base::Dynamic& properties,
                                              std::optional<bool> override) {
    const double t = time.value_or(0.5);
    const bool ov = override.value_or(true);
    Color::tween(t, properties, ov);
    const bool same_model = properties.as<ColorHSV>() != nullptr;
    const base::Dynamic record = color_tween::destination(properties, {"h", "s", "v", "a"}, same_model);
    return color_tween::start(tween_target(), t, record, ov);
}

std::shared_ptr<ColorHSL> ColorHSV::toColorHSL() {
    _refresh();
    return Color::toColorHSL();
}

ColorHSV& ColorHSV::fromColorHSL(ColorHSL& c) {
    c._refresh();
    return fromColor(c);
}

}  // namespace prism
