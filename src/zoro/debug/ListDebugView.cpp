/*
 * Turns wheel steps into a new y for the subclass's list text, and ties showing, hiding and
 * resizing to the hooks that subclass fills in.
 */
#include "zoro/debug/ListDebugView.h"

#include "prism/Vector.h"
#include "zoro/Text.h"
#include "zoro/debug/ViewSupport.h"

namespace zoro::debug {

const base::Reflection& ListDebugView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.ListDebugView", &DebugView::static_reflection());
        r.field("margin", &ListDebugView::margin);
        return r;
    }();
    return r;
}

void ListDebugView::onmousewheel(const base::Dynamic& event) {
    const auto list = scrolled_list();
    if (!list) return;
    // Runs before the position is read, so a hook that changes it is taken into account.
    before_scroll();
    const auto pos = list->get_pos();
    pos->set_y(wheel_scrolled_y(pos->y, list_top(), list_overflow(*list, margin), margin, event));
}

void ListDebugView::onwindowsized(const base::Dynamic& /*event*/) { resize(); }

void ListDebugView::show() {
    DebugView::show();
    refresh();
    show_texts(true);
}

void ListDebugView::hide() {
    DebugView::hide();
    show_texts(false);
}

// With the default margin of 32 this is 48 below the padding's y.
double ListDebugView::list_top() const { return console_padding().y + 1.5 * margin; }

}  // namespace zoro::debug
