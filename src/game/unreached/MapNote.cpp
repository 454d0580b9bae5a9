/*
 * Writes a number of sold units on the sprite it is added to, and shows or hides that text on the
 * sprite's "show" and "hide". init creates the text, hides it and binds the mouse events; removal
 * and destruction both unbind them. mouseHandler serves both sides, since the binding is found
 * again by its key.
 */
#include "game/unreached/MapNote.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/components/DeskEvents.h"
#include "game/components/distribution/AtlasPieces.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "zoro/EngineEvents.h"
#include "zoro/Text.h"
#include "zoro/Visual.h"

namespace game::components {

namespace {

// Binding and unbinding both walk this list, so an event added here is released as well.
constexpr int kMouseEvents[] = {zoro::EngineEvent::mousedown, zoro::EngineEvent::mousemove, zoro::EngineEvent::mouseup};

}  // namespace

MapNote::MapNote(int soldUnits, double trend) : m_soldUnits(soldUnits), m_trend(trend) {}

zoro::EventHandler MapNote::mouseHandler(int event) {
    // Keyed by the note and the event, so that unlistening finds the binding.
    const std::weak_ptr<MapNote> weak = std::static_pointer_cast<MapNote>(weak_from_this().lock());
    // The handler holds the note weakly, so a binding left on the host neither keeps the note
    // alive nor calls into a dead one. Data that is not a mouse event is ignored.
    return zoro::EventHandler::keyed(this, static_cast<std::uint64_t>(event), [weak, event](const base::Dynamic& d) {
        const auto me = weak.lock();
        const auto e = d.as<zoro::EngineMouseEvent>();
        if (!me || !e) return;
        // Whatever is neither a press nor a release goes to onmousemove, so a further event in
        // kMouseEvents needs its own branch here.
        if (event == zoro::EngineEvent::mousedown)
            me->onmousedown(*e);
        else if (event == zoro::EngineEvent::mouseup)
            me->onmouseup(*e);
        else
            me->onmousemove(*e);
    });
}

void MapNote::init() {
    const auto host = std::dynamic_pointer_cast<zoro::Visual>(get_entity());
    // The text takes its depth and parent from the host, so an entity that is not a Visual cannot
    // carry a note.
    if (!host) throw std::runtime_error("MapNote: the note must be added to a sprite");
    listenOn(host, "show", *this, &MapNote::show);
    listenOn(host, "hide", *this, &MapNote::hide);

    m_salesText = zoro::Entity::create<zoro::Text>(base::Dynamic::map({
        {"name", name + "_sales_text"},
        {"color", std::make_shared<prism::Color>(0, 0, 0, 1)},
        {"text", std::to_string(m_soldUnits)},
        {"align", 1},
        {"align_vertical", 4},
        {"point_size", 16},
        {"depth", host->get_depth() + 1},
        {"font", distribution::requireFont("handwritten_2")},
        {"bounds", std::make_shared<prism::Rectangle>(5, 35, 51, 16)},
    }));
    m_salesText->get_transform()->set_parent(host->get_transform());
    // Must follow the creation of the text, because hide does nothing while m_salesText is null.
    hide();
    for (const int event : kMouseEvents) host->_listen(event, mouseHandler(event));
}

void MapNote::unlistenMouse() {
    const auto host = get_entity();
    // Reached from onremoved and from ondestroy, so the entity may already be gone by the time of
    // a call.
    if (!host) return;
    for (const int event : kMouseEvents) host->_unlisten(event, mouseHandler(event));
}

void MapNote::onremoved() {
    zoro::Component::onremoved();
    unlistenMouse();
}

void MapNote::ondestroy() {
    zoro::Component::ondestroy();
    unlistenMouse();
}

void MapNote::onmousedown(const zoro::EngineMouseEvent&) {}
void MapNote::onmouseup(const zoro::EngineMouseEvent&) {}
void MapNote::onmousemove(const zoro::EngineMouseEvent&) {}

void MapNote::show(const base::Dynamic&) {
    // Before init there is no text yet, and the event is ignored. The host sprite's own visibility
    // is not changed here.
    if (!m_salesText) return;
    m_salesText->set_visible(true);
    m_salesText->set_active(true);
}

void MapNote::hide(const base::Dynamic&) {
    if (!m_salesText) return;
    m_salesText->set_visible(false);
    m_salesText->set_active(false);
}

}  // namespace game::components
