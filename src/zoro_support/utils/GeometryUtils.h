#pragma once
// Small geometric queries: the even-odd inside test of a point against a
// polygon, the segment count that makes a circle look smooth, a uniform random
// point in the unit disc, and where a ray meets a plane. (The hit test over a
// renderer geometry needs the renderer: zoro::point_in_geometry, in
// zoro/GeometryHit.h.)
//
// Points and corners are any vector type with x and y (and z for the ray
// test), held by value or through a pointer; only x and y take part in the
// inside test. Results are built as `Out{x, y, z, w}`.

#include <cmath>
#include <cstddef>

#include "zoro_support/utils/Maths.h"
#include "zoro_support/utils/UnseededRandom.h"

namespace zoro::utils {

// A plain four-component result, for callers that bring no vector type.
struct Vec4 {
    double x = 0, y = 0, z = 0, w = 0;
};

namespace geometry_detail {
template <class T>
const auto& deref(const T& v) {
    if constexpr (requires { v->x; })
        return *v;
    else
        return v;
}
}  // namespace geometry_detail

class GeometryUtils {
public:
    static constexpr double two_pi = 6.283185307179586;

    int segments_for_smooth_circle(double radius, double smoothness = 5) const {
        return Maths::to_int32(std::sqrt(radius) * smoothness);
    }

    // Two draws: the radius's square, then the angle.
    template <class Out = Vec4>
    Out random_point_in_unit_circle() const {
        const double r = std::sqrt(UnseededRandom::draw());
        const double angle = (UnseededRandom::draw() * 2 - 1) * 6.283185307179586;
        return Out{std::cos(angle) * r, std::sin(angle) * r, 0, 0};
    }

    // Whether the point lies inside the polygon with every corner moved by the
    // offset (none: no move). Left and bottom edges count as inside, right and
    // top edges as outside.
    template <class P, class Offset, class Polygon>
    bool point_in_polygon(const P& point, const Offset* offset, const Polygon& polygon) const {
        double ox = 0, oy = 0;
        if (offset) {
            ox = geometry_detail::deref(*offset).x;
            oy = geometry_detail::deref(*offset).y;
        }
        const auto& p = geometry_detail::deref(point);
        return inside(p.x, p.y, polygon, ox, oy);
    }

    template <class P, class Polygon>
    bool point_in_polygon(const P& point, const Polygon& polygon) const {
        return point_in_polygon(point, static_cast<const P*>(nullptr), polygon);
    }

    // The point where the line through start along direction meets the plane.
    // A direction parallel to the plane gives infinite or NaN components.
    template <class Out = Vec4, class V>
    Out intersect_ray_plane(const V& start, const V& direction, const V& normal, const V& plane_point) const {
        const auto& s = geometry_detail::deref(start);
        const auto& d = geometry_detail::deref(direction);
        const auto& n = geometry_detail::deref(normal);
        const auto& q = geometry_detail::deref(plane_point);
        const double dx = q.x - s.x, dy = q.y - s.y, dz = q.z - s.z;
        const double t = (dx * n.x + dy * n.y + dz * n.z) / (n.x * d.x + n.y * d.y + n.z * d.z);
        return Out{s.x + d.x * t, s.y + d.y * t, s.z + d.z * t, 0};
    }

    // The even-odd crossing rule over the corners (each paired with the one
    // before it), shifted by (ox, oy). A horizontal edge never crosses, so the
    // division cannot be by zero.
    template <class Polygon>
    static bool inside(double px, double py, const Polygon& corners, double ox = 0, double oy = 0) {
        const std::size_t n = std::size(corners);
        if (n == 0) return false;
        bool in = false;
        auto it = std::begin(corners);
        const auto& last = geometry_detail::deref(*std::next(it, static_cast<std::ptrdiff_t>(n - 1)));
        double xj = last.x + ox, yj = last.y + oy;
        for (; it != std::end(corners); ++it) {
            const auto& c = geometry_detail::deref(*it);
            const double xi = c.x + ox, yi = c.y + oy;
            if ((yi > py) != (yj > py)) {
                const double x = (py - yi) * (xj - xi) / (yj - yi) + xi;
                if (x > px) in = !in;
            }
            xj = xi;
            yj = yi;
        }
        return in;
    }
};

}  // namespace zoro::utils
