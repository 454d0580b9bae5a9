#pragma once
// What the toolkit's controls share.
//
// `Callbacks<Control>`: the four callbacks onEnter, onExit, onDown and onUp,
// each a function of the control itself (an empty one means nothing
// happens), as properties.
//
// `PointerControl<Control>`: the callbacks driven by the control's own hit
// test. It keeps whether the pointer was over the control at the last mouse
// move and turns the answers into enter and exit, and presses and releases
// into down and up while the pointer is over the control. Every mouse button
// counts; a press tests no position, it goes by the last move.
//
// `listen_mouse` / `unlisten_mouse`: the subscription of an entity's own
// mouse hooks to its scene's mousedown, mousemove and mouseup.

#include <functional>
#include <utility>

#include "zoro/Entity.h"

namespace ui {

template <class Control>
class Callbacks {
public:
    using Callback = std::function<void(Control&)>;

    virtual ~Callbacks() = default;

    const Callback& get_onEnter() const { return onEnter_; }
    const Callback& set_onEnter(Callback f) { return onEnter_ = std::move(f); }
    const Callback& get_onExit() const { return onExit_; }
    const Callback& set_onExit(Callback f) { return onExit_ = std::move(f); }
    const Callback& get_onDown() const { return onDown_; }
    const Callback& set_onDown(Callback f) { return onDown_ = std::move(f); }
    const Callback& get_onUp() const { return onUp_; }
    const Callback& set_onUp(Callback f) { return onUp_ = std::move(f); }

protected:
    // Runs a copy with the control: the callback may replace or clear itself.
    void run(const Callback& f) {
        if (!f) return;
        const Callback copy = f;
        copy(static_cast<Control&>(*this));
    }

private:
    Callback onEnter_;
    Callback onExit_;
    Callback onDown_;
    Callback onUp_;
};

template <class Control>
class PointerControl : public Callbacks<Control> {
public:
    // Whether the pointer was over the control at the last mouse move received.
    bool get_inside() const { return inside_; }

protected:
    // After a mouse move; `over` is the control's hit test of the new
    // position. The flag changes before the callback runs, so the callback
    // sees the new state.
    void moved(bool over) {
        if (over && !inside_) {
            inside_ = true;
            this->run(this->get_onEnter());
        } else if (!over && inside_) {
            inside_ = false;
            this->run(this->get_onExit());
        }
    }
    void pressed() {
        if (inside_) this->run(this->get_onDown());
    }
    void released() {
        if (inside_) this->run(this->get_onUp());
    }

private:
    bool inside_ = false;
};

// A second subscription of the same entity adds nothing: each hook still
// runs once per event.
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
