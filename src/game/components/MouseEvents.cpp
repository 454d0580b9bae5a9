#include "game/components/MouseEvents.h"

#include <vector>

#include "game/MouseEventHandler.h"
#include "prism/Matrix.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/utils/GeometryUtils.h"

namespace game::components {

namespace {

// Whether p lies inside the outline of the geometry's vertices carried into
// world space by its transform (even-odd rule).
bool inWorldOutline(const prism::Vector& p, prism::geometry::Geometry& geometry) {
    if (!geometry.transform) return false;
    const auto& world = geometry.transform->get_world();
    if (!world || !world->get_matrix()) return false;
    std::vector<prism::Vector> corners;
    corners.reserve(geometry.vertices.size());
    for (const auto& v : geometry.vertices) {
        if (!v || !v->pos) continue;
        corners.emplace_back(*v->pos);
        corners.back().transform(*world->get_matrix());
    }
    return zoro::utils::GeometryUtils::inside(p.x, p.y, corners);
}

}  // namespace

const base::Reflection& MouseEvents::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("components.MouseEvents", &zoro::Component::static_reflection());
        r.field("inactivable", &MouseEvents::inactivable)
            .property("geometry", &MouseEvents::get_geometry)
            .property("allowInput", &MouseEvents::get_allowInput, &MouseEvents::set_allowInput);
        return r;
    }();
    return r;
}

MouseEvents::MouseEvents(std::shared_ptr<prism::geometry::Geometry> geometry)
    : zoro::Component(base::Dynamic::map({{"name", "MouseEvents"}})), m_geom(std::move(geometry)) {}

void MouseEvents::onadded() {
    const auto entity = get_entity();
    const auto self = std::static_pointer_cast<MouseEvents>(shared_from_this());
    if (entity && entity->events) {
        const std::weak_ptr<MouseEvents> weak = self;
        entity->events->listen("inactivate", [weak](const base::Dynamic& d) {
            if (const auto me = weak.lock()) me->inactivate(d);
        });
        entity->events->listen("activate", [weak](const base::Dynamic& d) {
            if (const auto me = weak.lock()) me->activate(d);
        });
    }
    if (m_added) return;
    MouseEventHandler::Add(self);
    m_added = true;
}

void MouseEvents::init() {}

void MouseEvents::ondestroy() {
    zoro::Component::ondestroy();
    MouseEventHandler::Remove(this);
    if (m_geom && !m_geom->dropped) m_geom->drop();
}

void MouseEvents::inactivate(const base::Dynamic& /*payload*/) {
    if (inactivable) m_allowInput = false;
}

void MouseEvents::activate(const base::Dynamic& /*payload*/) {
    if (inactivable) m_allowInput = true;
}

bool MouseEvents::pointInside(const prism::Vector& pos) const {
    // The entity seen as a sprite serves once sprites answer point tests.
    return m_geom && inWorldOutline(pos, *m_geom);
}

double MouseEvents::depth() const { return m_geom ? m_geom->get_depth() : 0; }

}  // namespace game::components
