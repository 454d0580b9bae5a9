#pragma once
// An easing maps the linear progress of a tween run onto the progress with
// which the animators blend start and end values.

namespace zoro::tween::easing {

class IEasing {
public:
    virtual ~IEasing() = default;
    // The eased progress for a progress k, normally from 0 to 1.
    virtual double calculate(double k) const = 0;
    // The value at time t of a change c that begins at b and lasts d.
    virtual double ease(double t, double b, double c, double d) const = 0;
};

}  // namespace zoro::tween::easing
