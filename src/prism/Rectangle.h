#pragma once
// An axis-aligned rectangle: corner (x, y), width w and height h. Unlike the
// vector, every write reports at once: each field's setter calls that field's
// listener right after its own write, so an operation that writes several
// fields reports them one by one in the order x, y, w, h (also unchanged ones).
//
// Ownership as the vector's: inline or by shared_ptr where shared; copies take
// the four fields only, assignment is deleted in favour of `copy_from`.

#include <optional>
#include <string>
#include <utility>

#include "base/Object.h"
#include "prism/Listener.h"

namespace prism {

class Vector;

class Rectangle final : public base::Object {
    BASE_REFLECTED(Rectangle)

public:
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool ignore_listeners = false;

private:
    // Which of the four listener slots hold a listener, beside the flag above.
    unsigned char heard_ = 0;

public:
    explicit Rectangle(double x_ = 0, double y_ = 0, double w_ = 0, double h_ = 0) : x(x_), y(y_), w(w_), h(h_) {}
    Rectangle(const Rectangle& o) : base::Object(), x(o.x), y(o.y), w(o.w), h(o.h) {}
    Rectangle& operator=(const Rectangle&) = delete;
    ~Rectangle() override { slots_.release(heard_); }

    // The fields' listeners (empty when none is set); the slots are made on
    // the first listener set, as most rectangles are never listened to.
    const Listener& listen_x() const { return slot(0); }
    const Listener& listen_y() const { return slot(1); }
    const Listener& listen_w() const { return slot(2); }
    const Listener& listen_h() const { return slot(3); }
    void set_listen_x(Listener l) { put(0, std::move(l)); }
    void set_listen_y(Listener l) { put(1, std::move(l)); }
    void set_listen_w(Listener l) { put(2, std::move(l)); }
    void set_listen_h(Listener l) { put(3, std::move(l)); }

    double get_x() const { return x; }
    double get_y() const { return y; }
    double get_w() const { return w; }
    double get_h() const { return h; }
    double set_x(double v) { return write(x, 0, v); }
    double set_y(double v) { return write(y, 1, v); }
    double set_w(double v) { return write(w, 2, v); }
    double set_h(double v) { return write(h, 3, v); }

    // All four edges belong to the rectangle; a negative size contains nothing.
    bool point_inside(const Vector& p) const;
    // Interiors overlap: rectangles that only touch do not. False for none.
    bool overlaps(const Rectangle* other) const;
    bool overlaps(const Rectangle& other) const { return overlaps(&other); }
    Rectangle clone() const { return Rectangle(x, y, w, h); }
    // Exact equality of the four fields; false for none.
    bool equal(const Rectangle* other) const {
        return other && x == other->x && y == other->y && w == other->w && h == other->h;
    }
    bool equal(const Rectangle& other) const { return equal(&other); }
    void copy_from(const Rectangle& o);
    // Absent arguments keep their values; every field is still written and reported.
    Rectangle& set(std::optional<double> nx = {}, std::optional<double> ny = {}, std::optional<double> nw = {},
                   std::optional<double> nh = {});
    std::string toString() const;

    static void listen(Rectangle& r, const Listener& listener) {
        for (int i = 0; i < 4; ++i) r.put(i, listener);
    }

private:
    ListenerSlots<4> slots_;

    const Listener& slot(int i) const { return slots_.get(heard_, i); }
    void put(int i, Listener l) { const Listener old = slots_.put(heard_, i, std::move(l)); }
    double write(double& field, int i, double v) {
        field = v;
        if ((heard_ & (1u << i)) && !ignore_listeners) slot(i)(v);
        return field;
    }
};

}  // namespace prism
