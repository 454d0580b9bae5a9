#pragma once
// One quadratic segment of a component path, with its share of the path.

namespace zoro::tween {

class BezierPath {
public:
    BezierPath(double end_, double control_, double strength_) : control(control_), end(end_), strength(strength_) {}
    virtual ~BezierPath() = default;

    double control = 0;
    double end = 0;
    double strength = 1;

    virtual double calculate(double start, double k) const {
        const double u = 1 - k;
        return u * u * start + 2 * u * k * control + k * k * end;
    }
};

}  // namespace zoro::tween
