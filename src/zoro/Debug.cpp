#include "zoro/Debug.h"

#include <cstdio>

#include "kiln/system/input/Keys.h"
#include "zoro/Core.h"

namespace zoro {

namespace {
TraceFunction installed_trace = &Debug::default_cpp_trace;
}

void trace(const base::Dynamic& value, const TracePos* pos) { installed_trace(value, pos); }

void set_trace_function(TraceFunction f) { installed_trace = f ? f : &Debug::default_cpp_trace; }

const base::Reflection& DebugView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.DebugView", &base::Object::static_reflection());
        r.field("name", &DebugView::name);
        return r;
    }();
    return r;
}

const base::Reflection& Debug::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Debug", &base::Object::static_reflection());
        r.field("visible", &Debug::visible)
            .field("dt_average", &Debug::dt_average)
            .field("dt_average_accum", &Debug::dt_average_accum)
            .field("dt_average_span", &Debug::dt_average_span)
            .field("dt_average_count", &Debug::dt_average_count)
            .field("current_view_index", &Debug::current_view_index)
            .field("last_view_index", &Debug::last_view_index)
            .field("current_view", &Debug::current_view)
            .field("started", &Debug::started)
            .field("profile_path", &Debug::profile_path)
            .field("profiling", &Debug::profiling)
            .field("last_cursor_shown", &Debug::last_cursor_shown)
            .field("last_cursor_grab", &Debug::last_cursor_grab);
        return r;
    }();
    return r;
}

Debug::Debug(Core* owner) : core(owner) {}

void Debug::init() {
    trace_callbacks.clear();
    views.clear();
    shut_down = false;
    set_trace_function(&Debug::internal_trace);
}

std::shared_ptr<DebugView> Debug::get_view(const std::string& name) const {
    for (const auto& v : views)
        if (v && v->name == name) return v;
    return nullptr;
}

double Debug::start(const std::string& /*name*/, double /*max*/) { return 0; }

void Debug::end(const std::string& /*name*/) {}

bool Debug::remove_trace_listener(const std::string& name) { return trace_callbacks.erase(name) > 0; }

void Debug::add_trace_listener(const std::string& name, TraceListener listener) {
    trace_callbacks[name] = std::move(listener);
}

void Debug::create_debug_console() {}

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

void Debug::keydown(const base::Dynamic& event) {
    if (!visible) return;
    const auto* key = event.is_object() ? dynamic_cast<const EngineKeyEvent*>(event.as_object().get()) : nullptr;
    if (key && key->keycode == kiln::system::input::Keycodes::key_1 && core && core->console_visible && !views.empty())
        switch_view();
    forward(event, &DebugView::onkeydown);
}

void Debug::refresh() {
    if (current_view) current_view->refresh();
}

void Debug::switch_view() {
    // Switching needs a view to switch to.
    if (views.empty()) return;
    last_view_index = current_view_index;
    const int last = static_cast<int>(views.size()) - 1;
    current_view_index = current_view_index >= last ? 0 : current_view_index + 1;
    if (last_view_index >= 0 && last_view_index <= last && views[last_view_index]) views[last_view_index]->hide();
    current_view = views[current_view_index];
    if (current_view) current_view->show();
}

void Debug::show_console(bool /*show*/) {}

void Debug::destroy() {
    if (core) {
        core->off(EngineEvent::keyup, EventHandler::method(this, &Debug::keyup));
        core->off(EngineEvent::keydown, EventHandler::method(this, &Debug::keydown));
        core->off(EngineEvent::mouseup, EventHandler::method(this, &Debug::mouseup));
        core->off(EngineEvent::mousedown, EventHandler::method(this, &Debug::mousedown));
        core->off(EngineEvent::mousemove, EventHandler::method(this, &Debug::mousemove));
        core->off(EngineEvent::mousewheel, EventHandler::method(this, &Debug::mousewheel));
    }
    shut_down = true;
}

void Debug::process() {
    const double dt = core ? core->delta_time : 0;
    dt_average_accum += dt;
    ++dt_average_count;
    if (dt_average_count == dt_average_span - 1) {
        dt_average = dt_average_accum / dt_average_span;
        dt_average_accum = dt_average;
        dt_average_count = 0;
    }
    if (!visible) return;
    const auto snapshot = views;
    for (const auto& v : snapshot)
        if (v) v->process();
}

std::string Debug::format_trace(const base::Dynamic& value, const TracePos* pos) {
    std::string message = value.is_null() ? std::string("null") : value.to_string();
    if (pos)
        for (const base::Dynamic& p : pos->customParams) message += "," + (p.is_null() ? std::string("null") : p.to_string());
    const std::string file = pos ? pos->fileName : "?";
    const int line = pos ? pos->lineNumber : 0;
    return file + ":" + std::to_string(line) + ": " + message;
}

void Debug::default_cpp_trace(const base::Dynamic& value, const TracePos* pos) {
    const std::string line = format_trace(value, pos);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Debug::internal_trace(const base::Dynamic& value, const TracePos* pos) {
    default_cpp_trace(value, pos);
    if (shut_down) return;
    // A listener may add or remove listeners while it runs.
    const auto snapshot = trace_callbacks;
    for (const auto& [name, listener] : snapshot)
        if (listener) listener(value, pos);
}

}  // namespace zoro
