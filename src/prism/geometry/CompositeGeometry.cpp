/*
 * Keeps a list of child geometries and passes changes on to them, so that they can be moved,
 * coloured and dropped as one. Children follow the composite's transform through a parent link,
 * set when they enter and cleared when they are removed. The setters below hand the value to the
 * children first and then store it here. `construct` makes the list and must run before children
 * are added. A child that joins later gets the transform link but none of the values set earlier.
 */
#include "prism/geometry/CompositeGeometry.h"

#include <algorithm>

#include "prism/Batcher.h"
#include "prism/Transform.h"

namespace prism::geometry {

using base::Dynamic;

const base::Reflection& CompositeGeometry::static_reflection() {
    static const base::Reflection r("CompositeGeometry", &Geometry::static_reflection());
    return r;
}

void CompositeGeometry::construct(const Dynamic& options) {
    // The base construction runs the colour and clip setters; before the list
    // exists they must reach no child and must keep the base behaviour.
    Geometry::construct(options);
    geometry = std::make_shared<std::vector<GeometryPtr>>();
    constructed_ = true;
}

// Null is ignored, but a geometry already in the list is added again.
void CompositeGeometry::add_geometry(const GeometryPtr& geom) {
    if (!geom) return;
    if (transform) geom->transform.set_parent(transform);
    geometry->push_back(geom);
}

void CompositeGeometry::remove_geometry(const GeometryPtr& geom) {
    auto it = std::find(geometry->begin(), geometry->end(), geom);
    if (it == geometry->end()) return;
    geometry->erase(it);
    // The list may hold null entries, which `replace` does not filter out, so a null can be found
    // and erased here.
    if (geom) geom->transform.set_parent(nullptr);
}

bool CompositeGeometry::has_geometry(const GeometryPtr& geom) const {
    return std::find(geometry->begin(), geometry->end(), geom) != geometry->end();
}

// Detaches the children while the list still names them, then empties the vector in place, which
// any other holder of it sees.
void CompositeGeometry::clear() {
    each([](Geometry& g) { g.transform.set_parent(nullptr); });
    geometry->clear();
}

// Takes over the given vector itself, not a copy, so it must not be the current one, which `clear`
// has just emptied. A null list gives a new empty one.
void CompositeGeometry::replace(List list) {
    clear();
    geometry = list ? std::move(list) : std::make_shared<std::vector<GeometryPtr>>();
    each([this](Geometry& g) {
        if (transform) g.transform.set_parent(transform);
    });
}

void CompositeGeometry::add_to_batcher(Batcher& batcher) {
    // Iterates over a copy, so the list may change during `add` without upsetting the loop, and
    // the children stay alive meanwhile.
    const std::vector<GeometryPtr> children = *geometry;
    for (const GeometryPtr& g : children)
        if (g) batcher.add(g, true);
}

std::string CompositeGeometry::toString() const {
    std::string list = "[";
    for (std::size_t i = 0; i < geometry->size(); ++i) {
        if (i) list += ",";
        const GeometryPtr& g = (*geometry)[i];
        list += g ? g->class_name() + " " + g->id : "null";
    }
    list += "]";
    return "CompositeGeometry " + list + " : " + list;
}

void CompositeGeometry::drop(bool remove) {
    if (dropped) return;
    Geometry::drop(remove);
    each([remove](Geometry& g) { g.drop(remove); });
    // A fresh list rather than a null pointer keeps later calls such as `has_geometry` working;
    // another holder of the old vector keeps its entries.
    geometry = std::make_shared<std::vector<GeometryPtr>>();
}

// Moves the children one by one; the composite's own transform is not changed.
void CompositeGeometry::translate(const Vector& offset) {
    each([&](Geometry& g) { g.translate(offset); });
}

bool CompositeGeometry::set_locked(bool v) {
    each([v](Geometry& g) { g.set_locked(v); });
    return locked = v;
}

bool CompositeGeometry::set_dirty(bool v) {
    each([v](Geometry& g) { g.set_dirty(v); });
    return dirty = v;
}

int CompositeGeometry::set_primitive_type(int v) {
    each([v](Geometry& g) { g.set_primitive_type(v); });
    return primitive_type = v;
}

std::shared_ptr<Texture> CompositeGeometry::set_texture(std::shared_ptr<Texture> v) {
    each([&](Geometry& g) { g.set_texture(v); });
    // The move comes last, since the children must receive the pointer before `v` gives it up.
    return texture = std::move(v);
}

bool CompositeGeometry::set_visible(bool v) {
    each([v](Geometry& g) { g.set_visible(v); });
    return visible = v;
}

std::shared_ptr<Color> CompositeGeometry::set_color(std::shared_ptr<Color> c) {
    each([&](Geometry& g) { g.set_color(c); });
    return color = std::move(c);
}

std::shared_ptr<Shader> CompositeGeometry::set_shader(std::shared_ptr<Shader> v) {
    each([&](Geometry& g) { g.set_shader(v); });
    return shader = std::move(v);
}

double CompositeGeometry::set_depth(double v) {
    each([v](Geometry& g) { g.set_depth(v); });
    return depth = v;
}

int CompositeGeometry::set_group(int v) {
    each([v](Geometry& g) { g.set_group(v); });
    return group = v;
}

std::shared_ptr<Rectangle> CompositeGeometry::set_clip_rect(std::shared_ptr<Rectangle> r) {
    // During base construction the base setter does the work; afterwards the rectangle goes to the
    // children and is stored here without it.
    if (!constructed_) return Geometry::set_clip_rect(std::move(r));
    each([&](Geometry& g) { g.set_clip_rect(r); });
    return clip_rect = std::move(r);
}

}  // namespace prism::geometry
