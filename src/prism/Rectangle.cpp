/*
 * Tests and writes an axis-aligned rectangle given by a corner and a size. The two tests treat
 * edges differently: a point on an edge is inside, but rectangles that only touch do not overlap.
 * Writes go through the setters in the order x, y, w, h.
 */
#include "prism/Rectangle.h"

#include "base/Numbers.h"
#include "prism/Vector.h"

namespace prism {

const base::Reflection& Rectangle::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Rectangle", &base::Object::static_reflection());
        r.property("x", &Rectangle::get_x, &Rectangle::set_x)
            .property("y", &Rectangle::get_y, &Rectangle::set_y)
            .property("w", &Rectangle::get_w, &Rectangle::set_w)
            .property("h", &Rectangle::get_h, &Rectangle::set_h)
            .field("ignore_listeners", &Rectangle::ignore_listeners);
        return r;
    }();
    return r;
}

bool Rectangle::point_inside(const Vector& p) const {
    // Outside exactly when one of these holds; a NaN fails every comparison.
    if (x > p.x) return false;
    if (y > p.y) return false;
    // The far edge counts as inside: with x 0 and w 10, p.x = 10 passes.
    if (p.x > x + w) return false;
    if (p.y > y + h) return false;
    return true;
}

bool Rectangle::overlaps(const Rectangle* o) const {
    if (!o) return false;
    // Strict comparisons: spans 0 to 10 and 10 to 20 do not overlap.
    return o->x + o->w > x && o->y + o->h > y && x + w > o->x && y + h > o->y;
}

void Rectangle::copy_from(const Rectangle& o) {
    set_x(o.x);
    set_y(o.y);
    set_w(o.w);
    set_h(o.h);
}

Rectangle& Rectangle::set(std::optional<double> nx, std::optional<double> ny, std::optional<double> nw,
                          std::optional<double> nh) {
    // Missing values are read before the first setter runs, and their setters are still called
    // with the value kept.
    const double vx = nx.value_or(x), vy = ny.value_or(y), vw = nw.value_or(w), vh = nh.value_or(h);
    set_x(vx);
    set_y(vy);
    set_w(vw);
    set_h(vh);
    return *this;
}

std::string Rectangle::toString() const {
    return "{ x:" + base::format_g15(x) + ", y:" + base::format_g15(y) + ", w:" + base::format_g15(w) +
           ", h:" + base::format_g15(h) + " }";
}

}  // namespace prism
