/*
 * Interpolates one coordinate in a straight line: from 10 to 30, a k of 0.25 gives 15.
 */
#pragma once

#include "zoro_support/tween/BezierPath.h"

namespace zoro::tween {

// A straight segment.
class LinearPath : public BezierPath {
public:
    LinearPath(double end_, double strength_) : BezierPath(end_, 0, strength_) {}

    double calculate(double start, double k) const override { return start + k * (end - start); }
};

}  // namespace zoro::tween
