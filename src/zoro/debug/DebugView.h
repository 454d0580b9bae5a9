#pragma once
// The base of every debug console view: a named object the debug system
// finds by name, shows and hides as the current view, and hands the input,
// window-size events and frames to while the console is shown. Every hook
// does nothing here except `show` and `hide`, which set `visible`.

#include "base/Dynamic.h"
#include "zoro_support/ID.h"

namespace zoro::debug {

class DebugView : public Objects {
    BASE_REFLECTED(DebugView)
public:
    DebugView() = default;

    bool visible = false;

    virtual void refresh() {}
    virtual void process() {}
    virtual void onmousedown(const base::Dynamic& /*event*/) {}
    virtual void onmousewheel(const base::Dynamic& /*event*/) {}
    virtual void onmouseup(const base::Dynamic& /*event*/) {}
    virtual void onmousemove(const base::Dynamic& /*event*/) {}
    virtual void onkeydown(const base::Dynamic& /*event*/) {}
    virtual void onkeyup(const base::Dynamic& /*event*/) {}
    virtual void onwindowsized(const base::Dynamic& /*event*/) {}
    // Builds the view's drawing; once, when the console is built.
    virtual void create() {}
    virtual void show() { visible = true; }
    virtual void hide() { visible = false; }
};

}  // namespace zoro::debug
