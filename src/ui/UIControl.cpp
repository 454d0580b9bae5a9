#include "ui/UIControl.h"

#include <utility>

#include "kiln/common/Debug.h"
#include "prism/Vector.h"

namespace ui {

const base::Reflection& UIControl::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ui.UIControl", &zoro::Entity::static_reflection());
        r.property("bounds", &UIControl::get_bounds, &UIControl::set_bounds);
        return r;
    }();
    return r;
}

UIControl::UIControl(base::Dynamic options) : zoro::Entity(std::move(options)) {}

std::shared_ptr<prism::Rectangle> UIControl::set_bounds(std::shared_ptr<prism::Rectangle> r) {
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
    if (!e.pos) return;
    moved(bounds_->point_inside(*e.pos));
}

void UIControl::onmousedown(const zoro::EngineMouseEvent& /*e*/) { pressed(); }

void UIControl::onmouseup(const zoro::EngineMouseEvent& /*e*/) { released(); }

}  // namespace ui
