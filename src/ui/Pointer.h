#pragma once
// What every hit-tested control of the toolkit shares: the four callbacks,
// the flag that says whether the pointer was over the control at the last
// mouse move, and the subscription to the scene's mouse events.
//
// The control decides what "over" means (a rectangle, a polygon); this part
// turns the answers into enter and exit, and presses and releases into down
// and up while the pointer is over the control. Every mouse button counts.

#include <functional>

#include "zoro/Entity.h"

namespace ui {

template <class Control>
class Pointer {
public:
    // Called with the control; an empty callback means nothing happens.
    using Callback = std::function<void(Control&)>;

    Callback onEnter;
    Callback onExit;
    Callback onDown;
    Callback onUp;
    bool inside = false;

    // After a mouse move; `over` is the control's hit test of the new
    // position. The flag changes before the callback runs, so the callback
    // sees the new state.
    void moved(Control& control, bool over) {
        if (over && !inside) {
            inside = true;
            call(onEnter, control);
        } else if (!over && inside) {
            inside = false;
            call(onExit, control);
        }
    }
    // A press or release tests no position: it goes by the last move.
    void pressed(Control& control) const {
        if (inside) call(onDown, control);
    }
    void released(Control& control) const {
        if (inside) call(onUp, control);
    }

private:
    // A copy runs: the callback may replace or clear itself.
    static void call(const Callback& f, Control& control) {
        if (!f) return;
        const Callback copy = f;
        copy(control);
    }
};

// Subscribes the entity's own mouse hooks to its scene's mousedown, mousemove
// and mouseup; a second subscription of the same entity adds nothing.
inline void listen_mouse(zoro::Entity& entity) {
    entity._listen(zoro::EngineEvent::mousedown, {}, true);
    entity._listen(zoro::EngineEvent::mousemove, {}, true);
    entity._listen(zoro::EngineEvent::mouseup, {}, true);
}

inline void unlisten_mouse(zoro::Entity& entity) {
    entity._unlisten(zoro::EngineEvent::mousedown, {}, true);
    entity._unlisten(zoro::EngineEvent::mousemove, {}, true);
    entity._unlisten(zoro::EngineEvent::mouseup, {}, true);
}

}  // namespace ui
