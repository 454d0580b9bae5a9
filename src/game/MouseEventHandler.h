#pragma once
// The game's mouse router: once a frame it finds the deepest registered mouse
// target under the cursor and turns the cursor's moves and the left button
// into named events on the entities concerned:
//
//   "mouse.on_exit" / "mouse.on_enter"  the hovered target changed (payload:
//                                       the package, `to` = that entity)
//   "mouse.on_press"                    left press on the hovered target
//                                       (payload: the engine's mouse event)
//   "mouse.on_drag"                     the pressed mouse moved DRAG_THRESHOLD
//                                       window pixels (payload: the entity)
//   "mouse.on_release"                  left release over a target, on the
//                                       pressed entity (payload: the event)
//   "mouse.on_drop"                     right after the release of a drag, on
//                                       the target under the cursor (payload:
//                                       the package)
//
// The router never changes an object itself; the components listening to
// these events decide what a drag or a drop means.
//
// Ownership: the router does not own its targets. Components register when
// added to an entity and unregister when destroyed; the list holds them
// weakly, so a component that went away without unregistering is skipped.
// The package holds its entities while an interaction is pending.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "prism/Vector.h"

namespace zoro {
class Entity;
class EngineMouseEvent;
}  // namespace zoro

namespace game {

namespace components {
class MouseEvents;
}

// The record of the current interaction: `from` is the pressed entity, `to`
// the one the cursor last entered, left or was released over. The router
// keeps one and writes it in place, so listeners holding it see it change.
class DragDropPackage : public base::Object {
    BASE_REFLECTED(DragDropPackage)
public:
    DragDropPackage() = default;
    DragDropPackage(std::shared_ptr<zoro::Entity> from, std::shared_ptr<zoro::Entity> to)
        : from(std::move(from)), to(std::move(to)) {}

    std::shared_ptr<zoro::Entity> from;
    std::shared_ptr<zoro::Entity> to;

    // The package an event carries, or null when the payload is none.
    static std::shared_ptr<DragDropPackage> of(const base::Dynamic& payload);
};

class MouseEventHandler {
public:
    // Window pixels from the press position at which a drag starts.
    static constexpr double DRAG_THRESHOLD = 60;

    // ---- the one instance, made on first use of any of these ----
    static MouseEventHandler& Instance();
    static void Reset();
    static void OnUpdate(double dt);
    static void Add(const std::shared_ptr<components::MouseEvents>& listener);
    static void Remove(const components::MouseEvents* listener);
    static void OnMouseDown(const zoro::EngineMouseEvent& e);
    static void OnMouseUp(const zoro::EngineMouseEvent& e);
    static void OnMouseMove(const zoro::EngineMouseEvent& e);
    // Plays press, drag, drop and release as if `from` had been dragged onto
    // `to`, with a package of its own; the router's state is not touched.
    static void DropFromTo(const std::shared_ptr<zoro::Entity>& from, const std::shared_ptr<zoro::Entity>& to);

    MouseEventHandler();

    // The package itself (not a copy); `from` holds an entity while a press
    // or a drag is pending.
    const std::shared_ptr<DragDropPackage>& dragDropPackage() const { return m_dragDropPackage; }

    // Drops every listener and ends any interaction silently.
    void reset();
    // Appends without looking for a duplicate.
    void add(const std::shared_ptr<components::MouseEvents>& listener);
    // Removes the first entry that is this listener; others are ignored.
    void remove(const components::MouseEvents* listener);
    void onMouseDown(const zoro::EngineMouseEvent& e);
    void onMouseUp(const zoro::EngineMouseEvent& e);
    void update();
    void onMouseMove(const zoro::EngineMouseEvent& e);
    // The deepest listener under pos whose input is on and whose entity is
    // active; among equal depths the one registered first.
    std::shared_ptr<components::MouseEvents> getDeepestObject(const prism::Vector& pos) const;

    // Read-outs of the interaction state.
    std::shared_ptr<components::MouseEvents> hovered() const { return m_hovered.lock(); }
    bool isPressed() const { return m_isPressed; }
    bool isDragging() const { return m_isDragging; }
    std::size_t listenerCount() const { return m_listeners.size(); }
    // In the order registered, the order in which equal depths are decided.
    const std::vector<std::weak_ptr<components::MouseEvents>>& listeners() const { return m_listeners; }

private:
    // The listener's entity, or null when it is gone or detached.
    static std::shared_ptr<zoro::Entity> entityOf(const std::shared_ptr<components::MouseEvents>& listener);
    // The left release with no listener under the cursor: ends the press or
    // the drag and, after a drag, sends the dragged object back to its place.
    void releaseOverNothing(const std::shared_ptr<zoro::Entity>& from, const zoro::EngineMouseEvent& e);

    std::vector<std::weak_ptr<components::MouseEvents>> m_listeners;
    std::weak_ptr<components::MouseEvents> m_hovered;
    bool m_isDragging = false;
    bool m_isPressed = false;
    prism::Vector m_startPos;
    std::shared_ptr<DragDropPackage> m_dragDropPackage;
};

}  // namespace game
