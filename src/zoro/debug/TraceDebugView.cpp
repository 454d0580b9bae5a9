/*
 * Collects trace lines and shows the latest of them as one block of text. A trace arrives through
 * the listener, `on_trace` formats it and `add_line` appends it to `logged`, whether or not the
 * view is visible. The text itself is rebuilt by `refresh_lines`, at once while visible and
 * otherwise at the next `show`, so a hidden log costs only the stored strings.
 */
#include "zoro/debug/TraceDebugView.h"

#include "prism/Batcher.h"
#include "prism/BitmapFont.h"

#include <algorithm>

#include "prism/Rectangle.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/debug/ViewSupport.h"

namespace zoro::debug {

using base::Dynamic;

namespace {

// The console window's inside, below its title.
std::shared_ptr<prism::Rectangle> log_bounds() {
    // With a padding of 40 on both axes and a screen of 960 by 640 this gives (60, 80) and 860 by
    // 520: the right and bottom edges, 920 and 600, lie exactly on the padding.
    const prism::Vector p = console_padding();
    const prism::Vector s = screen_size();
    return std::make_shared<prism::Rectangle>(p.x + 20, p.y + 40, s.x - 2 * p.x - 20, s.y - 2 * p.y - 40);
}

void lock_and_mark(Text& text) {
    if (const auto& g = text.get_geometry()) {
        g->set_locked(true);
        g->set_dirty(true);
    }
}

}  // namespace

const base::Reflection& TraceDebugView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.TraceDebugView", &DebugView::static_reflection());
        r.field("max_lines", &TraceDebugView::max_lines)
            .field("_last_logged_length", &TraceDebugView::_last_logged_length);
        return r;
    }();
    return r;
}

TraceDebugView::TraceDebugView() {
    set_name("Log");
    // The view outlives none of its traces: its destructor removes the listener.
    if (Zoro::debug)
        Zoro::debug->add_trace_listener(listener_name,
                                        [this](const Dynamic& value, const TracePos* pos) { on_trace(value, pos); });
    add_line("zoro version " + Zoro::build + " Debug Log");
}

TraceDebugView::~TraceDebugView() {
    // The listener table is the class's, so this works with the system gone too.
    Debug::trace_callbacks.erase(listener_name);
    if (lines) lines->destroy();
}

void TraceDebugView::on_trace(const Dynamic& value, const TracePos* pos) {
    // A trace without a position reads "?:0 message", so the line keeps its usual form.
    const std::string message = value.is_null() ? std::string("null") : value.to_string();
    add_line((pos ? pos->fileName : std::string("?")) + ":" + std::to_string(pos ? pos->lineNumber : 0) + " " +
             message);
}

void TraceDebugView::add_line(const std::string& text) {
    logged.push_back(text);
    // In the constructor the text does not exist yet; `refresh_lines` tests for that, so lines may
    // be added before `create`.
    if (visible) refresh_lines();
}

void TraceDebugView::create() {
    const auto bounds = log_bounds();
    lines = console_text(Dynamic::map({{"name", "debug.log.text"},
                                       {"color", Dynamic(color_of(0x888888))},
                                       {"bounds", Dynamic(bounds)},
                                       {"bounds_wrap", true},
                                       {"align_vertical", 4},
                                       {"point_size", 12}}));
    // The clip gets its own copy, so the text's bounds and its clip do not share one rectangle
    // object.
    lines->set_clip_rect(std::make_shared<prism::Rectangle>(*bounds));
    if (const auto& g = lines->get_geometry()) g->set_locked(true);
}

void TraceDebugView::onwindowsized(const Dynamic& /*event*/) {
    if (!lines) return;
    const auto bounds = log_bounds();
    lines->set_bounds(bounds);
    lines->set_clip_rect(std::make_shared<prism::Rectangle>(*bounds));
    lock_and_mark(*lines);
}

void TraceDebugView::show() {
    DebugView::show();
    // Catches up on lines logged while hidden, before the text appears.
    refresh_lines();
    if (lines) lines->set_visible(true);
}

void TraceDebugView::hide() {
    DebugView::hide();
    if (lines) lines->set_visible(false);
}

void TraceDebugView::refresh_lines() {
    const int length = static_cast<int>(logged.size());
    // `add_line` only appends, so an equal length means equal content. A changed `max_lines`
    // therefore shows only once another line has been logged.
    if (!lines || length == _last_logged_length) return;
    std::string text;
    // With 100 lines and a limit of 35 the text starts at index 65. A limit below 1 shows the
    // whole log.
    const int first = max_lines < 1 ? length : std::max(0, length - max_lines);
    for (int i = first; i < length; ++i) text += logged[static_cast<std::size_t>(i)] + "\n";
    lines->set_text(text);
    lock_and_mark(*lines);
    _last_logged_length = length;
}

}  // namespace zoro::debug
