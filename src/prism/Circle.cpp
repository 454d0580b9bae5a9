/*
 * Makes a circle's three numbers reachable by name, tests whether a point lies in it and prints
 * it.
 */
#include "prism/Circle.h"

#include <cmath>

#include "base/Numbers.h"
#include "prism/Vector.h"

namespace prism {

const base::Reflection& Circle::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Circle", &base::Object::static_reflection());
        r.field("x", &Circle::x).field("y", &Circle::y).field("r", &Circle::r);
        return r;
    }();
    return r;
}

bool Circle::point_inside(const Vector& p) const {
    const double dx = p.x - x, dy = p.y - y;
    // An offset of (3, 4) is 5 away and still inside at r = 5; a negative r holds no point.
    return r >= std::sqrt(dx * dx + dy * dy);
}

std::string Circle::toString() const {
    return "{ x:" + base::format_g15(x) + ", y:" + base::format_g15(y) + ", r:" + base::format_g15(r) + " }";
}

}  // namespace prism
