#pragma once
// The native half of windowing over SDL2: native windows that all share one
// OpenGL context (made, with GLEW, by the first window that gets one), the
// kiln_window_* / kiln_desktop_* / kiln_system_* primitives the host side
// calls, and the display queries.
//
// A native window crosses to the host side as a handle: the key of a live
// entry in a validated table, never an address, so a stale or forged handle
// finds nothing. 0 means none; every primitive given no live window does
// nothing.
//
// Main thread only. The creation callback and the destroyed window record
// reach the host synchronously, inside the primitive call.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Dynamic.h"

namespace kiln::window {

// (handle, window id, {config, render_config}); handle 0, id -1 (or the SDL
// id when the SDL window was made) and absent configs on failure.
using CreatedCallback = std::function<void(std::int64_t handle, int id, const base::Dynamic& configs)>;

struct WindowConfig {
    std::string title = "kiln";
    bool fullscreen = false;
    bool fullscreen_desktop = true;
    bool resizable = true;
    bool borderless = false;
    int x = 0;
    int y = 0;
    int width = 960;
    int height = 640;

    static WindowConfig from(const base::Dynamic& record);
    base::Dynamic to_record() const;
};

struct RenderConfig {
    bool depth = false;
    bool stencil = false;
    int red_bits = 8;
    int green_bits = 8;
    int blue_bits = 8;
    int alpha_bits = 8;
    int depth_bits = 0;
    int stencil_bits = 0;
    int antialiasing = 0;
    int major = 0;
    int minor = 0;
    int profile = 0;  // 0 compatibility, 1 core, anything else: the driver's choice

    // A present record without its `opengl` entry is refused (std::invalid_argument).
    static RenderConfig from(const base::Dynamic& record);
    base::Dynamic to_record() const;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    // `handle` is the number the host side will know this window by.
    virtual void create(std::int64_t handle, const RenderConfig& render, const WindowConfig& config,
                        CreatedCallback callback) = 0;
    virtual void simple_message(const std::string& message, const std::string& title) = 0;
    virtual void update() = 0;
    virtual void render() = 0;
    virtual void swap() = 0;
    virtual void close() = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual SDL_Window* sdl_window() const = 0;
    virtual void set_size(int w, int h) = 0;
    virtual void set_position(int x, int y) = 0;
    virtual void set_title(const std::string& title) = 0;
    virtual void set_max_size(int w, int h) = 0;
    virtual void set_min_size(int w, int h) = 0;
    virtual void fullscreen(bool enable, int mode) = 0;
    virtual void bordered(bool enable) = 0;
    virtual void grab(bool enable) = 0;
    virtual void set_cursor_position(int x, int y) = 0;

    int id = -1;
    bool closed = true;
    WindowConfig config;
    RenderConfig render_config;
    CreatedCallback created;
};

class WindowSDL2 : public Window {
public:
    ~WindowSDL2() override;

    void create(std::int64_t handle, const RenderConfig& render, const WindowConfig& config,
                CreatedCallback callback) override;
    void simple_message(const std::string& message, const std::string& title) override;
    void update() override;
    void render() override;
    void swap() override;
    void close() override;
    void show() override;
    void destroy() override;
    SDL_Window* sdl_window() const override { return window_; }
    void set_size(int w, int h) override;
    void set_position(int x, int y) override;
    void set_title(const std::string& title) override;
    void set_max_size(int w, int h) override;
    void set_min_size(int w, int h) override;
    void fullscreen(bool enable, int mode) override;
    void bordered(bool enable) override;
    void grab(bool enable) override;
    void set_cursor_position(int x, int y) override;

private:
    bool create_context();
    void fail();
    void cover_display(bool enable);

    SDL_Window* window_ = nullptr;
    // Where the window stood before it was stretched over its display by hand.
    std::optional<SDL_Rect> windowed_;
};

// Why the last window could not be made (no display, the GL context the
// driver refused and its answer, ...), for the player; "" when it was made.
std::string creation_failure();

// The step at which the last window could not be made: what a player mends
// differs (the display, the window's size and flags, the GL version asked).
enum class CreationStep { none, display, window, context };
CreationStep creation_failure_step();

// Number of live native windows.
std::size_t open_window_count();

// Releases every native window, the shared context and the video flag, so a
// later run in the same process starts afresh; called before SDL quits.
void shutdown_windows();

}  // namespace kiln::window

// Primitives (registered by name).
void kiln_window_create(const base::Dynamic& render_config, const base::Dynamic& window_config,
                        const kiln::window::CreatedCallback& callback);
void kiln_window_close(std::int64_t handle);
void kiln_window_show(std::int64_t handle);
void kiln_window_destroy_window(std::int64_t handle);
void kiln_window_update(std::int64_t handle);
void kiln_window_render(std::int64_t handle);
void kiln_window_swap(std::int64_t handle);
void kiln_window_simple_message(std::int64_t handle, const std::string& message, const std::string& title);
void kiln_window_set_size(std::int64_t handle, int w, int h);
void kiln_window_set_position(std::int64_t handle, int x, int y);
void kiln_window_set_title(std::int64_t handle, const std::string& title);
void kiln_window_set_max_size(std::int64_t handle, int w, int h);
void kiln_window_set_min_size(std::int64_t handle, int w, int h);
void kiln_window_fullscreen(std::int64_t handle, bool enable, int mode);
void kiln_window_bordered(std::int64_t handle, bool enable);
void kiln_window_grab(std::int64_t handle, bool enable);
void kiln_window_set_cursor_position(std::int64_t handle, int x, int y);
void kiln_system_show_cursor(bool enable);
void kiln_system_lock_cursor(bool enable);
int kiln_system_enable_vsync(bool enable);
int kiln_desktop_get_display_count();
int kiln_desktop_get_display_mode_count(int display);
base::Dynamic kiln_desktop_get_display_native_mode(int display);
base::Dynamic kiln_desktop_get_display_current_mode(int display);
base::Dynamic kiln_desktop_get_display_mode(int display, int index);
base::Dynamic kiln_desktop_get_display_bounds(int display);
std::string kiln_desktop_get_display_name(int display);
