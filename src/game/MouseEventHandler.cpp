#include "game/MouseEventHandler.h"

#include <algorithm>
#include <cmath>

#include "game/components/DeskEvents.h"
#include "game/components/MouseEvents.h"
#include "game/components/ReturnToOriginDrop.h"
#include "zoro/EngineEvents.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Screen.h"
#include "zoro/Zoro.h"

namespace game {

namespace {

std::unique_ptr<MouseEventHandler>& instance() {
    static std::unique_ptr<MouseEventHandler> m_instance;
    return m_instance;
}

// The engine's own record when it is shared (listeners then see the very
// object the core relayed), else a copy of it.
base::Dynamic payloadOf(const zoro::EngineMouseEvent& e) {
    if (auto shared = std::dynamic_pointer_cast<zoro::EngineMouseEvent>(
            std::const_pointer_cast<base::Object>(e.weak_from_this().lock())))
        return base::Dynamic(shared);
    return base::Dynamic(std::make_shared<zoro::EngineMouseEvent>(e));
}

}  // namespace

const base::Reflection& DragDropPackage::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("DragDropPackage", &base::Object::static_reflection());
        r.field("from", &DragDropPackage::from).field("to", &DragDropPackage::to);
        return r;
    }();
    return r;
}

std::shared_ptr<DragDropPackage> DragDropPackage::of(const base::Dynamic& payload) {
    return payload.as<DragDropPackage>();
}

// ---- statics ----

MouseEventHandler& MouseEventHandler::Instance() {
    auto& m_instance = instance();
    if (!m_instance) m_instance = std::make_unique<MouseEventHandler>();
    return *m_instance;
}

void MouseEventHandler::Reset() { Instance().reset(); }
void MouseEventHandler::OnUpdate(double /*dt*/) { Instance().update(); }
void MouseEventHandler::Add(const std::shared_ptr<components::MouseEvents>& listener) { Instance().add(listener); }
void MouseEventHandler::Remove(const components::MouseEvents* listener) { Instance().remove(listener); }
void MouseEventHandler::OnMouseDown(const zoro::EngineMouseEvent& e) { Instance().onMouseDown(e); }
void MouseEventHandler::OnMouseUp(const zoro::EngineMouseEvent& e) { Instance().onMouseUp(e); }
void MouseEventHandler::OnMouseMove(const zoro::EngineMouseEvent& e) { Instance().onMouseMove(e); }

void MouseEventHandler::DropFromTo(const std::shared_ptr<zoro::Entity>& from, const std::shared_ptr<zoro::Entity>& to) {
    const auto package = std::make_shared<DragDropPackage>(from, to);
    components::fireOn(from, "mouse.on_press", base::Dynamic::null());
    components::fireOn(from, "mouse.on_drag", base::Dynamic(std::make_shared<prism::Vector>(0, 0)));
    components::fireOn(to, "mouse.on_drop", base::Dynamic(package));
    components::fireOn(from, "mouse.on_release", base::Dynamic::null());
}

// ---- the instance ----

MouseEventHandler::MouseEventHandler() : m_dragDropPackage(std::make_shared<DragDropPackage>()) {}

std::shared_ptr<zoro::Entity> MouseEventHandler::entityOf(const std::shared_ptr<components::MouseEvents>& listener) {
    return listener ? listener->get_entity() : nullptr;
}

void MouseEventHandler::reset() {
    m_listeners = {};
    m_hovered.reset();
    m_isDragging = false;
    m_isPressed = false;
    m_startPos.set(0, 0, 0, 0);
    m_dragDropPackage = std::make_shared<DragDropPackage>();
}

void MouseEventHandler::add(const std::shared_ptr<components::MouseEvents>& listener) {
    if (!listener) return;
    // Entries whose component went away without unregistering are dead weight.
    std::erase_if(m_listeners, [](const auto& w) { return w.expired(); });
    m_listeners.push_back(listener);
}

void MouseEventHandler::remove(const components::MouseEvents* listener) {
    const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                 [listener](const auto& w) { return w.lock().get() == listener; });
    if (it != m_listeners.end()) m_listeners.erase(it);
}

std::shared_ptr<components::MouseEvents> MouseEventHandler::getDeepestObject(const prism::Vector& pos) const {
    std::shared_ptr<components::MouseEvents> candidate;
    double candidateDepth = 0;
    for (const auto& weak : m_listeners) {
        const auto listener = weak.lock();
        if (!listener || !listener->get_allowInput()) continue;
        const auto entity = listener->get_entity();
        if (!entity || !entity->get_active()) continue;
        if (m_isDragging && !listener->takesDrops) continue;
        // Runs every frame over every listener: the depth, which is cheap,
        // first, and the shape only of one that would be the deeper.
        const double depth = listener->depth();
        if (candidate && depth <= candidateDepth) continue;
        if (!listener->pointInside(pos)) continue;
        candidate = listener;
        candidateDepth = depth;
    }
    return candidate;
}

void MouseEventHandler::update() {
    const auto screen = zoro::Zoro::screen();
    if (!screen || !screen->cursor || !screen->cursor->get_pos()) return;
    const prism::Vector cursor(*screen->cursor->get_pos());
    if (m_listeners.empty()) return;

    const auto found = getDeepestObject(cursor);
    const auto previous = m_hovered.lock();
    if (found != previous) {
        if (const auto left = entityOf(previous)) {
            m_dragDropPackage->to = left;
            components::fireOn(left, "mouse.on_exit", base::Dynamic(m_dragDropPackage));
        }
        m_hovered = found;
        if (const auto entered = entityOf(found)) {
            m_dragDropPackage->to = entered;
            components::fireOn(entered, "mouse.on_enter", base::Dynamic(m_dragDropPackage));
        }
    }
    m_hovered = found;

    if (m_isDragging || !m_isPressed) return;
    const auto from = m_dragDropPackage->from;
    if (!from) return;
    const double dx = std::abs(cursor.x - m_startPos.x);
    const double dy = std::abs(cursor.y - m_startPos.y);
    if (std::sqrt(dx * dx + dy * dy) < DRAG_THRESHOLD) return;
    m_isDragging = true;
    components::fireOn(from, "mouse.on_drag", base::Dynamic(from));
}

void MouseEventHandler::onMouseDown(const zoro::EngineMouseEvent& e) {
    if (m_listeners.empty() || e.button != zoro::EngineMouseEvent::LEFT_BUTTON) return;
    const auto hovered = m_hovered.lock();
    if (!hovered || !hovered->get_allowInput()) return;
    const auto entity = entityOf(hovered);
    if (!entity) return;
    components::fireOn(entity, "mouse.on_press", payloadOf(e));
    m_dragDropPackage->from = entity;
    // A copy: the engine's vector keeps following the mouse.
    m_startPos.copy_from(e.pos ? *e.pos : prism::Vector(e.x, e.y));
    m_isPressed = true;
}

void MouseEventHandler::onMouseUp(const zoro::EngineMouseEvent& e) {
    const auto from = m_dragDropPackage->from;
    if (!from || e.button != zoro::EngineMouseEvent::LEFT_BUTTON) return;
    const auto hovered = m_hovered.lock();
    if (!hovered) {
        releaseOverNothing(from, e);
        return;
    }
    m_dragDropPackage->to = entityOf(hovered);
    components::fireOn(from, "mouse.on_release", payloadOf(e));
    // A listener may have reset the router: from here on read its current
    // state, so a reset leaves a clean one behind.
    if (m_isDragging) components::fireOn(m_dragDropPackage->to, "mouse.on_drop", base::Dynamic(m_dragDropPackage));
    m_isDragging = false;
    m_isPressed = false;
    m_dragDropPackage->from = nullptr;
    m_dragDropPackage->to = nullptr;
}

// A release over no target ends the press or the drag as one over a target
// does, and what was dragged goes home as if dropped on the default drop
// target (every kind, the laid-out paper too). Left pending until a release
// over a target, a card dragged past the window's edge and let go there
// would be held by nobody, gone from its folder for the week, with the drag
// cursor still following the pointer.
void MouseEventHandler::releaseOverNothing(const std::shared_ptr<zoro::Entity>& from, const zoro::EngineMouseEvent& e) {
    const bool dragged = m_isDragging;
    m_dragDropPackage->to = nullptr;
    components::fireOn(from, "mouse.on_release", payloadOf(e));
    if (dragged) {
        const auto home = std::make_shared<DragDropPackage>(from, nullptr);
        components::ReturnToOriginDrop::SendHome(home);
    }
    m_isDragging = false;
    m_isPressed = false;
    m_dragDropPackage->from = nullptr;
    m_dragDropPackage->to = nullptr;
}

void MouseEventHandler::onMouseMove(const zoro::EngineMouseEvent& /*e*/) {}

}  // namespace game
