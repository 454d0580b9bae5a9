#pragma once
// The base of the toolkit's rectangular controls: an entity that follows the
// scene's mouse events, keeps whether the pointer is inside its hit
// rectangle `bounds`, and calls enter, exit, down and up callbacks.
//
// The control draws nothing and does no work per frame; a class built on it
// supplies the look and keeps `bounds` where it belongs. `bounds` is in the
// space of the mouse events' `pos`: window pixels, y downwards. Nothing is
// converted, so a control placed in world units keeps its rectangle in
// window pixels itself.
//
// Controls whose rectangles overlap all react: each tests its own.

#include <memory>

#include "base/Dynamic.h"
#include "prism/Rectangle.h"
#include "ui/Pointer.h"
#include "zoro/Entity.h"

namespace ui {

class UIControl : public zoro::Entity, public PointerControl<UIControl> {
    BASE_REFLECTED(UIControl)
public:
    // The options go to the entity unchanged; the control reads none itself.
    explicit UIControl(base::Dynamic options = {});

    // The rectangle itself is kept, not a copy: whoever holds it moves the hit
    // area by writing its fields. It is never null (every move reads it).
    std::shared_ptr<prism::Rectangle> get_bounds() const { return bounds_; }
    std::shared_ptr<prism::Rectangle> set_bounds(std::shared_ptr<prism::Rectangle> r);

    // Subscribes the mouse hooks; `ondestroy` takes them off again.
    void init() override;
    void update(double dt) override;
    void ondestroy() override;
    // Enter and exit by the rectangle, edges included.
    void onmousemove(const zoro::EngineMouseEvent& e) override;
    // Down and up while inside, for every button; no position is tested.
    void onmousedown(const zoro::EngineMouseEvent& e) override;
    void onmouseup(const zoro::EngineMouseEvent& e) override;

private:
    std::shared_ptr<prism::Rectangle> bounds_ = std::make_shared<prism::Rectangle>();
};

}  // namespace ui
