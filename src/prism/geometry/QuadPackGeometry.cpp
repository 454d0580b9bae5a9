#include "prism/geometry/QuadPackGeometry.h"

#include <utility>
#include <vector>

#include "kiln/gl/GL_FFI.h"
#include "prism/Color.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro_support/Shared.h"
#include "zoro_support/utils/Utils.h"

namespace prism::geometry {

using GL = kiln::modules::opengl::native::GL_FFI;

using base::Dynamic;

namespace {

int fresh_id() {
    if (zoro::Shared::utils) return zoro::Shared::utils->uniquehash();
    static const zoro::utils::Utils fallback;
    return fallback.uniquehash();
}

double quad_field(const Dynamic& record, const char* key) {
    const Dynamic v = record.get(key);
    return v.is_number() ? v.as_float() : 0;
}

void corners(const Rectangle& r, double (&px)[6], double (&py)[6]) {
    const double xs[6] = {r.x, r.x + r.w, r.x + r.w, r.x, r.x, r.x + r.w};
    const double ys[6] = {r.y, r.y, r.y + r.h, r.y + r.h, r.y, r.y + r.h};
    for (int i = 0; i < 6; ++i) px[i] = xs[i], py[i] = ys[i];
}

}  // namespace

const base::Reflection& QuadPackGeometry::static_reflection() {
    static const base::Reflection r("QuadPackGeometry", &Geometry::static_reflection());
    return r;
}

void QuadPackGeometry::construct(const Dynamic& options) {
    Geometry::construct(options);
    set_primitive_type(GL::TRIANGLES);
    quads.clear();
}

PackedQuad* QuadPackGeometry::quad(int id) {
    const auto it = quads.find(id);
    return it == quads.end() ? nullptr : &it->second;
}

int QuadPackGeometry::quad_add(Dynamic options) {
    if (!options.is_map()) options = Dynamic::map();
    if (!options.get("visible").is_bool()) options.set("visible", true);
    if (!options.get("flipx").is_bool()) options.set("flipx", false);
    if (!options.get("flipy").is_bool()) options.set("flipy", false);
    int id = fresh_id();
    // A live id must not be overwritten: step to the next free one.
    while (quads.count(id)) ++id;

    PackedQuad q;
    q.uid = id;
    q.flipx = options.get("flipx").as_bool();
    q.flipy = options.get("flipy").as_bool();
    q.visible = options.get("visible").as_bool();
    const auto color = options.get("color").as<Color>();
    double px[6], py[6];
    corners(Rectangle(quad_field(options, "x"), quad_field(options, "y"), quad_field(options, "w"),
                      quad_field(options, "h")),
            px, py);
    for (int i = 0; i < 6; ++i) q.verts[i] = std::make_shared<Vertex>(std::make_shared<Vector>(px[i], py[i]), color);
    if (q.visible)
        for (const auto& v : q.verts) add(v);
    quads.emplace(id, std::move(q));
    if (auto uv = options.get("uv").as<Rectangle>()) quad_uv(id, *uv);
    set_dirty(true);
    return id;
}

void QuadPackGeometry::quad_remove(int id) {
    const auto it = quads.find(id);
    if (it == quads.end()) return;
    for (const auto& v : it->second.verts) remove(v);
    quads.erase(it);
    set_dirty(true);
}

void QuadPackGeometry::quad_visible(int id, bool visible) {
    PackedQuad* q = quad(id);
    if (!q) return;
    if (visible && !q->visible) {
        q->visible = true;
        for (const auto& v : q->verts) add(v);
    } else if (!visible && q->visible) {
        q->visible = false;
        for (const auto& v : q->verts) remove(v);
    }
    set_dirty(true);
}

void QuadPackGeometry::quad_resize(int id, const Rectangle& rect) {
    PackedQuad* q = quad(id);
    if (!q) return;
    double px[6], py[6];
    corners(rect, px, py);
    for (int i = 0; i < 6; ++i) q->verts[i]->pos = std::make_shared<Vector>(px[i], py[i]);
    set_dirty(true);
}

void QuadPackGeometry::quad_pos(int id, const Vector& pos) {
    PackedQuad* q = quad(id);
    if (!q) return;
    const double dx = pos.x - q->verts[0]->pos->x;
    const double dy = pos.y - q->verts[0]->pos->y;
    for (const auto& v : q->verts) {
        v->pos->set_x(v->pos->x + dx);
        v->pos->set_y(v->pos->y + dy);
    }
    set_dirty(true);
}

void QuadPackGeometry::quad_color(int id, const std::shared_ptr<Color>& c) {
    if (PackedQuad* q = quad(id))
        for (const auto& v : q->verts) v->color = c;
}

void QuadPackGeometry::quad_alpha(int id, double alpha) {
    if (PackedQuad* q = quad(id))
        for (const auto& v : q->verts)
            if (v->color) v->color->a = alpha;
}

void QuadPackGeometry::quad_uv_space(int id, const Rectangle& uv) {
    PackedQuad* q = quad(id);
    if (!q) return;
    q->_uv_cache.set(uv.x, uv.y, uv.w, uv.h);
    double left = uv.x, right = uv.x + uv.w, top = uv.y, bottom = uv.y + uv.h;
    if (q->flipx) std::swap(left, right);
    if (q->flipy) std::swap(top, bottom);
    const double us[6] = {left, right, right, left, left, right};
    const double vs[6] = {top, top, bottom, bottom, top, bottom};
    for (int i = 0; i < 6; ++i) q->verts[i]->uv->uv0->set_uv(us[i], vs[i]);
    set_dirty(true);
}

void QuadPackGeometry::quad_uv(int id, const Rectangle& px) {
    auto t = get_texture();
    if (!t) return;
    const double w = t->width_actual, h = t->height_actual;
    quad_uv_space(id, Rectangle(px.x / w, px.y / h, px.w / w, px.h / h));
}

void QuadPackGeometry::quad_flipx(int id, bool flip) {
    PackedQuad* q = quad(id);
    if (!q) return;
    q->flipx = flip;
    quad_uv_space(id, Rectangle(q->_uv_cache));
}

void QuadPackGeometry::quad_flipy(int id, bool flip) {
    PackedQuad* q = quad(id);
    if (!q) return;
    q->flipy = flip;
    quad_uv_space(id, Rectangle(q->_uv_cache));
}

void QuadPackGeometry::clear() {
    std::vector<int> ids;
    ids.reserve(quads.size());
    for (const auto& entry : quads) ids.push_back(entry.first);
    for (int id : ids) quad_remove(id);
}

}  // namespace prism::geometry
