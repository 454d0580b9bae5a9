#pragma once
// The windowing system and its windows. The platform core creates the
// windowing system last of its systems, asks it for the default window, hands
// it every record once ready, and calls `update` once per rendered frame,
// which updates and renders every window.
//
// This is the frame the platform core drives. Windows here have no native
// window behind them yet: creation hands out an opaque handle for any config
// asking for a positive size and fails (no handle) otherwise, and rendering
// calls the window's render callback.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace kiln {
class Kiln;
}

namespace kiln::system::window {

class Windowing;

class Window : public base::Object {
    BASE_REFLECTED(Window)
    struct Key {};

public:
    Window(Key, Windowing* system, base::Dynamic config);
    // Creates the window; check `handle` for success.
    static std::shared_ptr<Window> create(Windowing* system, base::Dynamic config);

    int id = 0;
    Windowing* system = nullptr;  // the owning windowing system; not owned
    base::Dynamic asked_config;
    base::Dynamic config;
    std::int64_t handle = 0;  // 0: no native window
    std::function<void(const base::Dynamic&)> onevent;
    std::function<void(Window&)> onrender;
    bool auto_swap = true;
    bool auto_render = true;
    bool closed = true;
    bool minimized = false;

    virtual void on_event(const base::Dynamic& event);
    virtual void update();
    virtual void render();
    virtual void swap();
    virtual void destroy();
    virtual void close();
};

class Windowing : public base::Object {
    BASE_REFLECTED(Windowing)
public:
    explicit Windowing(Kiln* app);

    std::map<int, std::shared_ptr<Window>> window_list;
    int window_count = 0;
    Kiln* app = nullptr;  // the owning platform core; not owned

    // The window, whether or not its creation succeeded.
    virtual std::shared_ptr<Window> create(const base::Dynamic& config);
    virtual void remove(Window& window);
    virtual std::shared_ptr<Window> window_from_id(int id) const;
    virtual void on_event(const base::Dynamic& event);
    virtual void update();
    virtual void destroy();

private:
    friend class Window;
    int next_id_ = 1;
};

}  // namespace kiln::system::window
