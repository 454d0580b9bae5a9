/*
 * Manages windows that make no native calls and leave drawing to their render callback. Windowing
 * lists the windows that got a handle, routes records to them by id, and updates and renders them
 * in turn. A window leaves the list through its destroy, which calls back into Windowing.
 */
#include "kiln/system/window/Windowing.h"

#include <vector>

#include "kiln/Kiln.h"

namespace kiln::system::window {

const base::Reflection& Window::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.window.Window", &base::Object::static_reflection());
        r.field("id", &Window::id)
            .field("handle", &Window::handle)
            .field("auto_swap", &Window::auto_swap)
            .field("auto_render", &Window::auto_render)
            .field("closed", &Window::closed)
            .field("minimized", &Window::minimized);
        return r;
    }();
    return r;
}

Window::Window(Key, Windowing* owner, base::Dynamic cfg) : system(owner), asked_config(cfg), config(cfg) {}

std::shared_ptr<Window> Window::create(Windowing* system, base::Dynamic config) {
    auto w = std::make_shared<Window>(Key{}, system, config);
    // With width 960 and height 640 the first window gets id 1 and handle 1. With width 0, or a
    // config that is no map, the handle stays 0, closed stays true and no id is used up.
    const bool valid = config.is_map() && config.get_int("width", 0) > 0 && config.get_int("height", 0) > 0;
    if (valid) {
        w->id = system->next_id_++;
        w->handle = w->id;
        w->closed = false;
    }
    return w;
}

void Window::on_event(const base::Dynamic& event) {
    if (!onevent) return;
    auto f = onevent;  // the handler may replace itself
    f(event);
}

void Window::update() {}

void Window::render() {
    if (handle == 0 || closed || minimized) return;
    if (onrender) {
        auto f = onrender;
        f(*this);
    }
    if (auto_swap) swap();
}

void Window::swap() {}

void Window::destroy() {
    closed = true;
    if (handle == 0) return;
    system->remove(*this);
    handle = 0;
}

void Window::close() { closed = true; }

const base::Reflection& Windowing::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.window.Windowing", &base::Object::static_reflection());
        r.field("window_count", &Windowing::window_count);
        return r;
    }();
    return r;
}

Windowing::Windowing(Kiln* owner) : app(owner) {}

std::shared_ptr<Window> Windowing::create(const base::Dynamic& config) {
    std::shared_ptr<Window> w = Window::create(this, config);
    if (w->handle != 0) {
        window_list[w->id] = w;
        ++window_count;
    }
    return w;
}

void Windowing::remove(Window& window) {
    // Counting only a real erase keeps window_count in step with the list when an unlisted window
    // is removed.
    if (window_list.erase(window.id) > 0) --window_count;
}

std::shared_ptr<Window> Windowing::window_from_id(int id) const {
    auto it = window_list.find(id);
    return it == window_list.end() ? nullptr : it->second;
}

void Windowing::on_event(const base::Dynamic& event) {
    if (event.get_int("type", 0) != sysevent::window) return;
    const base::Dynamic record = event.get("window");
    // Ids start at 1, so a record without window_id reads as 0 and finds no window.
    if (auto w = window_from_id(static_cast<int>(record.get_int("window_id", 0)))) w->on_event(record);
}

void Windowing::update() {
    // Render callbacks may create or destroy windows.
    std::vector<std::shared_ptr<Window>> windows;
    // The copies also keep a window alive if a callback destroys it; it is then marked closed, so
    // render skips it. Windows created meanwhile wait for the next update.
    for (const auto& [id, w] : window_list) windows.push_back(w);
    for (const auto& w : windows) {
        w->update();
        if (w->auto_render) w->render();
    }
}

void Windowing::destroy() {}

}  // namespace kiln::system::window
