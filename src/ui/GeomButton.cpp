/*
 * Makes a geometry supplied in the options act as a mouse target. Moves are tested against the
 * shape and the result goes to the shared button logic, while presses and releases are forwarded
 * without a hit test here.
 */
#include "ui/GeomButton.h"

#include <stdexcept>
#include <utility>

#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/GeometryHit.h"

namespace ui {

const base::Reflection& GeomButton::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ui.GeomButton", &zoro::Entity::static_reflection());
        r.property("geom", &GeomButton::get_geom);
        return r;
    }();
    return r;
}

GeomButton::GeomButton(base::Dynamic options)
    : zoro::Entity(options), geom_(options.get("geom").as<prism::geometry::Geometry>()) {
    // Every mouse move and the destruction need the geometry.
    if (!geom_) throw std::runtime_error("GeomButton:: Geometry is null");
}

void GeomButton::init() {
    zoro::Entity::init();
    listen_mouse(*this);
}

void GeomButton::ondestroy() {
    zoro::Entity::ondestroy();
    unlisten_mouse(*this);
}

void GeomButton::onmousemove(const zoro::EngineMouseEvent& e) {
    // An event without a position leaves the hover state as it was.
    if (!e.pos) return;
    moved(zoro::point_in_geometry(*e.pos, *geom_));
}

void GeomButton::onmousedown(const zoro::EngineMouseEvent& /*e*/) { pressed(); }

void GeomButton::onmouseup(const zoro::EngineMouseEvent& /*e*/) { released(); }

void GeomButton::destroy(bool from_parent) {
    // A repeated call must stop here, or the geometry would be dropped a second time.
    if (destroyed) return;
    geom_->drop();
    zoro::Entity::destroy(from_parent);
}

}  // namespace ui
