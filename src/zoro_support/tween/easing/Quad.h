/*
 * Gives three quadratic curves in two forms that agree when k equals t / d: calculate maps
 * progress, and ease scales the same curve by the change c and adds the start b. The accessors
 * return new stateless objects behind shared pointers.
 */
#pragma once

#include <memory>

#include "zoro_support/tween/easing/IEasing.h"

namespace zoro::tween::easing {

class QuadEaseIn final : public IEasing {
public:
    double calculate(double k) const override { return k * k; }
    double ease(double t, double b, double c, double d) const override { return c * (t / d) * (t / d) + b; }
};

class QuadEaseOut final : public IEasing {
public:
    double calculate(double k) const override { return -k * (k - 2); }
    double ease(double t, double b, double c, double d) const override { return -c * (t / d) * (t / d - 2) + b; }
};

class QuadEaseInOut final : public IEasing {
public:
    // Two half parabolas meet at k = 0.5: k = 0.25 gives m = 0.5 and 0.125, while k = 0.75 gives m
    // = 1.5 and 0.875.
    double calculate(double k) const override {
        const double m = 2 * k;
        if (m < 1) return 0.5 * m * m;
        return -0.5 * ((m - 1) * (m - 3) - 1);
    }
    double ease(double t, double b, double c, double d) const override {
        const double u = t / (d / 2);
        if (u < 1) return c / 2 * u * u + b;
        return -c / 2 * ((u - 1) * (u - 3) - 1) + b;
    }
};

// Accessors only; each read makes a new (stateless, shareable) instance.
class Quad {
public:
    static std::shared_ptr<const IEasing> get_easeIn() { return std::make_shared<QuadEaseIn>(); }
    static std::shared_ptr<const IEasing> get_easeOut() { return std::make_shared<QuadEaseOut>(); }
    static std::shared_ptr<const IEasing> get_easeInOut() { return std::make_shared<QuadEaseInOut>(); }
};

}  // namespace zoro::tween::easing
