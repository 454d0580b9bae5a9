#pragma once

#include <memory>

#include "zoro_support/tween/easing/IEasing.h"

namespace zoro::tween::easing {

class LinearEaseNone final : public IEasing {
public:
    double calculate(double k) const override { return k; }
    double ease(double t, double b, double c, double d) const override { return c * t / d + b; }
};

// Accessors only. Easings hold no state, so every instance can be shared.
class Linear {
public:
    static std::shared_ptr<const IEasing> get_easeNone() { return std::make_shared<LinearEaseNone>(); }
};

}  // namespace zoro::tween::easing
