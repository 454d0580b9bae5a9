/*
 * Routes five named mouse events from the sprite's own bus to the button's callbacks. build lets
 * the installed hook add its components once the sprite is built, and init then subscribes the
 * handlers. Enter, exit, press and release all pass through run_if_active, while a drag is
 * received and ignored.
 */
#include "ui/SpriteButton.h"

#include <memory>
#include <utility>

#include "zoro/Events.h"

namespace ui {

const base::Reflection& SpriteButton::static_reflection() {
    static const base::Reflection r("ui.SpriteButton", &zoro::Sprite::static_reflection());
    return r;
}

SpriteButton::SpriteButton(base::Dynamic options) : zoro::Sprite(std::move(options)) {}

void SpriteButton::build() {
    zoro::Sprite::build();
    if (const auto attach = attach_router_components) attach(*this);
}

void SpriteButton::init() {
    zoro::Sprite::init();
    // Without a bus there is nothing to subscribe to, and the callbacks are then never reached by
    // events.
    if (!events) return;
    // The listeners hold the button weakly; the bus goes with the button.
    const std::weak_ptr<base::Object> weak = weak_from_this();
    // A strong reference in the listener would make a cycle, button to bus to listener to button,
    // and keep the button alive.
    const auto route = [&](const char* name, void (SpriteButton::*handler)(const base::Dynamic&)) {
        events->listen(name, [weak, handler](const base::Dynamic& e) {
            if (const auto self = weak.lock()) (static_cast<SpriteButton&>(*self).*handler)(e);
        });
    };
    route("mouse.on_drag", &SpriteButton::onEventDrag);
    route("mouse.on_enter", &SpriteButton::onEventEnter);
    route("mouse.on_exit", &SpriteButton::onEventExit);
    route("mouse.on_press", &SpriteButton::onEventPress);
    route("mouse.on_release", &SpriteButton::onEventRelease);
}

void SpriteButton::run_if_active(const Callback& f) {
    // Activity is tested when the event arrives. A button deactivated between press and release
    // gets no onUp, so anything onDown changed stays changed; the same holds for enter and exit.
    if (f && get_active()) run(f);
}

void SpriteButton::onEventEnter(const base::Dynamic& /*e*/) { run_if_active(get_onEnter()); }
void SpriteButton::onEventExit(const base::Dynamic& /*e*/) { run_if_active(get_onExit()); }
void SpriteButton::onEventDrag(const base::Dynamic& /*e*/) {}
void SpriteButton::onEventPress(const base::Dynamic& /*e*/) { run_if_active(get_onDown()); }
void SpriteButton::onEventRelease(const base::Dynamic& /*e*/) { run_if_active(get_onUp()); }

}  // namespace ui
