#include "prism/geometry/QuadGeometry.h"

#include <utility>
#include <vector>

#include "kiln/gl/GL_FFI.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/PlaneGeometry.h"

namespace prism::geometry {

using GL = kiln::modules::opengl::native::GL_FFI;

using base::Dynamic;

namespace {

double num(const Dynamic& record, const char* key) {
    const Dynamic v = record.get(key);
    return v.is_number() ? v.as_float() : 0;
}

// Left, right, top and bottom of a texture rectangle after the flips.
struct Edges {
    double left, right, top, bottom;
};

template <class Rect>
Edges edges(const Rect& uv, bool flipx, bool flipy) {
    Edges e{uv.x, uv.x + uv.w, uv.y, uv.y + uv.h};
    if (flipx) std::swap(e.left, e.right);
    if (flipy) std::swap(e.top, e.bottom);
    return e;
}

Rectangle to_space(const Rectangle& px, const Texture& t) {
    const double w = t.width_actual, h = t.height_actual;
    return Rectangle(px.x / w, px.y / h, px.w / w, px.h / h);
}

// Writes (u, v) of the corners, given per vertex as left/right and top/bottom picks.
void write_uvs(std::vector<std::shared_ptr<Vertex>>& verts, const Edges& e, const bool (&right)[6],
               const bool (&bottom)[6]) {
    if (verts.size() < 6) return;
    for (int i = 0; i < 6; ++i) verts[i]->uv->uv0->set_uv(right[i] ? e.right : e.left, bottom[i] ? e.bottom : e.top);
}

constexpr const bool (&kQuadRight)[6] = QuadCorners::at_right;
constexpr const bool (&kQuadBottom)[6] = QuadCorners::at_bottom;
constexpr bool kPlaneRight[6] = {true, false, false, true, true, false};
constexpr bool kPlaneBottom[6] = {true, false, true, true, false, false};

void apply_after_build(Geometry& g, const Dynamic& options) {
    if (options.get("visible").is_bool()) g.set_visible(options.get("visible").as_bool());
    if (options.get("immediate").is_bool()) g.immediate = options.get("immediate").as_bool();
}

}  // namespace

Rectangle rect_option(const Dynamic& options) {
    const Dynamic rect = options.get("rect");
    if (auto r = rect.as<Rectangle>()) return Rectangle(r->x, r->y, r->w, r->h);
    const Dynamic& from = rect.is_map() ? rect : options;
    return Rectangle(num(from, "x"), num(from, "y"), num(from, "w"), num(from, "h"));
}

const base::Reflection& QuadGeometry::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("QuadGeometry", &Geometry::static_reflection());
        r.field("is_set", &QuadGeometry::is_set)
            .field("flipx", &QuadGeometry::flipx)
            .field("flipy", &QuadGeometry::flipy);
        return r;
    }();
    return r;
}

void QuadGeometry::construct(const Dynamic& options) {
    const bool given = options.is_map();
    QuadSettings s{Settings::of(options), {}, {}, given ? rect_option(options) : Rectangle(), {}, {}};
    if (given) {
        if (options.get("flipx").is_bool()) s.flipx = options.get("flipx").as_bool();
        if (options.get("flipy").is_bool()) s.flipy = options.get("flipy").as_bool();
        if (options.get("visible").is_bool()) s.visible = options.get("visible").as_bool();
        if (options.get("immediate").is_bool()) s.immediate = options.get("immediate").as_bool();
    }
    construct(s);
}

std::shared_ptr<QuadGeometry> QuadGeometry::make(const QuadSettings& settings) {
    auto g = std::make_shared<QuadGeometry>();
    g->construct(settings);
    return g;
}

void QuadGeometry::construct(const QuadSettings& s) {
    is_set = flipx = flipy = false;
    Geometry::construct(s.geometry);
    if (!s.geometry.given) return;
    if (s.flipx) set_flipx(*s.flipx);
    if (s.flipy) set_flipy(*s.flipy);
    _uv_cache.set(0, 0, 1, 1);
    set(s.rect);
    if (s.visible) set_visible(*s.visible);
    if (s.immediate) immediate = *s.immediate;
}

void QuadGeometry::set(const Rectangle& quad) {
    // Six new vertices, made when first reached: until then the corners'
    // numbers stand for them (holders of the old ones keep those).
    corners_.w = quad.w;
    corners_.h = quad.h;
    vertices.stand_for(corners_);
    check_vertex_count();
    set_primitive_type(GL::TRIANGLES);
    immediate = false;
    // A transform not made yet is at (0, 0) already: a quad at the origin
    // (a sprite's, placed by its entity) does not make it.
    if (transform.made() || quad.x != 0 || quad.y != 0)
        if (transform) transform->set_pos(std::make_shared<Vector>(quad.x, quad.y));
    is_set = true;
    uv_space(Rectangle(0, 0, 1, 1));
}

void QuadGeometry::uv_space(const Rectangle& uv) {
    _uv_cache.set(uv.x, uv.y, uv.w, uv.h);
    const Edges e = edges(_uv_cache, flipx, flipy);
    if (vertices.made()) {
        write_uvs(vertices, e, kQuadRight, kQuadBottom);
    } else {
        corners_.left = e.left, corners_.right = e.right;
        corners_.top = e.top, corners_.bottom = e.bottom;
    }
    set_dirty(true);
}

void QuadGeometry::uv(const Rectangle& pixels) {
    if (auto t = get_texture()) uv_space(to_space(pixels, *t));
}

void QuadGeometry::resize(const Vector& size) {
    if (vertices.size() < 6) return;
    if (!vertices.made()) {
        corners_.w = size.x;
        corners_.h = size.y;
        return;
    }
    const double w = size.x, h = size.y;
    const double px[6] = {0, w, w, 0, 0, w};
    const double py[6] = {0, 0, h, h, 0, h};
    for (int i = 0; i < 6; ++i) vertices[i]->pos->set_xy(px[i], py[i]);
}

bool QuadGeometry::set_flipx(bool flip) {
    flipx = flip;
    if (is_set) uv_space(_uv_cache.rectangle());
    return flip;
}

bool QuadGeometry::set_flipy(bool flip) {
    flipy = flip;
    if (is_set) uv_space(_uv_cache.rectangle());
    return flip;
}

// ---------------------------------------------------------------------------

const base::Reflection& PlaneGeometry::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("PlaneGeometry", &Geometry::static_reflection());
        r.field("is_set", &PlaneGeometry::is_set);
        return r;
    }();
    return r;
}

void PlaneGeometry::construct(const Dynamic& options) {
    is_set = flipx = flipy = false;
    Geometry::construct(options);
    if (!options.is_map()) return;
    if (options.get("flipx").is_bool()) set_flipx(options.get("flipx").as_bool());
    if (options.get("flipy").is_bool()) set_flipy(options.get("flipy").as_bool());
    _uv_cache.set(0, 0, 1, 1);
    set(Rectangle(num(options, "x"), num(options, "z"), num(options, "w"), num(options, "h")), num(options, "y"));
    apply_after_build(*this, options);
}

void PlaneGeometry::set(const Rectangle& quad, double y) {
    vertices.clear();
    const double w = quad.w, h = quad.h;
    // The quad's corners, added last first: each triangle winds the other way.
    const double px[6] = {0, w, w, 0, 0, w};
    const double pz[6] = {0, 0, h, h, 0, h};
    for (int i = 5; i >= 0; --i) add(std::make_shared<Vertex>(std::make_shared<Vector>(px[i], 0, pz[i]), color));
    set_primitive_type(GL::TRIANGLES);
    immediate = false;
    if (transform) transform->set_pos(std::make_shared<Vector>(quad.x, y, quad.y));
    is_set = true;
    uv_space(Rectangle(0, 0, 1, 1));
}

void PlaneGeometry::uv_space(const Rectangle& uv) {
    _uv_cache.set(uv.x, uv.y, uv.w, uv.h);
    write_uvs(vertices, edges(_uv_cache, flipx, flipy), kPlaneRight, kPlaneBottom);
    set_dirty(true);
}

void PlaneGeometry::uv(const Rectangle& pixels) {
    if (auto t = get_texture()) uv_space(to_space(pixels, *t));
}

bool PlaneGeometry::set_flipx(bool flip) {
    flipx = flip;
    if (is_set) uv_space(Rectangle(_uv_cache));
    return flip;
}

bool PlaneGeometry::set_flipy(bool flip) {
    flipy = flip;
    if (is_set) uv_space(Rectangle(_uv_cache));
    return flip;
}

}  // namespace prism::geometry
