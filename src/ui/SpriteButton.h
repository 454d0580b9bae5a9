#pragma once
// The game's ordinary clickable button: a sprite that turns the mouse
// router's named events on its own bus into four callbacks.
//
//   "mouse.on_enter"   -> onEnter   (the button became the hovered object)
//   "mouse.on_exit"    -> onExit    (it stopped being so)
//   "mouse.on_press"   -> onDown    (a left press on it)
//   "mouse.on_release" -> onUp      (the release of a press that began on it)
//   "mouse.on_drag"    -> nothing   (a drag from a button leaves the button be)
//
// The button keeps no hover or press state of its own: the router decides,
// and a callback runs only while the button is active. The router's part of
// a button (its registration as a mouse target and the return of desk
// objects dropped on it) lives in the game, above this toolkit: the game
// installs `attach_router_components`, which every new button runs once its
// sprite is built. The listeners are added by `init`, so events fired on a
// button before its scene initialised it are not seen.
//
// Made with `Entity::create<SpriteButton>(options)`; the options are the
// sprite's.

#include <functional>

#include "base/Dynamic.h"
#include "ui/Pointer.h"
#include "zoro/Sprite.h"

namespace ui {

class SpriteButton final : public zoro::Sprite, public Callbacks<SpriteButton> {
    BASE_REFLECTED(SpriteButton)
public:
    // Adds the game's router components to a new button; empty until the
    // game installs it.
    static inline std::function<void(SpriteButton&)> attach_router_components;

    explicit SpriteButton(base::Dynamic options);

    // Listens to the five router events on the button's bus.
    void init() override;

    void onEventEnter(const base::Dynamic& e);
    void onEventExit(const base::Dynamic& e);
    void onEventDrag(const base::Dynamic& e);
    void onEventPress(const base::Dynamic& e);
    void onEventRelease(const base::Dynamic& e);

protected:
    void build() override;

private:
    void run_if_active(const Callback& f);
};

}  // namespace ui
