/*
 * Implements a colour of red, green, blue and alpha: conversions from a packed integer and to and
 * from HSL and HSV, tweening, random colours and text. Here r, g and b are written through their
 * setters, while alpha is assigned directly. The conversions from HSV and HSL work out all three
 * channels before the first setter runs, so whatever a setter triggers cannot disturb the
 * calculation.
 */
#include "prism/Color.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include "base/Numbers.h"
#include "prism/ColorTween.h"
#include "prism/HueColor.h"

namespace prism {

const base::Reflection& Color::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Color", &base::Object::static_reflection());
        r.property("r", &Color::get_r, &Color::set_r)
            .property("g", &Color::get_g, &Color::set_g)
            .property("b", &Color::get_b, &Color::set_b)
            .field("a", &Color::a)
            .property("is_hsl", &Color::is_hsl)
            .property("is_hsv", &Color::is_hsv)
            .field("refreshing", &Color::refreshing);
        return r;
    }();
    return r;
}

Color::Color(double r_, double g_, double b_, double a_) {
    set_r(r_);
    set_g(g_);
    set_b(b_);
    a = a_;
}

Color& Color::set(std::optional<double> r_, std::optional<double> g_, std::optional<double> b_,
                  std::optional<double> a_) {
    // Missing arguments are resolved to the current values before the first setter runs, so a
    // setter's side effects cannot alter them.
    const double nr = r_.value_or(r), ng = g_.value_or(g), nb = b_.value_or(b), na = a_.value_or(a);
    set_r(nr);
    set_g(ng);
    set_b(nb);
    a = na;
    return *this;
}

double Color::maxRGB() const {
    // std::max depends on argument order when a NaN is involved; this check makes one NaN channel
    // give NaN wherever it stands.
    if (std::isnan(r) || std::isnan(g) || std::isnan(b)) return std::nan("");
    return std::max(r, std::max(g, b));
}

double Color::minRGB() const {
    if (std::isnan(r) || std::isnan(g) || std::isnan(b)) return std::nan("");
    return std::min(r, std::min(g, b));
}

std::shared_ptr<base::Object> Color::tween_target() {
    // Locking a weak pointer yields null for a colour without a shared owner, such as one on the
    // stack, so the error can carry its own message.
    std::shared_ptr<base::Object> self = weak_from_this().lock();
    if (!self) throw std::runtime_error("Color.tween: the colour must be held by a shared pointer");
    return self;
}

color_tween::Animator Color::tween(std::optional<double> time, const base::Dynamic& properties,
                                   std::optional<bool> override) {
    if (properties.is_nothing()) throw std::runtime_error(" Warning: Color.tween passed a null destination ");
    const bool is_colour = properties.as<Color>() != nullptr;
    const base::Dynamic record = color_tween::destination(properties, {"r", "g", "b", "a"}, is_colour);
    // A missing time becomes 0.5 and a missing override true. tween_target throws here for an
    // unowned colour, before start is entered.
    return color_tween::start(tween_target(), time.value_or(0.5), record, override.value_or(true));
}

std::shared_ptr<Color> Color::clone() const { return std::make_shared<Color>(r, g, b, a); }

// Reads 0xRRGGBB: 0x3366CC gives 51, 102 and 204 over 255, that is 0.2, 0.4 and 0.8. The value has
// to stay within 0..0xFFFFFF, since red takes all bits from 16 up. Alpha is unchanged.
void Color::from_int(std::int32_t value) {
    set_r((value >> 16) / 255.0);
    set_g(((value >> 8) & 0xFF) / 255.0);
    set_b((value & 0xFF) / 255.0);
}

std::shared_ptr<ColorHSL> Color::toColorHSL() {
    auto c = std::make_shared<ColorHSL>();
    c->fromColor(*this);
    return c;
}

std::shared_ptr<ColorHSV> Color::toColorHSV() {
    auto c = std::make_shared<ColorHSV>();
    c->fromColor(*this);
    return c;
}

void Color::fromColorHSV(const ColorHSV& c) {
    const double s = c.s, v = c.v;
    // A hue that is infinite or NaN leaves r, g and b as they were; alpha is still taken over.
    if (std::isfinite(c.h)) {
        double hh = std::fmod(c.h, 360.0) / 60;
        // fmod keeps the sign, so -60 degrees becomes -1 and then sector 5.
        if (hh < 0) hh += 6;
        const int i = base::to_int(std::floor(hh));
        const double f = hh - i;
        // p is the lowest channel, q falls and t rises across a sector. Hue 90 with s and v at 1
        // gives sector 1 and f 0.5, hence (0.5, 1, 0).
        const double p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
        double nr = v, ng = t, nb = p;
        // A tiny negative hue can round up to exactly 6 after the wrap; the remainder sends it to
        // sector 0.
        switch (i % 6) {
            case 0: nr = v, ng = t, nb = p; break;
            case 1: nr = q, ng = v, nb = p; break;
            case 2: nr = p, ng = v, nb = t; break;
            case 3: nr = p, ng = q, nb = v; break;
            case 4: nr = t, ng = p, nb = v; break;
            default: nr = v, ng = p, nb = q; break;
        }
        set_r(nr);
        set_g(ng);
        set_b(nb);
    }
    a = c.a;
}

Color& Color::fromColorHSL(ColorHSL& c) {
    const double s = c.s, l = c.l;
    const double q = l < 0.5 ? (s + 1) * l : (l + s) - s * l;
    double hh = std::fmod(c.h, 360.0) / 360;
    // Wrapped into 0..1 so that hues below -240 degrees stay in range too.
    if (hh < 0) hh += 1;
    const double p = 2 * l - q, k = (q - p) * 6;
    // Each channel reads the same curve a third of a turn apart: up from p to q, level, down, then
    // level at p. Hue 30 with s 1 and l 0.5 has p 0 and q 1, and gives (1, 0.5, 0).
    auto channel = [&](double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return t * k + p;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return (2.0 / 3 - t) * k + p;
        return p;
    };
    const double nr = channel(hh + 1.0 / 3), ng = channel(hh), nb = channel(hh - 1.0 / 3);
    set_r(nr);
    set_g(ng);
    set_b(nb);
    a = c.a;
    return *this;
}

std::string Color::toString() const {
    return "{ r:" + base::format_g15(r) + " , g:" + base::format_g15(g) + " , b:" + base::format_g15(b) +
           " , a:" + base::format_g15(a) + " }";
}

std::shared_ptr<Color> Color::random(bool include_alpha) {
    // Seeded once and shared by all calls without a lock, so callers on several threads have to
    // take turns.
    static std::mt19937_64 engine{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double nr = unit(engine), ng = unit(engine), nb = unit(engine);
    const double na = include_alpha ? unit(engine) : 1.0;
    return std::make_shared<Color>(nr, ng, nb, na);
}

// max and min must be the very values of the channels, as they are compared exactly. Grey gives 0.
double Color::hue_of(double r_, double g_, double b_, double max, double min) {
    if (max == min) return 0;
    const double d = max - min;
    // Adding 360 before the remainder keeps the result from going negative: (1, 0, 0.5) gives 330,
    // and (1, 0.5, 0) gives 390, then 30.
    if (max == r_) return std::fmod((g_ - b_) * 60 / d + 360, 360.0);
    if (max == g_) return (b_ - r_) * 60 / d + 120;
    if (max == b_) return (r_ - g_) * 60 / d + 240;
    // Reached when max equals no channel, as with NaN.
    return 0;
}

}  // namespace prism
