/*
 * Keeps a screen's size and its cursor's state, and passes cursor changes on to optional device
 * callbacks. The Cursor setters call their callback, where one is set, before storing the value.
 * The sizes, middle and bounds that Screen hands out are computed on each call, so nothing needs
 * refreshing after internal_resized, and changing a returned object leaves the screen as it was.
 */
#include "zoro/Screen.h"

#include <cmath>

#include "base/Borrowed.h"
#include "base/Numbers.h"
#include "zoro/Core.h"

namespace zoro {

const base::Reflection& Cursor::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Cursor", &base::Object::static_reflection());
        r.property("visible", &Cursor::get_visible, &Cursor::set_visible)
            .property("grab", &Cursor::get_grab, &Cursor::set_grab)
            .property("lock", &Cursor::get_lock, &Cursor::set_lock)
            .property("pos", &Cursor::get_pos, &Cursor::set_pos)
            .custom("screen",
                    [](const base::Object& o) { return base::borrowed(static_cast<const Cursor&>(o).screen); })
            .field("ignore", &Cursor::ignore);
        return r;
    }();
    return r;
}

Cursor::Cursor(Screen* owner, Device dev) : screen(owner), device(std::move(dev)) {
    set_pos(std::make_shared<prism::Vector>());
}

// Stores a position without moving the device's pointer: ignore makes set_pos skip the warp. The
// flag is false afterwards, whatever it was before.
void Cursor::set_internal(std::shared_ptr<prism::Vector> p) {
    ignore = true;
    set_pos(std::move(p));
    ignore = false;
}

std::shared_ptr<prism::Vector> Cursor::set_pos(std::shared_ptr<prism::Vector> p) {
    // The warp needs an earlier position, a new one that is not null, and ignore unset; a first
    // position is therefore just stored. Changing the coordinates of the stored vector in place
    // warps nothing, since only this setter calls the device.
    if (pos && p && !ignore && device.warp) device.warp(base::to_int(p->x), base::to_int(p->y));
    pos = std::move(p);
    return pos;
}

bool Cursor::set_visible(bool v) {
    if (device.show) device.show(v);
    visible = v;
    return visible;
}

bool Cursor::set_lock(bool v) {
    if (device.lock) device.lock(v);
    lock = v;
    return lock;
}

bool Cursor::set_grab(bool v) {
    if (device.grab) device.grab(v);
    grab = v;
    return grab;
}

const base::Reflection& Screen::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Screen", &base::Object::static_reflection());
        r.field("width", &Screen::width)
            .field("height", &Screen::height)
            .field("cursor", &Screen::cursor)
            .custom("core", [](const base::Object& o) { return base::borrowed(static_cast<const Screen&>(o).core); })
            .property("w", &Screen::get_w)
            .property("h", &Screen::get_h)
            .property("mid", &Screen::get_mid)
            .property("size", &Screen::get_size)
            .property("bounds", &Screen::get_bounds);
        return r;
    }();
    return r;
}

Screen::Screen(Core* owner, int w, int h, Cursor::Device device)
    : width(w), height(h), cursor(std::make_shared<Cursor>(this, std::move(device))), core(owner) {}

bool Screen::point_inside(const prism::Vector& p) const { return point_inside_xy(p.x, p.y); }

// The edges count as inside: with a width of 800, x = 800 is in and 800.5 is out. A NaN coordinate
// fails each comparison and so counts as inside too.
bool Screen::point_inside_xy(double x, double y) const { return !(x < 0 || y < 0 || x > width || y > height); }

void Screen::internal_resized(double w, double h) {
    width = w;
    height = h;
}

int Screen::get_w() const { return base::to_int(width); }
int Screen::get_h() const { return base::to_int(height); }

std::shared_ptr<prism::Vector> Screen::get_mid() const {
    // Rounds halves up to whole coordinates: a width of 801 gives 400.5 + 0.5 = 401, and 800 gives
    // 400.
    return std::make_shared<prism::Vector>(std::floor(get_w() * 0.5 + 0.5), std::floor(get_h() * 0.5 + 0.5));
}

std::shared_ptr<prism::Vector> Screen::get_size() const { return std::make_shared<prism::Vector>(get_w(), get_h()); }

std::shared_ptr<prism::Rectangle> Screen::get_bounds() const {
    return std::make_shared<prism::Rectangle>(0, 0, get_w(), get_h());
}

std::string Screen::to_string() const {
    return "zoro.Screen({ w:" + std::to_string(get_w()) + ", h:" + std::to_string(get_h()) + " })";
}

}  // namespace zoro
