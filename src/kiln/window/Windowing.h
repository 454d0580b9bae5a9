#pragma once
// The windowing system and its windows. The platform core creates the
// windowing system last of its systems, asks it for the default window, hands
// it every record once ready, and calls `update` once per rendered frame,
// which updates and renders every window.
//
// A Window mirrors its native window's geometry and flags on this side, holds
// the two callbacks through which the engine hears the window's records and
// draws into it, and pushes every property change to the native window
// through the native windowing module. Changes the native side reports (moves,
// resizes) update the fields without being sent back.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/Dynamic.h"
#include "base/Snapshot.h"
#include "base/Object.h"
#include "kiln/window/module/Displays.h"

namespace kiln {
class Kiln;
}
namespace kiln::modules::sdl {
class Windowing;
}

namespace kiln::system::window {

class Windowing;

// SDL's "place it anywhere" window position.
constexpr int position_undefined = 0x1FFF0000;

// Window record types (SDL's window event id plus one; 1 and 16 are sent by
// this system's own creation and destruction).
namespace winevent {
enum : int {
    unknown = 0,
    created = 1,
    shown = 2,
    hidden = 3,
    exposed = 4,
    moved = 5,
    resized = 6,
    size_changed = 7,
    minimized = 8,
    maximized = 9,
    restored = 10,
    enter = 11,
    leave = 12,
    focus_gained = 13,
    focus_lost = 14,
    close = 15,
    destroyed = 16,
};
}

class Window : public base::Object {
    BASE_REFLECTED(Window)
    struct Key {};

public:
    Window(Key, Windowing* system, base::Dynamic config);
    // Creates the window, natively too; check `handle` for success.
    static std::shared_ptr<Window> create(Windowing* system, base::Dynamic config);

    int id = 0;
    Windowing* system = nullptr;  // the owning windowing system; not owned
    base::Dynamic asked_config;
    base::Dynamic config;
    std::int64_t handle = 0;  // 0: no native window
    std::function<void(const base::Dynamic&)> onevent;
    std::function<void(Window&)> onrender;
    std::string title = "kiln window";
    bool bordered = true;
    bool grab = false;
    bool fullscreen = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    base::Dynamic max_size;
    base::Dynamic min_size;
    bool auto_swap = true;
    // Set by `onrender` when it drew nothing new: the frame on show stays and
    // this render does not swap. Cleared before each render.
    bool keep_frame = false;
    bool auto_render = true;
    bool closed = true;
    bool minimized = false;
    bool internal_position = false;
    bool internal_resize = false;

    // The native side's creation callback; configs = {config, render_config},
    // absent (with handle 0) on failure.
    void on_window_created(std::int64_t handle, int id, const base::Dynamic& configs);
    void on_event(const base::Dynamic& event);
    void update();
    void render();
    void swap();
    void destroy();
    void close();
    void show();
    void simple_message(const std::string& message, const std::string& title = "");
    bool get_fullscreen() const { return fullscreen; }
    bool set_fullscreen(bool value);
    bool get_bordered() const { return bordered; }
    bool get_grab() const { return grab; }
    base::Dynamic get_max_size() const { return max_size; }
    base::Dynamic get_min_size() const { return min_size; }
    std::string get_title() const { return title; }
    std::string set_title(const std::string& value);
    int set_x(int value);
    int set_y(int value);
    int set_width(int value);
    int set_height(int value);
    void set_cursor_position(int x, int y);
    void set_position(int x, int y);
    void set_size(int w, int h);
    // {x, y}; absent is allowed and turns the limit's native updates off.
    base::Dynamic set_max_size(const base::Dynamic& value);
    base::Dynamic set_min_size(const base::Dynamic& value);
    bool set_bordered(bool value);
    bool set_grab(bool value);

private:
    modules::sdl::Windowing& module() const;
};

class Windowing : public base::Object, public core::native::window::Displays {
    BASE_REFLECTED(Windowing)
public:
    explicit Windowing(Kiln* app);
    ~Windowing() override;

    std::unordered_map<int, std::shared_ptr<Window>> window_list;
    std::map<std::int64_t, int> window_handles;  // native handle -> window id
    int window_count = 0;
    Kiln* app = nullptr;  // the owning platform core; not owned
    std::shared_ptr<modules::sdl::Windowing> module;

    // The window, whether or not its native creation succeeded.
    std::shared_ptr<Window> create(const base::Dynamic& config);
    void remove(Window& window);
    std::shared_ptr<Window> window_from_handle(std::int64_t handle) const;
    std::shared_ptr<Window> window_from_id(int id) const;
    // 0 on success, -1 when the driver refuses.
    int enable_vsync(bool enable);
    void enable_cursor(bool enable);
    void enable_cursor_lock(bool enable);
    void on_event(const base::Dynamic& event);
    void update();
    void destroy();

private:
    // The room of `update`'s snapshot of the windows.
    base::SnapshotRoom<std::shared_ptr<Window>> update_room_;
};

}  // namespace kiln::system::window
