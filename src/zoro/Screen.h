#pragma once
// The engine's view of the window's drawable size, and the mouse cursor.
//
// The screen's size changes only through `internal_resized` (the core calls
// it on window size events). The cursor keeps the last position it was given
// (by reference) and forwards its switches to the platform: warping the
// system cursor, showing it, relative mode and grabbing. Those four reach the
// platform through `device`; an empty entry does nothing.

#include <functional>
#include <memory>
#include <string>

#include "base/Object.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"

namespace zoro {

class Core;
class Screen;

class Cursor final : public base::Object {
    BASE_REFLECTED(Cursor)
public:
    struct Device {
        std::function<void(int x, int y)> warp;  // the default window's set_cursor_position
        std::function<void(bool)> show;          // the windowing system's enable_cursor
        std::function<void(bool)> lock;          // the windowing system's enable_cursor_lock
        std::function<void(bool)> grab;          // the default window's grab
    };

    explicit Cursor(Screen* screen, Device device = {});

    bool visible = true;
    bool grab = false;
    bool lock = false;
    std::shared_ptr<prism::Vector> pos;
    Screen* screen = nullptr;  // the owner; not owned
    bool ignore = false;
    Device device;

    // Moves `pos` without warping the system cursor.
    void set_internal(std::shared_ptr<prism::Vector> p);
    bool get_visible() const { return visible; }
    bool set_visible(bool v);
    bool get_grab() const { return grab; }
    bool get_lock() const { return lock; }
    bool set_grab(bool v);
    bool set_lock(bool v);
    std::shared_ptr<prism::Vector> get_pos() const { return pos; }
    // Warps the system cursor (when there was a position, p is one and the
    // cursor is not ignoring), then keeps p itself.
    std::shared_ptr<prism::Vector> set_pos(std::shared_ptr<prism::Vector> p);
};

class Screen final : public base::Object {
    BASE_REFLECTED(Screen)
public:
    Screen(Core* core, int w, int h, Cursor::Device device = {});
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    double width = 0;
    double height = 0;
    std::shared_ptr<Cursor> cursor;
    Core* core = nullptr;  // not owned

    // The edges count as inside.
    bool point_inside(const prism::Vector& p) const;
    bool point_inside_xy(double x, double y) const;
    void internal_resized(double w, double h);
    // Each read makes a new object.
    std::shared_ptr<prism::Vector> get_mid() const;
    std::shared_ptr<prism::Vector> get_size() const;
    std::shared_ptr<prism::Rectangle> get_bounds() const;
    int get_w() const;
    int get_h() const;
    std::string to_string() const;
};

}  // namespace zoro
