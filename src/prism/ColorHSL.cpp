#include "prism/ColorHSL.h"

#include "prism/ColorTween.h"
#include "prism/NumberText.h"

namespace prism {

const base::Reflection& ColorHSL::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ColorHSL", &Color::static_reflection());
        r.property("h", &ColorHSL::get_h, &ColorHSL::set_h)
            .property("s", &ColorHSL::get_s, &ColorHSL::set_s)
            .property("l", &ColorHSL::get_l, &ColorHSL::set_l);
        return r;
    }();
    return r;
}

ColorHSL::ColorHSL(double h_, double s_, double l_, double a_) {
    is_hsl_ = true;
    set_h(h_);
    set_s(s_);
    set_l(l_);
    a = a_;
    _refresh();
}

ColorHSL& ColorHSL::_refresh() {
    refreshing = true;
    fromColorHSL(*this);
    refreshing = false;
    return *this;
}

ColorHSL& ColorHSL::set(std::optional<double> h_, std::optional<double> s_, std::optional<double> l_,
                        std::optional<double> a_) {
    const double nh = h_.value_or(h), ns = s_.value_or(s), nl = l_.value_or(l), na = a_.value_or(a);
    set_h(nh);
    set_s(ns);
    set_l(nl);
    a = na;
    return _refresh();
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

std::shared_ptr<Color> ColorHSL::clone() const { return std::make_shared<ColorHSL>(h, s, l, a); }

std::string ColorHSL::toString() const {
    return "{ h:" + detail::g15(h) + " , s:" + detail::g15(s) + " , l:" + detail::g15(l) + " , a:" + detail::g15(a) +
           " }";
}

color_tween::Animator ColorHSL::tween(std::optional<double> time, const base::Dynamic& properties,
                                              std::optional<bool> override) {
    const double t = time.value_or(0.5);
    const bool ov = override.value_or(true);
    Color::tween(t, properties, ov);
    const bool same_model = properties.as<ColorHSL>() != nullptr;
    const base::Dynamic record = color_tween::destination(properties, {"h", "s", "l", "a"}, same_model);
    return color_tween::start(tween_target(), t, record, ov);
}

}  // namespace prism
