/*
 * Keeps the host's windows and their native counterparts in step. Windowing creates each window
 * through its sdl module, indexes it by id and by handle, and routes window records to it by id.
 * Window holds the geometry and state: changes made by the host go out to the module, and changes
 * reported by the native side come in through on_event. The internal_position and internal_resize
 * flags separate the two directions: while one is raised, the matching setters store the value
 * without a native call. A handle of 0 means there is no native window to call.
 */
#include "kiln/window/Windowing.h"

#include <vector>

#include "base/Numbers.h"
#include "kiln/Kiln.h"
#include "kiln/input/Input.h"
#include "kiln/window/sdl/Windowing.h"

namespace kiln::system::window {

using base::Dynamic;

namespace {

// An absent key counts as 0, so a move record without "y" puts the window at y 0.
int whole(const Dynamic& record, const char* key) { return base::to_int(record.get_float(key, 0)); }

// An integer field read directly and written through its setter, so that a
// write by name moves or resizes the native window as a call would.
template <int Window::*member, int (Window::*setter)(int)>
void geometry(base::Reflection& r, const char* name) {
    r.custom(
        name, [](const base::Object& o) { return Dynamic(static_cast<const Window&>(o).*member); },
        [](base::Object& o, const Dynamic& v) {
            (static_cast<Window&>(o).*setter)(base::to_int(v.is_nothing() ? 0 : v.as_float()));
        });
}

// Only a boolean true opts out: a missing no_input, false or the number 1 still takes input.
bool takes_input(const Dynamic& config) {
    const Dynamic no_input = config.get("no_input");
    return !(no_input.is_bool() && no_input.as_bool());
}

}  // namespace

const base::Reflection& Window::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.window.Window", &base::Object::static_reflection());
        // A property goes through its setter, so writing "title" by name reaches the native
        // window; a field such as "closed" is stored with no native call.
        r.field("id", &Window::id)
            .field("asked_config", &Window::asked_config)
            .field("config", &Window::config)
            .field("handle", &Window::handle)
            .property("title", &Window::get_title, &Window::set_title)
            .property("bordered", &Window::get_bordered, &Window::set_bordered)
            .property("grab", &Window::get_grab, &Window::set_grab)
            .property("fullscreen", &Window::get_fullscreen, &Window::set_fullscreen)
            .property("max_size", &Window::get_max_size, &Window::set_max_size)
            .property("min_size", &Window::get_min_size, &Window::set_min_size)
            .field("auto_swap", &Window::auto_swap)
            .field("auto_render", &Window::auto_render)
            .field("closed", &Window::closed)
            .field("minimized", &Window::minimized)
            .field("internal_position", &Window::internal_position)
            .field("internal_resize", &Window::internal_resize);
        geometry<&Window::x, &Window::set_x>(r, "x");
        geometry<&Window::y, &Window::set_y>(r, "y");
        geometry<&Window::width, &Window::set_width>(r, "width");
        geometry<&Window::height, &Window::set_height>(r, "height");
        return r;
    }();
    return r;
}

// Both records start from the same value. on_window_created replaces config with what the native
// side reports, while asked_config stays as the host's request.
Window::Window(Key, Windowing* owner, base::Dynamic cfg) : system(owner), asked_config(cfg), config(cfg) {
    // No handle yet and no earlier limit: no native call.
    set_max_size(Dynamic::map({{"x", 0}, {"y", 0}}));
    set_min_size(Dynamic::map({{"x", 0}, {"y", 0}}));
}

std::shared_ptr<Window> Window::create(Windowing* system, base::Dynamic config) {
    auto w = std::make_shared<Window>(Key{}, system, config);
    // Written into the caller's record: the windowing library picks the place.
    if (w->config.is_map()) {
        if (!w->config.has("x")) w->config.set("x", position_undefined);
        if (!w->config.has("y")) w->config.set("y", position_undefined);
    }
    const Dynamic render = system->app ? system->app->config.get("render") : Dynamic();
    // The native side keeps the callback for the window's life: a weak link,
    // so the native window never keeps this one alive.
    std::weak_ptr<Window> weak = w;
    // Windowing::create reads the id and handle as soon as this returns, so the callback has to
    // have run by then for the window to be listed under its native id.
    system->module->create(render, w->config, [weak](std::int64_t handle, int id, const Dynamic& configs) {
        if (auto self = weak.lock()) self->on_window_created(handle, id, configs);
    });
    return w;
}

modules::sdl::Windowing& Window::module() const { return *system->module; }

void Window::on_window_created(std::int64_t native_handle, int native_id, const Dynamic& configs) {
    id = native_id;
    handle = native_handle;
    // A failed creation stops here: closed stays true, config is left as it was and no created
    // record is sent.
    if (handle == 0) return;
    closed = false;
    config = configs.get("config");
    // Window::create hands this entry to the module, so the next window starts from the render
    // settings this one ended up with.
    if (system->app) system->app->config.set("render", configs.get("render_config"));
    // The values come from the native side, so the raised flag keeps set_x and set_y from sending
    // them back.
    internal_position = true;
    set_x(whole(config, "x"));
    set_y(whole(config, "y"));
    internal_position = false;
    internal_resize = true;
    set_width(whole(config, "width"));
    set_height(whole(config, "height"));
    internal_resize = false;
    on_event(Dynamic::map({{"type", winevent::created},
                           {"window_id", id},
                           {"timestamp", Kiln::get_timestamp()},
                           {"event", Dynamic::map()}}));
}

void Window::on_event(const Dynamic& event) {
    const Dynamic details = event.get("event");
    switch (event.get_int("type", winevent::unknown)) {
        case winevent::moved:
            // The state is updated before the handler runs, so the handler sees the new place. A
            // record with x 40 and y 25 stores both, and the raised flag stops set_position from
            // moving the native window again.
            internal_position = true;
            set_position(whole(details, "x"), whole(details, "y"));
            internal_position = false;
            break;
        case winevent::resized:
        case winevent::size_changed:
            // Size records carry the width in "x" and the height in "y": x 1280 and y 720 give
            // width 1280 and height 720.
            internal_resize = true;
            set_size(whole(details, "x"), whole(details, "y"));
            internal_resize = false;
            break;
        case winevent::minimized: minimized = true; break;
        case winevent::restored: minimized = false; break;
        default: break;  // a close request neither closes nor hides the window
    }
    if (!onevent) return;
    auto f = onevent;  // the handler may replace itself
    f(event);
}

void Window::update() {
    if (handle != 0 && !closed) module().update_window(*this);
}

void Window::render() {
    if (handle == 0 || closed || minimized) return;
    module().render(*this);
    // Cleared before the handler runs, so a handler that sets it holds back the automatic swap for
    // this frame only.
    keep_frame = false;
    if (onrender) {
        auto f = onrender;
        f(*this);
    } else {
        module().clear_frame();
    }
    if (auto_swap && !keep_frame) swap();
}

void Window::swap() {
    // Tested again because onrender may have closed, destroyed or minimized the window since
    // render made the same test.
    if (handle != 0 && !closed && !minimized) module().swap(*this);
}

void Window::destroy() {
    closed = true;
    if (handle == 0) return;
    system->remove(*this);
    // The native side sends the destroyed record during this call; the
    // window is no longer listed, so it reaches only the host.
    module().destroy_window(*this);
    // Cleared last, because remove erases the window_handles entry by this value. Once it is 0,
    // another destroy returns early.
    handle = 0;
}

// Unlike destroy, this keeps the handle and the list entry, so show can open the window again.
void Window::close() {
    closed = true;
    if (handle != 0) module().close(*this);
}

void Window::show() {
    if (handle == 0) return;
    closed = false;
    module().show(*this);
}

void Window::simple_message(const std::string& message, const std::string& message_title) {
    if (handle != 0) module().simple_message(*this, message, message_title);
}

bool Window::set_fullscreen(bool value) {
    // The native call comes first, so during it the field still holds the old value. Without a
    // handle the value is only stored. Title, border and grab work the same way.
    if (handle != 0) module().fullscreen(*this, value);
    return fullscreen = value;
}

std::string Window::set_title(const std::string& value) {
    if (handle != 0) module().set_title(*this, value);
    return title = value;
}

bool Window::set_bordered(bool value) {
    if (handle != 0) module().bordered(*this, value);
    return bordered = value;
}

bool Window::set_grab(bool value) {
    if (handle != 0) module().grab(*this, value);
    return grab = value;
}

int Window::set_x(int value) {
    x = value;
    // The native call takes both coordinates, so the stored y goes along: at 10, 20, set_x(50)
    // sends 50, 20.
    if (handle != 0 && !internal_position) module().set_position(*this, x, y);
    return x;
}

int Window::set_y(int value) {
    y = value;
    if (handle != 0 && !internal_position) module().set_position(*this, x, y);
    return y;
}

int Window::set_width(int value) {
    width = value;
    if (handle != 0 && !internal_resize) module().set_size(*this, width, height);
    return width;
}

int Window::set_height(int value) {
    height = value;
    if (handle != 0 && !internal_resize) module().set_size(*this, width, height);
    return height;
}

void Window::set_cursor_position(int cx, int cy) {
    if (handle != 0 && !closed) module().set_cursor_position(*this, cx, cy);
}

void Window::set_position(int px, int py) {
    const bool was = internal_position;
    // Raising the flag turns two native moves into one: going from 10, 20 to 50, 60 would
    // otherwise pass through 50, 20. The earlier value is put back rather than false, so a call
    // from on_event, which has already raised it, makes no native call at all.
    internal_position = true;
    set_x(px);
    set_y(py);
    internal_position = was;
    if (handle != 0 && !was) module().set_position(*this, px, py);
}

void Window::set_size(int w, int h) {
    const bool was = internal_resize;
    // As in set_position, width and height reach the native window in one call.
    internal_resize = true;
    set_width(w);
    set_height(h);
    internal_resize = was;
    if (handle != 0 && !was) module().set_size(*this, w, h);
}

Dynamic Window::set_max_size(const Dynamic& value) {
    // A limit is sent only when an earlier one is stored. The constructor's zero limits count as
    // that, so the first limit set on a window with a handle goes through.
    if (handle != 0 && !max_size.is_nothing()) module().set_max_size(*this, whole(value, "x"), whole(value, "y"));
    return max_size = value;
}

Dynamic Window::set_min_size(const Dynamic& value) {
    if (handle != 0 && !min_size.is_nothing()) module().set_min_size(*this, whole(value, "x"), whole(value, "y"));
    return min_size = value;
}

const base::Reflection& Windowing::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.system.window.Windowing", &base::Object::static_reflection());
        r.field("window_count", &Windowing::window_count).field("module", &Windowing::module);
        return r;
    }();
    return r;
}

Windowing::Windowing(Kiln* owner) : app(owner), module(std::make_shared<modules::sdl::Windowing>(this)) {
    module->init();
}

Windowing::~Windowing() = default;

std::shared_ptr<Window> Windowing::create(const Dynamic& config) {
    std::shared_ptr<Window> w = Window::create(this, config);
    window_list[w->id] = w;
    window_handles[w->handle] = w->id;
    ++window_count;
    module->listen(*w);
    if (app && app->input && takes_input(config)) app->input->listen(*w);
    return w;
}

void Windowing::remove(Window& window) {
    window_list.erase(window.id);
    window_handles.erase(window.handle);
    // Lowered without checking the erase, so this expects one call per listed window.
    --window_count;
    module->unlisten(window);
    // `no_input` is a host-side key: only the asked config holds it.
    if (app && app->input && takes_input(window.asked_config)) app->input->unlisten(window);
}

std::shared_ptr<Window> Windowing::window_from_handle(std::int64_t handle) const {
    auto it = window_handles.find(handle);
    return it == window_handles.end() ? nullptr : window_from_id(it->second);
}

std::shared_ptr<Window> Windowing::window_from_id(int id) const {
    auto it = window_list.find(id);
    return it == window_list.end() ? nullptr : it->second;
}

int Windowing::enable_vsync(bool enable) { return module->system_enable_vsync(enable); }
void Windowing::enable_cursor(bool enable) { module->system_enable_cursor(enable); }
void Windowing::enable_cursor_lock(bool enable) { module->system_lock_cursor(enable); }

void Windowing::on_event(const Dynamic& event) {
    const Dynamic type = event.get("type");
    // Compared as a float, so the type matches whether it is held as an integer or a float; a type
    // that is no number is ignored.
    if (!type.is_number() || type.as_float() != static_cast<double>(sysevent::window)) return;
    const Dynamic record = event.get("window");
    if (auto w = window_from_id(whole(record, "window_id"))) w->on_event(record);
}

void Windowing::update() {
    module->update();
    // Windows' callbacks may create or destroy windows: both passes walk a snapshot.
    // The snapshot's room is this object's: a window's callback may drop its
    // last other owner.
    const std::shared_ptr<base::Object> keep = weak_from_this().lock();
    auto windows = update_room_.take();
    for (const auto& [id, w] : window_list) windows->push_back(w);
    // Every window in the snapshot is updated before the first one renders, so a render callback
    // sees the others already updated. A window destroyed along the way stays alive in the
    // snapshot, but its closed flag makes update and render skip it.
    for (const auto& w : *windows) w->update();
    for (const auto& w : *windows)
        if (w->auto_render) w->render();
}

void Windowing::destroy() { module->destroy(); }

}  // namespace kiln::system::window
