#include "zoro_support/tween/RotationPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zoro::tween {

RotationPath::RotationPath(std::shared_ptr<ComponentPath> x, std::shared_ptr<ComponentPath> y)
    : _x(std::move(x)), _y(std::move(y)) {
    start = calculate(0);
}

double RotationPath::calculate(double k) const {
    // Both samples stay on the path: near its end the pair moves back, so the
    // heading at the end is the direction of the last stretch, not of nothing.
    const double s = std::clamp(step, 0.0, 1.0);
    const double a = std::clamp(k, 0.0, 1.0 - s);
    const double b = a + s;
    const double dx = _x->calculate(a) - _x->calculate(b);
    const double dy = _y->calculate(a) - _y->calculate(b);
    return std::fmod(std::atan2(dy, dx) * 180 / std::numbers::pi + offset, 360.0);
}

}  // namespace zoro::tween
