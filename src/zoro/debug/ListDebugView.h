#pragma once
// A console view built around one list text that can be taller than the
// console window: the wheel moves the list up and down between its top and
// the place where its last line clears the window, a resize of the window
// lays the view out again, and showing the view refreshes it before its
// texts appear.

#include <memory>

#include "zoro/debug/DebugView.h"

namespace zoro {
class Text;
}

namespace zoro::debug {

class ListDebugView : public DebugView {
    BASE_REFLECTED(ListDebugView)
public:
    int margin = 32;

    void onmousewheel(const base::Dynamic& event) override;
    void onwindowsized(const base::Dynamic& event) override;
    void show() override;
    void hide() override;
    virtual void resize() {}

protected:
    // Makes the view's texts visible or not; those not built yet are skipped.
    virtual void show_texts(bool shown) = 0;
    // The text the wheel moves; null until the view is built.
    virtual std::shared_ptr<Text> scrolled_list() const = 0;
    // Runs before a wheel step moves the list, for a view that animates it.
    virtual void before_scroll() {}
    // Where the list rests: one and a half margins below the console's padding.
    double list_top() const;
};

}  // namespace zoro::debug
