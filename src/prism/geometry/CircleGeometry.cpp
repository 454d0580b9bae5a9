/*
 * Turns an options map into the vertices of a segmented ellipse. `construct` fills in missing
 * options and then calls the virtual `set`, so a ring or an arc shares the circle's option
 * handling but gets line pairs instead of triangles. Both versions of `set` walk a circle of
 * radius rx by repeated rotation, scale y to reach ry, and leave the position to the transform.
 * The arc lets the ring be built and then takes its last segment off. Base construction has to
 * come first, because the vertices are made with the geometry's `color`.
 */
#include "prism/geometry/CircleGeometry.h"

#include <cmath>
#include <vector>

#include "base/Numbers.h"
#include "kiln/gl/GL_FFI.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro_support/Shared.h"
#include "zoro_support/utils/Utils.h"

namespace prism::geometry {

using GL = kiln::modules::opengl::native::GL_FFI;

using base::Dynamic;

namespace {

constexpr double kDegToRad = 0.017453292519943278;
constexpr double kPi = 3.141592653589793;
// Slightly below kPi + kPi, so a full turn of 32 steps comes to just under 32 in the circle's
// `set` and rounds up to 32, not 33.
constexpr double kFullTurn = 6.28318530717958;

int smooth_steps(double radius, const Dynamic& smooth) {
    static const zoro::utils::GeometryUtils fallback;
    const zoro::utils::GeometryUtils& g = zoro::Shared::utils ? zoro::Shared::utils->geometry : fallback;
    return smooth.is_number() ? g.segments_for_smooth_circle(radius, smooth.as_float())
                              : g.segments_for_smooth_circle(radius);
}

// rx / ry; a zero horizontal radius (also both radii zero) puts every point
// at the centre instead of dividing by zero.
double radius_ratio(double rx, double ry) { return rx == 0 ? 1e-9 : rx / ry; }

// Turns (x, y) by an angle whose tangent and cosine are given.
void rotate(double& x, double& y, double tan_t, double cos_t) {
    // The angle sum formulas with the cosine factored out: (x - y tan t) cos t equals x cos t - y
    // sin t. Both results are computed before either is stored, as each needs the old x and y.
    const double nx = (x - tan_t * y) * cos_t;
    const double ny = (tan_t * x + y) * cos_t;
    x = nx, y = ny;
}

}  // namespace

// Built on first call; asking the parent's function for its address builds the parent first,
// whatever the order of static initialisation.
const base::Reflection& CircleGeometry::static_reflection() {
    static const base::Reflection r("CircleGeometry", &Geometry::static_reflection());
    return r;
}
const base::Reflection& RingGeometry::static_reflection() {
    static const base::Reflection r("RingGeometry", &CircleGeometry::static_reflection());
    return r;
}
const base::Reflection& ArcGeometry::static_reflection() {
    static const base::Reflection r("ArcGeometry", &RingGeometry::static_reflection());
    return r;
}

void CircleGeometry::construct(const Dynamic& opts) {
    Geometry::construct(opts);
    // Without a map no vertices are made and `set` never runs.
    if (!opts.is_map()) return;
    Dynamic o = opts;
    if (!o.get("end_angle").is_number()) o.set("end_angle", 360);
    if (!o.get("start_angle").is_number()) o.set("start_angle", 0);
    double rx = 32, ry = 32;
    // The specific radii override r one by one: r 10 with ry 5 gives 10 by 5, while rx 50 alone
    // leaves ry at 32.
    if (o.get("r").is_number()) rx = ry = o.get("r").as_float();
    if (o.get("rx").is_number()) rx = o.get("rx").as_float();
    if (o.get("ry").is_number()) ry = o.get("ry").as_float();
    // The larger radius decides the count, so the long side of a flat ellipse stays smooth too.
    if (!o.get("steps").is_number()) o.set("steps", smooth_steps(std::max(rx, ry), o.get("smooth")));
    auto num = [&](const char* k) { return o.get(k).is_number() ? o.get(k).as_float() : 0.0; };
    set(num("x"), num("y"), rx, ry, base::to_int(num("steps")), num("start_angle"), num("end_angle"));
    if (o.get("visible").is_bool()) set_visible(o.get("visible").as_bool());
}

void CircleGeometry::set(double x, double y, double rx, double ry, int steps, std::optional<double> start_angle,
                         std::optional<double> end_angle) {
    double start = start_angle ? *start_angle * kDegToRad : 0;
    double end = end_angle ? *end_angle * kDegToRad : kFullTurn;
    set_primitive_type(GL::TRIANGLES);
    // A quarter turn back puts angle 0 at (0, -ry) instead of (rx, 0).
    start -= 0.5 * kPi;
    end -= 0.5 * kPi;
    const double range = end - start;
    // `steps` counts a full turn, so a sector gets its share, rounded up: 32 steps over 90 degrees
    // give 8 segments. The absolute value lets an end before the start run the other way, with a
    // negative theta.
    const int segments = base::to_int(std::ceil(steps * (std::abs(range) / (kPi + kPi))));
    const double theta = range / segments;
    const double tan_t = std::tan(theta), cos_t = std::cos(theta);
    const double ratio = radius_ratio(rx, ry);
    double cx = std::cos(start) * rx, cy = std::sin(start) * rx;
    std::shared_ptr<Vector> point;
    for (int i = 0; i <= segments; ++i) {
        // The walk stays on the circle of radius rx and only the stored y is scaled: with rx 40
        // and ry 20 the ratio is 2, so a y of 40 becomes 20.
        point = std::make_shared<Vector>(cx, cy / ratio);
        // Each point after the first closes the previous triangle and then, after a new centre,
        // opens the next: c p0 p1, c p1 p2 and so on.
        if (i > 0) add(std::make_shared<Vertex>(point, color));
        add(std::make_shared<Vertex>(std::make_shared<Vector>(0, 0), color));
        add(std::make_shared<Vertex>(point, color));
        rotate(cx, cy, tan_t, cos_t);
    }
    // The last point opened a triangle too; repeating it completes that one with no area, so n
    // segments give 3(n + 1) vertices. `point` is null when a negative step count kept the loop
    // from running.
    if (point) add(std::make_shared<Vertex>(point, color));
    if (transform) transform->set_pos(std::make_shared<Vector>(x, y));
}

void RingGeometry::construct(const Dynamic& options) {
    CircleGeometry::construct(options);
    // Needed when the options are not a map, since `set` has then not chosen the type.
    set_primitive_type(GL::LINES);
}

void RingGeometry::set(double x, double y, double rx, double ry, int steps, std::optional<double> start_angle,
                       std::optional<double> end_angle) {
    const double start = start_angle ? *start_angle * kDegToRad : 0;
    const double end = end_angle ? *end_angle * kDegToRad : kFullTurn;
    set_primitive_type(GL::LINES);
    if (steps >= 1) {
        // The steps divide the given range itself: 8 steps over 90 degrees are 11.25 degrees each,
        // where the circle would use 2 segments.
        const double theta = (end - start) / steps;
        const double tan_t = std::tan(theta), cos_t = std::cos(theta);
        const double ratio = radius_ratio(rx, ry);
        double cx = std::cos(start) * rx, cy = std::sin(start) * rx;
        std::shared_ptr<Vector> first;
        for (int i = 0; i < steps; ++i) {
            auto point = std::make_shared<Vector>(cx, cy / ratio);
            if (!first) first = point;
            add(std::make_shared<Vertex>(point, color));
            // Inner points are added twice, as the end of one line and the start of the next. With
            // the closing vertex, 4 steps give 8 vertices: p0 p1, p1 p2, p2 p3, p3 p0.
            if (i > 0) add(std::make_shared<Vertex>(std::make_shared<Vector>(*point), color));
            rotate(cx, cy, tan_t, cos_t);
        }
        add(std::make_shared<Vertex>(first, color));
    }
    if (transform) transform->set_pos(std::make_shared<Vector>(x, y));
}

void ArcGeometry::construct(const Dynamic& options) {
    RingGeometry::construct(options);
    // No outline was built in this case, so there is no closing segment to remove.
    if (!options.is_map()) return;
    // The ring's closing segment goes: the arc stays open.
    for (int i = 0; i < 2 && !vertices.empty(); ++i) vertices.pop_back();
    set_primitive_type(GL::LINES);
}

}  // namespace prism::geometry
