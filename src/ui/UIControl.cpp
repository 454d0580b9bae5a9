/*
 * Connects an entity's mouse hooks to the enter, exit, down and up logic of its pointer base. init
 * subscribes the hooks; each move then tests the rectangle and updates the inside flag, which
 * alone decides whether a later press or release reaches a callback. The callbacks are also
 * exposed by name through reflection, where adapters translate between C++ functions and dynamic
 * callables.
 */
#include "ui/UIControl.h"

#include <memory>
#include <utility>

#include "kiln/common/Debug.h"
#include "prism/Vector.h"

namespace ui {

namespace {

using ControlCallback = UIControl::Callback;
using ControlCallbackGetter = const ControlCallback& (Callbacks<UIControl>::*)() const;
using ControlCallbackSetter = const ControlCallback& (Callbacks<UIControl>::*)(ControlCallback);

// The control itself as a value, or null when nothing shares it.
base::Dynamic control_value(UIControl& control) {
    return base::Dynamic(std::static_pointer_cast<UIControl>(control.weak_from_this().lock()));
}

// A callback by name: read as a callable that runs it with the control (null
// when none is set); written from a callable, which is called with the
// control; anything else clears it.
template <ControlCallbackGetter get>
base::Dynamic control_callback_get(const base::Object& o) {
    const auto& control = static_cast<const UIControl&>(o);
    // The callable holds a copy of the callback as it is now, so replacing the callback later does
    // not affect a callable already read.
    const ControlCallback f = (control.*get)();
    if (!f) return nullptr;
    // Held weakly, so a callable that is kept around does not keep the control alive. Once the
    // control is gone, calling it does nothing and returns an empty value.
    const std::weak_ptr<const base::Object> weak = control.weak_from_this();
    return base::Dynamic::function([f, weak](const base::Array&) {
        if (const auto held = std::const_pointer_cast<base::Object>(weak.lock())) f(static_cast<UIControl&>(*held));
        return base::Dynamic();
    });
}

template <ControlCallbackSetter set>
void control_callback_set(base::Object& o, const base::Dynamic& value) {
    auto& control = static_cast<UIControl&>(o);
    // This is how a callback is removed by name: writing null, or any other value that cannot be
    // called, leaves it empty.
    if (!value.is_callable()) {
        (control.*set)(nullptr);
        return;
    }
    (control.*set)([value](UIControl& c) { value.call({control_value(c)}); });
}

}  // namespace

const base::Reflection& UIControl::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ui.UIControl", &zoro::Entity::static_reflection());
        r.custom("onEnter", control_callback_get<&UIControl::get_onEnter>,
                 control_callback_set<&UIControl::set_onEnter>)
            .custom("onExit", control_callback_get<&UIControl::get_onExit>,
                    control_callback_set<&UIControl::set_onExit>)
            .custom("onDown", control_callback_get<&UIControl::get_onDown>,
                    control_callback_set<&UIControl::set_onDown>)
            .custom("onUp", control_callback_get<&UIControl::get_onUp>, control_callback_set<&UIControl::set_onUp>)
            .property("bounds", &UIControl::get_bounds, &UIControl::set_bounds);
        return r;
    }();
    return r;
}

UIControl::UIControl(base::Dynamic options) : zoro::Entity(std::move(options)) {}

std::shared_ptr<prism::Rectangle> UIControl::set_bounds(std::shared_ptr<prism::Rectangle> r) {
    // onmousemove reads the rectangle without a null check, so it must be rejected here.
    kiln::api::assert_not_null(r, "bounds");
    bounds_ = std::move(r);
    return bounds_;
}

void UIControl::init() {
    zoro::Entity::init();
    listen_mouse(*this);
}

void UIControl::update(double /*dt*/) {}

void UIControl::ondestroy() {
    zoro::Entity::ondestroy();
    unlisten_mouse(*this);
}

void UIControl::onmousemove(const zoro::EngineMouseEvent& e) {
    // A move without a position leaves the inside flag as it was, and presses go on following the
    // last move that had one.
    if (!e.pos) return;
    moved(bounds_->point_inside(*e.pos));
}

void UIControl::onmousedown(const zoro::EngineMouseEvent& /*e*/) { pressed(); }

void UIControl::onmouseup(const zoro::EngineMouseEvent& /*e*/) { released(); }

}  // namespace ui
