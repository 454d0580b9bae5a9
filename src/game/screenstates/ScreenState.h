#pragma once
// The base of every screen of the game: a state of the game object's machine
// of screens that can lay itself out again after a change of window size.

#include "base/Dynamic.h"
#include "zoro/State.h"

namespace game::screenstates {

class ScreenState : public zoro::State {
    BASE_REFLECTED(ScreenState)
public:
    // The options (with the state's `name`) go to the state unchanged.
    explicit ScreenState(const base::Dynamic& options = {}) : zoro::State(options) {}

    // Called on every registered screen, shown or not, after each change of
    // window size; screens that lay themselves out override it.
    virtual void onWindowSized(const base::Dynamic& /*event*/) {}

    // Seconds before the screen takes the next press (0: it takes one now).
    // Screens that ignore presses for a while after one say how long here,
    // whatever their own member for it is called.
    virtual double pressCooldown() const { return 0; }
};

}  // namespace game::screenstates
