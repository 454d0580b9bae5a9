#pragma once
// A circle: centre (x, y) and radius r. A plain value without listeners.

#include <optional>
#include <string>

#include "base/Object.h"

namespace prism {

class Vector;

class Circle final : public base::Object {
    BASE_REFLECTED(Circle)

public:
    double x = 0;
    double y = 0;
    double r = 0;

    explicit Circle(double x_ = 0, double y_ = 0, double r_ = 0) : x(x_), y(y_), r(r_) {}

    // The edge belongs to the circle; a NaN anywhere gives false.
    bool point_inside(const Vector& p) const;
    Circle clone() const { return Circle(x, y, r); }
    Circle& set(std::optional<double> nx = {}, std::optional<double> ny = {}, std::optional<double> nr = {}) {
        x = nx.value_or(x);
        y = ny.value_or(y);
        r = nr.value_or(r);
        return *this;
    }
    std::string toString() const;
};

}  // namespace prism
