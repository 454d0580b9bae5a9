#include "prism/geometry/LineGeometry.h"

#include "kiln/gl/GL_FFI.h"
#include "prism/Color.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/QuadGeometry.h"
#include "prism/geometry/RectangleGeometry.h"

namespace prism::geometry {

using GL = kiln::modules::opengl::native::GL_FFI;

using base::Dynamic;

const base::Reflection& LineGeometry::static_reflection() {
    static const base::Reflection r("LineGeometry", &Geometry::static_reflection());
    return r;
}

void LineGeometry::construct(const Dynamic& options) {
    Geometry::construct(options);
    if (!options.is_map()) return;
    Dynamic o = options;
    if (!o.get("color").as<Color>()) o.set("color", Dynamic(std::make_shared<Color>()));
    if (!o.get("color0").as<Color>()) o.set("color0", o.get("color"));
    if (!o.get("color1").as<Color>()) o.set("color1", o.get("color"));
    auto a = o.get("p0").as<Vector>();
    auto b = o.get("p1").as<Vector>();
    set_p0(a ? a : std::make_shared<Vector>());
    set_p1(b ? b : std::make_shared<Vector>());
    set(o);
}

void LineGeometry::set(const Dynamic& options) {
    vertices.clear();
    // A missing end point stands where the field's point is.
    auto a = options.get("p0").as<Vector>();
    auto b = options.get("p1").as<Vector>();
    if (!a) a = p0 ? p0 : std::make_shared<Vector>();
    if (!b) b = p1 ? p1 : std::make_shared<Vector>();
    auto v0 = std::make_shared<Vertex>(std::make_shared<Vector>(a->x, a->y, a->z), options.get("color0").as<Color>());
    auto v1 = std::make_shared<Vertex>(std::make_shared<Vector>(b->x, b->y, b->z), options.get("color1").as<Color>());
    v1->uv->uv0->set_uv(1, 0);
    add(v0);
    add(v1);
    set_primitive_type(GL::LINES);
    immediate = options.get_bool("immediate", false);
}

std::shared_ptr<Vector> LineGeometry::set_p0(std::shared_ptr<Vector> p) {
    if (p && !vertices.empty()) {
        vertices[0]->pos->set_x(p->x);
        vertices[0]->pos->set_y(p->y);
        vertices[0]->pos->set_z(p->z);
    }
    return p0 = std::move(p);
}

std::shared_ptr<Vector> LineGeometry::set_p1(std::shared_ptr<Vector> p) {
    if (p && vertices.size() > 1) {
        vertices[1]->pos->set_x(p->x);
        vertices[1]->pos->set_y(p->y);
        vertices[1]->pos->set_z(p->z);
    }
    return p1 = std::move(p);
}

// ---------------------------------------------------------------------------

const base::Reflection& RectangleGeometry::static_reflection() {
    static const base::Reflection r("RectangleGeometry", &Geometry::static_reflection());
    return r;
}

void RectangleGeometry::construct(const Dynamic& options) {
    Geometry::construct(options);
    if (options.is_map()) set(options);
}

void RectangleGeometry::set(const Dynamic& options) {
    vertices.clear();
    const Rectangle r = rect_option(options);
    const double w = r.w, h = r.h;
    const double px[8] = {0, w, w, w, w, 0, 0, 0};
    const double py[8] = {0, 0, 0, h, h, h, h, 0};
    const double us[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    const double vs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    for (int i = 0; i < 8; ++i) {
        auto v = std::make_shared<Vertex>(std::make_shared<Vector>(px[i], py[i]));
        v->uv->uv0->set_uv(us[i], vs[i]);
        add(v);
    }
    set_primitive_type(GL::LINES);
    immediate = options.get_bool("immediate", false);
    set_visible(options.get_bool("visible", true));
    auto c = options.get("color").as<Color>();
    set_color(c ? c : std::make_shared<Color>());
    if (transform) transform->set_pos(std::make_shared<Vector>(r.x, r.y));
}

}  // namespace prism::geometry
