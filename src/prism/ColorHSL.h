#pragma once
// A colour that also holds hue (degrees), saturation and lightness, kept in
// step with r, g and b in both directions.

#include "prism/Color.h"

namespace prism {

class ColorHSL final : public Color {
    BASE_REFLECTED(ColorHSL)

public:
    double h = 0;
    double s = 1;
    double l = 1;

    explicit ColorHSL(double h_ = 0, double s_ = 1, double l_ = 1, double a_ = 1);
    ColorHSL(const ColorHSL& o) : ColorHSL(o.h, o.s, o.l, o.a) {}

    double get_h() const { return h; }
    double get_s() const { return s; }
    double get_l() const { return l; }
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
    double set_l(double value) {
        l = value;
        _refresh();
        return value;
    }

    // Rewrites r, g and b (and a) from h, s and l.
    ColorHSL& _refresh();
    // Arguments read as h, s, l and a.
    ColorHSL& set(std::optional<double> h_ = {}, std::optional<double> s_ = {}, std::optional<double> l_ = {},
                  std::optional<double> a_ = {}) override;
    ColorHSL& toColor() { return _refresh(); }
    // h, s, l from c's r, g, b (all computed before the first write); a from c.a.
    ColorHSL& fromColor(const Color& c);
    std::shared_ptr<Color> clone() const override;
    std::string toString() const override;
    // As the HSV colour's, with h, s, l, a in the second animation.
    color_tween::Animator tween(std::optional<double> time, const base::Dynamic& properties,
                                        std::optional<bool> override = {}) override;

protected:
    void derive_from_rgb() override { fromColor(*this); }
};

}  // namespace prism
