/*
 * Routes trace lines to standard output and to named listeners, averages the frame time, and
 * builds and drives an on-screen console of switchable views. Traces pass through one program-wide
 * function pointer, which init points at the listener-calling version. Once the console is built,
 * the core's events reach the views through forward, and process updates them each frame; both do
 * so only while visible is set. Listeners, views and the shut_down flag are static, so all Debug
 * objects share them. Call init before create_debug_console, since it empties the view list, and
 * destroy while the renderer still exists.
 */
#include "zoro/Debug.h"

#include <cmath>
#include <cstdio>

#include "base/Borrowed.h"
#include "base/Numbers.h"
#include "kiln/input/Keys.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Camera.h"
#include "prism/Renderer.h"
#include "prism/geometry/QuadGeometry.h"
#include "zoro/Core.h"
#include "zoro/Draw.h"
#include "zoro/Scene.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/debug/BatcherDebugView.h"
#include "zoro/debug/Inspector.h"
#include "zoro/debug/ProfilerDebugView.h"
#include "zoro/debug/SceneDebugView.h"
#include "zoro/debug/StatsDebugView.h"
#include "zoro/debug/TraceDebugView.h"
#include "zoro/debug/ViewSupport.h"

namespace zoro {

using base::Dynamic;

namespace {
// Set to a constant address, so it is ready before any constructor of a static object runs, and a
// trace made that early still prints.
TraceFunction installed_trace = &Debug::default_cpp_trace;
}

void trace(const base::Dynamic& value, const TracePos* pos) { installed_trace(value, pos); }

void set_trace_function(TraceFunction f) { installed_trace = f ? f : &Debug::default_cpp_trace; }

namespace {

// The console's parts are read by name but only the console builds them: one
// written from outside would leave a console half made.
template <auto member>
Dynamic debug_console_part(const base::Object& o) {
    return Dynamic(static_cast<const Debug&>(o).*member);
}

}  // namespace

const base::Reflection& Debug::static_reflection() {
    // Built on the first call and then shared; the language guarantees a single construction even
    // if several threads arrive at once.
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Debug", &base::Object::static_reflection());
        r.custom("core", [](const base::Object& o) { return base::borrowed(static_cast<const Debug&>(o).core); })
            .field("visible", &Debug::visible)
            .custom("debug_inspector", debug_console_part<&Debug::debug_inspector>)
            .custom("overlay", debug_console_part<&Debug::overlay>)
            .custom("batcher", debug_console_part<&Debug::batcher>)
            .custom("view", debug_console_part<&Debug::view>)
            .custom("debug_font", debug_console_part<&Debug::debug_font>)
            .field("dt_average", &Debug::dt_average)
            .field("dt_average_accum", &Debug::dt_average_accum)
            .field("dt_average_span", &Debug::dt_average_span)
            .field("dt_average_count", &Debug::dt_average_count)
            .field("current_view_index", &Debug::current_view_index)
            .field("last_view_index", &Debug::last_view_index)
            .field("current_view", &Debug::current_view)
            .field("padding", &Debug::padding)
            .field("started", &Debug::started)
            .field("profile_path", &Debug::profile_path)
            .field("profiling", &Debug::profiling)
            .field("last_cursor_shown", &Debug::last_cursor_shown)
            .field("last_cursor_grab", &Debug::last_cursor_grab);
        return r;
    }();
    return r;
}

// Without an owner the console stays disabled. The setting is read once, here, so a later change
// of the config has no effect on this object.
Debug::Debug(Core* owner) : core(owner) { console_enabled = core && core->appconfig.get_bool("debug_console", false); }

// Listeners added before this call are lost. Resetting shut_down lets the listeners work again
// when init follows an earlier destroy.
void Debug::init() {
    trace_callbacks.clear();
    views.clear();
    shut_down = false;
    set_trace_function(&Debug::internal_trace);
}

std::shared_ptr<DebugView> Debug::get_view(const std::string& name) const {
    for (const auto& v : views)
        if (v && v->get_name() == name) return v;
    return nullptr;
}

// Without the console the profiler records nothing.
double Debug::start(const std::string& name, double max) {
    if (console_built()) debug::ProfilerDebugView::start(name, max);
    return 0;
}

// A section ended without its start is left alone: the console must not
// end the game for a missed pair.
void Debug::end(const std::string& name) {
    if (console_built() && debug::ProfilerDebugView::has(name)) debug::ProfilerDebugView::end(name);
}

bool Debug::remove_trace_listener(const std::string& name) { return trace_callbacks.erase(name) > 0; }

// A name holds one listener: adding a second under the same name replaces the first.
void Debug::add_trace_listener(const std::string& name, TraceListener listener) {
    trace_callbacks[name] = std::move(listener);
}

// Does nothing when disabled, already built or without a renderer. Since it leaves no mark in the
// last case, it can be called again once a renderer exists.
void Debug::create_debug_console() {
    const auto& renderer = Zoro::renderer;
    if (!console_enabled || console_built() || !renderer) return;
    const prism::Vector screen = debug::screen_size();
    padding = std::make_shared<prism::Vector>(20, 20);
    view = std::make_shared<prism::Camera>(Dynamic::map({{"camera_name", "debug_console"}}));
    batcher =
        renderer->create_batcher(Dynamic::map({{"name", "debug_batcher"}, {"camera", Dynamic(view)}, {"layer", 999}}));
    debug_font = renderer->font;
    overlay = debug::draw_facade().box(Dynamic::map({{"x", 0},
                                                     {"y", 0},
                                                     {"w", screen.x},
                                                     {"h", screen.y},
                                                     {"color", Dynamic(debug::color_of(0x000000, 0.6))},
                                                     {"depth", 999},
                                                     {"batcher", Dynamic(batcher)}}));
    overlay->set_visible(false);
    // The window is inset by the padding on all sides: on a 960 by 640 screen it sits at 20, 20
    // and measures 920 by 600.
    debug_inspector = std::make_shared<debug::Inspector>(Dynamic::map(
        {{"title", "debug console"},
         {"font", Dynamic(debug_font)},
         {"pos", Dynamic(std::make_shared<prism::Vector>(padding->x, padding->y))},
         {"size", Dynamic(std::make_shared<prism::Vector>(screen.x - 2 * padding->x, screen.y - 2 * padding->y))},
         {"batcher", Dynamic(batcher)}}));
    debug_inspector->refresh();
    debug_inspector->hide();

    // The order of these pushes is the order in which switch_view steps through the views, and the
    // first one is the view shown at the start.
    views.push_back(std::make_shared<debug::TraceDebugView>());
    views.push_back(std::make_shared<debug::StatsDebugView>());
    auto scenes = std::make_shared<debug::SceneDebugView>();
    // Scenes made before the console register themselves with nobody.
    if (Zoro::scene) scenes->add_scene(Zoro::scene);
    views.push_back(scenes);
    views.push_back(std::make_shared<debug::ProfilerDebugView>());
    views.push_back(std::make_shared<debug::BatcherDebugView>());
    // This loop runs over the list itself, not a copy, so a view's create must not add or remove
    // views.
    for (const auto& v : views) v->create();
    current_view_index = 0;
    last_view_index = 0;
    current_view = views.front();
    subscribe_input(true);
}

// One table serves both binding and unbinding, so an event added to it is also released by
// destroy.
void Debug::subscribe_input(bool on) {
    if (!core) return;
    const std::pair<int, void (Debug::*)(const Dynamic&)> bindings[] = {
        {EngineEvent::keyup, &Debug::keyup},
        {EngineEvent::keydown, &Debug::keydown},
        {EngineEvent::mouseup, &Debug::mouseup},
        {EngineEvent::mousedown, &Debug::mousedown},
        {EngineEvent::mousemove, &Debug::mousemove},
        {EngineEvent::mousewheel, &Debug::mousewheel},
        {EngineEvent::windowsized, &Debug::windowsized}};
    for (const auto& [event, method] : bindings) {
        if (on)
            core->on(event, EventHandler::method(this, method));
        else
            core->off(event, EventHandler::method(this, method));
    }
}

// While the console is shown, every view in the list gets the event, not only the current one.
void Debug::forward(const base::Dynamic& event, void (DebugView::*hook)(const base::Dynamic&)) {
    if (!visible) return;
    // A view may change the list while it handles the event.
    const auto snapshot = views;
    for (const auto& v : snapshot)
        if (v) ((*v).*hook)(event);
}

void Debug::mouseup(const base::Dynamic& event) { forward(event, &DebugView::onmouseup); }
void Debug::mousedown(const base::Dynamic& event) { forward(event, &DebugView::onmousedown); }
void Debug::mousewheel(const base::Dynamic& event) { forward(event, &DebugView::onmousewheel); }
void Debug::mousemove(const base::Dynamic& event) { forward(event, &DebugView::onmousemove); }
void Debug::keyup(const base::Dynamic& event) { forward(event, &DebugView::onkeyup); }
void Debug::windowsized(const base::Dynamic& event) { forward(event, &DebugView::onwindowsized); }

void Debug::keydown(const base::Dynamic& event) {
    if (!visible) return;
    // A value that is not a key event gives null here; it cannot switch views but is still
    // forwarded.
    const auto* key = event.is_object() ? dynamic_cast<const EngineKeyEvent*>(event.as_object().get()) : nullptr;
    if (key && key->keycode == kiln::system::input::Keycodes::key_1 && core && core->console_visible && !views.empty())
        switch_view();
    forward(event, &DebugView::onkeydown);
}

void Debug::refresh() {
    if (current_view) current_view->refresh();
}

// Steps to the next view and wraps at the end: with five views, index 3 goes to 4 and 4 goes to 0.
// The old view is hidden before the new one is shown.
void Debug::switch_view() {
    // Switching needs a view to switch to.
    if (views.empty()) return;
    last_view_index = current_view_index;
    const int last = static_cast<int>(views.size()) - 1;
    current_view_index = current_view_index >= last ? 0 : current_view_index + 1;
    // The old index is checked because the list may have become shorter since it was stored.
    if (last_view_index >= 0 && last_view_index <= last && views[last_view_index]) views[last_view_index]->hide();
    current_view = views[current_view_index];
    if (current_view) current_view->show();
}

void Debug::show_console(bool show) {
    if (!console_built()) return;
    visible = show;
    if (overlay) overlay->set_visible(show);
    if (show) {
        debug_inspector->show();
        if (current_view) current_view->show();
    } else {
        debug_inspector->hide();
        if (current_view) current_view->hide();
    }
}

// Events are unbound first, so none reaches a view during the teardown. shut_down is set before
// the early return because listeners must fall silent even when no console was built.
void Debug::destroy() {
    subscribe_input(false);
    shut_down = true;
    if (!console_built()) return;
    // The views and the window hold drawing of the renderer that is going away.
    visible = false;
    current_view.reset();
    views.clear();
    debug::ProfilerDebugView::clear();
    debug_inspector->destroy();
    // console_built tests this pointer, so from here on start, end and show_console do nothing,
    // and a second destroy returns early.
    debug_inspector.reset();
    if (overlay) overlay->drop();
    overlay.reset();
    // Whatever the views left in the console's batcher goes with it: a
    // geometry and its batcher refer to each other.
    if (batcher) {
        batcher->empty(true);
        if (Zoro::renderer) Zoro::renderer->remove_batch(batcher);
    }
    batcher.reset();
    view.reset();
}

void Debug::process() {
    const double dt = core ? core->delta_time : 0;
    dt_average_accum += dt;
    ++dt_average_count;
    // With a span of 60 this fires on the 59th frame. From the second round on, the sum starts
    // with the previous average, which counts as the 60th sample: after 0.016, 59 frames of 0.020
    // give 1.196 / 60, about 0.01993.
    if (dt_average_count == dt_average_span - 1) {
        dt_average = dt_average_accum / dt_average_span;
        dt_average_accum = dt_average;
        dt_average_count = 0;
    }
    if (!visible) return;
    if (debug_inspector && debug_inspector->_title_text) {
        // Cuts to five decimals without rounding: 0.016667 becomes 0.01666.
        const auto cut = [](double v) { return base::format_number(std::trunc(v * 100000) / 100000); };
        debug_inspector->_title_text->set_text("[ " + (current_view ? current_view->get_name() : std::string()) +
                                               " ] " + cut(dt) + " / " + cut(dt_average));
    }
    const auto snapshot = views;
    for (const auto& v : snapshot)
        if (v) v->process();
}

std::string Debug::format_trace(const base::Dynamic& value, const TracePos* pos) {
    std::string message = value.is_null() ? std::string("null") : value.to_string();
    if (pos)
        for (const base::Dynamic& p : pos->customParams)
            message += "," + (p.is_null() ? std::string("null") : p.to_string());
    const std::string file = pos ? pos->fileName : "?";
    const int line = pos ? pos->lineNumber : 0;
    return file + ":" + std::to_string(line) + ": " + message;
}

void Debug::default_cpp_trace(const base::Dynamic& value, const TracePos* pos) {
    const std::string line = format_trace(value, pos);
    // The text is passed as an argument and not as the format, so a percent sign in a message
    // prints as it is.
    std::printf("%s\n", line.c_str());
    // Flushed line by line, so the last traces are not left in the buffer if the program dies.
    std::fflush(stdout);
}

// Prints before anything else, so the line appears even after shutdown or when a listener throws.
// Listeners run in the order of their names. One that traces each time it is called would come
// back here without end.
void Debug::internal_trace(const base::Dynamic& value, const TracePos* pos) {
    default_cpp_trace(value, pos);
    if (shut_down) return;
    // A listener may add or remove listeners while it runs.
    const auto snapshot = trace_callbacks;
    for (const auto& [name, listener] : snapshot)
        if (listener) listener(value, pos);
}

}  // namespace zoro
