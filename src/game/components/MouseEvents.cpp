/*
 * Registers an entity with the mouse router and answers its questions about hit shape and draw
 * order. Both answers come from the component's own geometry if it has one, otherwise from the
 * sprite found in init, so without a geometry nothing is hit before init has run. Events on the
 * entity switch a flag that tells whether input is allowed.
 */
#include "game/components/MouseEvents.h"

#include "game/MouseEventHandler.h"
#include "game/components/DeskEvents.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/GeometryHit.h"
#include "zoro/Sprite.h"

namespace game::components {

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
    listenOn(get_entity(), "inactivate", *this, &MouseEvents::inactivate);
    listenOn(get_entity(), "activate", *this, &MouseEvents::activate);
    // The listeners above are set on every add, but the router gets the component only once.
    if (m_added) return;
    MouseEventHandler::Add(std::static_pointer_cast<MouseEvents>(shared_from_this()));
    m_added = true;
}

void MouseEvents::init() { m_sprite = std::dynamic_pointer_cast<zoro::Sprite>(get_entity()); }

void MouseEvents::ondestroy() {
    zoro::Component::ondestroy();
    MouseEventHandler::Remove(this);
    // The geometry may already have been dropped elsewhere, so the flag is checked to avoid a
    // second drop.
    if (m_geom && !m_geom->dropped) m_geom->drop();
}

void MouseEvents::inactivate(const base::Dynamic& /*payload*/) {
    if (inactivable) m_allowInput = false;
}

void MouseEvents::activate(const base::Dynamic& /*payload*/) {
    // With `inactivable` false this is ignored too, so input that was switched off earlier stays
    // off.
    if (inactivable) m_allowInput = true;
}

bool MouseEvents::pointInside(const prism::Vector& pos) const {
    if (m_geom) return zoro::point_in_geometry(pos, *m_geom);
    const auto sprite = m_sprite.lock();
    const auto shape = sprite ? sprite->get_geometry() : nullptr;
    // No sprite, or a sprite without geometry, counts as a miss.
    return shape && zoro::point_in_geometry(pos, *shape);
}

double MouseEvents::depth() const {
    if (m_geom) return m_geom->get_depth();
    const auto sprite = m_sprite.lock();
    return sprite ? sprite->get_depth() : 0;
}

}  // namespace game::components
