/*
 * Forwards window, cursor, vsync and display requests to a process-wide table of callable
 * primitives. Window requests reduce the Window to its `handle`, display queries pass their
 * indexes, and results come back unchanged. The table is filled on the first call to `natives()`
 * and shared by all instances, so replacing an entry changes what both the module and the
 * `Displays` methods do from the next call on. No geometry or flags are stored here: keeping the
 * Window's fields in step is left to the caller.
 */
#include "kiln/window/module/Windowing.h"

#include <GL/glew.h>

#include "kiln/common/Libs.h"
#include "kiln/gl/native/GLEntryPoints.h"
#include "kiln/window/Windowing.h"

namespace kiln::core::native::window {

using system::window::Window;

namespace {

// `Sig` fixes the C++ types of the call while `argument_count` is passed separately as a plain
// number, so the compiler does not check that the two agree.
template <class Sig>
api::NativeFunction<Sig> lookup(const char* name, int argument_count) {
    return api::Libs::load_as<Sig>("kiln", name, argument_count);
}

}  // namespace

// Builds a fresh table on each call. The types follow the primitives' declarations through
// `decltype`, but the name strings and counts are written by hand and must change with them:
// `kiln_window_create` takes two configs and a callback, hence 3. A field added to WindowNatives
// needs a line here too, since calling an empty `std::function` throws `std::bad_function_call`.
WindowNatives WindowNatives::bound() {
    WindowNatives n;
    n.create = lookup<decltype(kiln_window_create)>("kiln_window_create", 3);
    n.close = lookup<decltype(kiln_window_close)>("kiln_window_close", 1);
    n.show = lookup<decltype(kiln_window_show)>("kiln_window_show", 1);
    n.destroy_window = lookup<decltype(kiln_window_destroy_window)>("kiln_window_destroy_window", 1);
    n.update = lookup<decltype(kiln_window_update)>("kiln_window_update", 1);
    n.render = lookup<decltype(kiln_window_render)>("kiln_window_render", 1);
    n.swap = lookup<decltype(kiln_window_swap)>("kiln_window_swap", 1);
    n.simple_message = lookup<decltype(kiln_window_simple_message)>("kiln_window_simple_message", 3);
    n.set_size = lookup<decltype(kiln_window_set_size)>("kiln_window_set_size", 3);
    n.set_position = lookup<decltype(kiln_window_set_position)>("kiln_window_set_position", 3);
    n.set_title = lookup<decltype(kiln_window_set_title)>("kiln_window_set_title", 2);
    n.set_max_size = lookup<decltype(kiln_window_set_max_size)>("kiln_window_set_max_size", 3);
    n.set_min_size = lookup<decltype(kiln_window_set_min_size)>("kiln_window_set_min_size", 3);
    n.fullscreen = lookup<decltype(kiln_window_fullscreen)>("kiln_window_fullscreen", 3);
    n.bordered = lookup<decltype(kiln_window_bordered)>("kiln_window_bordered", 2);
    n.grab = lookup<decltype(kiln_window_grab)>("kiln_window_grab", 2);
    n.set_cursor_position = lookup<decltype(kiln_window_set_cursor_position)>("kiln_window_set_cursor_position", 3);
    n.show_cursor = lookup<decltype(kiln_system_show_cursor)>("kiln_system_show_cursor", 1);
    n.lock_cursor = lookup<decltype(kiln_system_lock_cursor)>("kiln_system_lock_cursor", 1);
    n.enable_vsync = lookup<decltype(kiln_system_enable_vsync)>("kiln_system_enable_vsync", 1);
    n.display_count = lookup<decltype(kiln_desktop_get_display_count)>("kiln_desktop_get_display_count", 0);
    n.display_mode_count =
        lookup<decltype(kiln_desktop_get_display_mode_count)>("kiln_desktop_get_display_mode_count", 1);
    n.display_native_mode =
        lookup<decltype(kiln_desktop_get_display_native_mode)>("kiln_desktop_get_display_native_mode", 1);
    n.display_current_mode =
        lookup<decltype(kiln_desktop_get_display_current_mode)>("kiln_desktop_get_display_current_mode", 1);
    n.display_mode = lookup<decltype(kiln_desktop_get_display_mode)>("kiln_desktop_get_display_mode", 2);
    n.display_bounds = lookup<decltype(kiln_desktop_get_display_bounds)>("kiln_desktop_get_display_bounds", 1);
    n.display_name = lookup<decltype(kiln_desktop_get_display_name)>("kiln_desktop_get_display_name", 1);
    // Through the GL table, which does nothing once the window is gone.
    n.clear_frame = [] {
        // The colour has to be set before the clear that uses it, and it stays set in the GL
        // context for later clears. The leading `kiln::` matters: inside this namespace a bare
        // `native` would mean `kiln::core::native`.
        kiln::native::gl::calls.ClearColor(0, 0, 0, 1);
        kiln::native::gl::calls.Clear(GL_COLOR_BUFFER_BIT);
    };
    return n;
}

// Returns the table itself rather than a copy, so assigning to an entry through the reference
// lasts until it is assigned again or the table is reset.
WindowNatives& Windowing::natives() {
    static WindowNatives n = WindowNatives::bound();
    return n;
}

// Assigns over the existing table, so references obtained earlier from `natives()` stay valid;
// every entry is replaced, `clear_frame` included.
void Windowing::reset_natives() { natives() = WindowNatives::bound(); }

const base::Reflection& Windowing::static_reflection() {
    static const base::Reflection r("kiln.core.native.window.Windowing", &base::Object::static_reflection());
    return r;
}

// There is no handle yet, so the outcome arrives through `on_created`. Both configs have the same
// type, so swapping them would still compile; the render config goes first here.
void Windowing::create(const base::Dynamic& render_config, const base::Dynamic& config,
                       const kiln::window::CreatedCallback& on_created) {
    natives().create(render_config, config, on_created);
}

void Windowing::close(const Window& w) { natives().close(w.handle); }
void Windowing::show(const Window& w) { natives().show(w.handle); }
void Windowing::destroy_window(const Window& w) { natives().destroy_window(w.handle); }
// Named apart from the module's own `update()`, which is empty; this is the one that reaches the
// native window.
void Windowing::update_window(const Window& w) { natives().update(w.handle); }
void Windowing::render(const Window& w) { natives().render(w.handle); }
void Windowing::swap(const Window& w) { natives().swap(w.handle); }
void Windowing::simple_message(const Window& w, const std::string& message, const std::string& title) {
    natives().simple_message(w.handle, message, title);
}
void Windowing::set_size(const Window& w, int width, int height) { natives().set_size(w.handle, width, height); }
void Windowing::set_position(const Window& w, int x, int y) { natives().set_position(w.handle, x, y); }
void Windowing::set_title(const Window& w, const std::string& title) { natives().set_title(w.handle, title); }
void Windowing::set_max_size(const Window& w, int width, int height) {
    natives().set_max_size(w.handle, width, height);
}
void Windowing::set_min_size(const Window& w, int width, int height) {
    natives().set_min_size(w.handle, width, height);
}
void Windowing::fullscreen(const Window& w, bool enable) {
    // The mode is read from `config`, not `asked_config`, at each call, and is passed even when
    // `enable` is false. With no `fullscreen_desktop` entry the default false gives mode 1.
    natives().fullscreen(w.handle, enable, w.config.get_bool("fullscreen_desktop", false) ? 0 : 1);
}
void Windowing::bordered(const Window& w, bool enable) { natives().bordered(w.handle, enable); }
void Windowing::grab(const Window& w, bool enable) { natives().grab(w.handle, enable); }
void Windowing::set_cursor_position(const Window& w, int x, int y) { natives().set_cursor_position(w.handle, x, y); }
void Windowing::system_lock_cursor(bool enable) { natives().lock_cursor(enable); }
void Windowing::system_enable_cursor(bool enable) { natives().show_cursor(enable); }
// Takes no window, like the two cursor switches above; the primitive's status is handed back for
// the caller to check.
int Windowing::system_enable_vsync(bool enable) { return natives().enable_vsync(enable); }
// The `Displays` methods use no state of their own, so the windowing system and its module, which
// both inherit them, get their answers from the same entries.
int Displays::display_count() const { return Windowing::natives().display_count(); }
int Displays::display_mode_count(int display) const { return Windowing::natives().display_mode_count(display); }
base::Dynamic Displays::display_native_mode(int display) const {
    return Windowing::natives().display_native_mode(display);
}
base::Dynamic Displays::display_current_mode(int display) const {
    return Windowing::natives().display_current_mode(display);
}
base::Dynamic Displays::display_mode(int display, int index) const {
    return Windowing::natives().display_mode(display, index);
}
base::Dynamic Displays::display_bounds(int display) const { return Windowing::natives().display_bounds(display); }
std::string Displays::display_name(int display) const { return Windowing::natives().display_name(display); }
void Windowing::clear_frame() { natives().clear_frame(); }

}  // namespace kiln::core::native::window
