#pragma once
// The windowing system's link to the native side: every native window
// operation is one primitive, reached by name (kiln_window_*, kiln_system_*,
// kiln_desktop_*) and given the window's native handle.
//
// The primitives sit in one class-level table, bound by name on first use. A
// test may replace entries (to count calls, or to run without a display) and
// put the bound ones back with `reset_natives`.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/window/module/Displays.h"
#include "kiln/window/native/Window.h"

namespace kiln::system::window {
class Windowing;
class Window;
}  // namespace kiln::system::window

namespace kiln::core::native::window {

using Handle = std::int64_t;

struct WindowNatives {
    std::function<void(const base::Dynamic&, const base::Dynamic&, const kiln::window::CreatedCallback&)> create;
    std::function<void(Handle)> close, show, destroy_window, update, render, swap;
    std::function<void(Handle, const std::string&, const std::string&)> simple_message;
    std::function<void(Handle, int, int)> set_size, set_position, set_max_size, set_min_size, set_cursor_position;
    std::function<void(Handle, const std::string&)> set_title;
    std::function<void(Handle, bool, int)> fullscreen;
    std::function<void(Handle, bool)> bordered, grab;
    std::function<void(bool)> show_cursor, lock_cursor;
    std::function<int(bool)> enable_vsync;
    std::function<int()> display_count;
    std::function<int(int)> display_mode_count;
    std::function<base::Dynamic(int)> display_native_mode, display_current_mode, display_bounds;
    std::function<base::Dynamic(int, int)> display_mode;
    std::function<std::string(int)> display_name;
    // Clears the current framebuffer to (0, 0, 0, 1): the frame of a window
    // that has no render callback yet.
    std::function<void()> clear_frame;

    // Every primitive looked up by name and argument count.
    static WindowNatives bound();
};

class Windowing : public base::Object, public Displays {
    BASE_REFLECTED(Windowing)
public:
    explicit Windowing(system::window::Windowing* system) : system(system) {}

    system::window::Windowing* system = nullptr;  // the windowing system that made this; not owned

    static WindowNatives& natives();
    static void reset_natives();

    void init() {}
    void update() {}
    void destroy() {}
    void on_event(const base::Dynamic& /*event*/) {}
    void listen(system::window::Window& /*window*/) {}
    void unlisten(system::window::Window& /*window*/) {}
    void create(const base::Dynamic& render_config, const base::Dynamic& config,
                const kiln::window::CreatedCallback& on_created);
    void close(const system::window::Window& window);
    void show(const system::window::Window& window);
    void destroy_window(const system::window::Window& window);
    void update_window(const system::window::Window& window);
    void render(const system::window::Window& window);
    void swap(const system::window::Window& window);
    void simple_message(const system::window::Window& window, const std::string& message,
                        const std::string& title = "");
    void set_size(const system::window::Window& window, int w, int h);
    void set_position(const system::window::Window& window, int x, int y);
    void set_title(const system::window::Window& window, const std::string& title);
    void set_max_size(const system::window::Window& window, int w, int h);
    void set_min_size(const system::window::Window& window, int w, int h);
    // Mode 0 (desktop-sized) when the window's config asks for desktop full screen, else 1.
    void fullscreen(const system::window::Window& window, bool enable);
    void bordered(const system::window::Window& window, bool enable);
    void grab(const system::window::Window& window, bool enable);
    void set_cursor_position(const system::window::Window& window, int x, int y);
    void system_lock_cursor(bool enable);
    void system_enable_cursor(bool enable);
    int system_enable_vsync(bool enable);
    void clear_frame();
};

}  // namespace kiln::core::native::window
