#pragma once
// A mutable vector of four doubles: the value type of positions, sizes, scales,
// directions and Euler angles.
//
// Ownership: a Vector is a plain object that lives wherever its user puts it,
// inline in another object or on the stack. Where several owners must see one
// vector (a transform's position that an entity forwards, the record that a
// matrix decomposition fills) it is held by std::shared_ptr<Vector>. Operations
// that make a new vector return it by value, so the maths allocates nothing.
// Copying a vector copies its four components only: listeners belong to the
// object they were installed on, so a copy starts without them, like `clone`.
// Assignment is deleted because it would change the components without telling
// the listeners; use `copy_from`.
//
// Listener protocol: a single-component setter calls its listener right after
// its write. An operation that changes several components writes all of them
// first and then calls the x, y and z listeners once each (x and y only for the
// `_xy` operations and `set_angle2D`), reading the presence of each listener,
// `ignore_listeners` and the component anew before each call. `w` has no
// listener and only `set`, `copy_from`, `clone` and the constructor carry it.

#include <cmath>
#include <string>
#include <utility>

#include "base/Object.h"
#include "prism/Listener.h"

namespace prism {

class Matrix;
class Quaternion;
class Spatial;

class Vector final : public base::Object {
    BASE_REFLECTED(Vector)

public:
    // Degrees to radians and back, the literals the whole system converts with.
    static constexpr double TO_RADIANS = 0.017453292519943278;
    static constexpr double TO_DEGREES = 57.29577951308238;

    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;
    bool ignore_listeners = false;
    // While true, the three single-component setters store without calling
    // their listener (an owner filling in a vector it is building).
    bool _construct = false;

private:
    // Beside the two flags above, where it takes no room of its own: the
    // state of the listener slots (see `heard`).
    unsigned char heard_ = 0;

public:
    explicit Vector(double x_ = 0, double y_ = 0, double z_ = 0, double w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
    Vector(const Vector& o) : base::Object(), x(o.x), y(o.y), z(o.z), w(o.w) {}
    Vector& operator=(const Vector&) = delete;
    ~Vector() override { slots_.release(heard_); }

    // The components' listeners (empty when none is set). Most vectors are
    // never listened to: their slots are made on the first listener set.
    const Listener& listen_x() const { return slot(0); }
    const Listener& listen_y() const { return slot(1); }
    const Listener& listen_z() const { return slot(2); }
    void set_listen_x(Listener l) { put(0, std::move(l)); }
    void set_listen_y(Listener l) { put(1, std::move(l)); }
    void set_listen_z(Listener l) { put(2, std::move(l)); }
    // Whether x, y and z all call `listener`.
    bool listened_by(const Listener& listener) const;

    double get_x() const { return x; }
    double get_y() const { return y; }
    double get_z() const { return z; }
    // Store, call that component's listener, return the component read again.
    double set_x(double v) {
        x = v;
        if ((heard_ & heard(0)) && !_construct && !ignore_listeners) tell(0, v);
        return x;
    }
    double set_y(double v) {
        y = v;
        if ((heard_ & heard(1)) && !_construct && !ignore_listeners) tell(1, v);
        return y;
    }
    double set_z(double v) {
        z = v;
        if ((heard_ & heard(2)) && !_construct && !ignore_listeners) tell(2, v);
        return z;
    }

    Vector& copy_from(const Vector& o) {
        x = o.x, y = o.y, z = o.z, w = o.w;
        return notify_xyz();
    }
    Vector& set(double nx, double ny, double nz, double nw) {
        x = nx, y = ny, z = nz, w = nw;
        return notify_xyz();
    }
    Vector& set_xy(double nx, double ny) {
        x = nx, y = ny;
        return notify_xy();
    }
    Vector& set_xyz(double nx, double ny, double nz) {
        x = nx, y = ny, z = nz;
        return notify_xyz();
    }

    // t is clamped to 0..1 (a NaN passes unchanged).
    Vector& lerp_xy(double tx, double ty, double t);
    Vector& lerp_xyz(double tx, double ty, double tz, double t);
    Vector& lerp(const Vector& other, double t) { return lerp_xyz(other.x, other.y, other.z, t); }
    // Moves 1/weight of the way to the target; a weight of 0 counts as 1e-8.
    Vector& weighted_average_xy(double tx, double ty, double weight);
    Vector& weighted_average_xyz(double tx, double ty, double tz, double weight);

    // Rounds to the nearest whole number, halves upwards (2.5 -> 3, -2.5 -> -2),
    // through a signed 32-bit integer (values beyond it clamp).
    Vector& int_xyz();
    Vector& int_x();
    Vector& int_y();
    Vector& int_z();

    bool equals(const Vector& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    Vector clone() const { return Vector(x, y, z, w); }
    std::string toString() const;

    Vector& normalize();
    double dot(const Vector& o) const { return x * o.x + y * o.y + z * o.z; }
    // This becomes a x b; this may be a or b.
    Vector& cross(const Vector& a, const Vector& b) {
        const double nx = a.y * b.z - a.z * b.y, ny = a.z * b.x - a.x * b.z, nz = a.x * b.y - a.y * b.x;
        x = nx, y = ny, z = nz;
        return notify_xyz();
    }
    Vector& invert() { return assign(-x, -y, -z); }

    Vector& add(const Vector& o) { return assign(x + o.x, y + o.y, z + o.z); }
    Vector& subtract(const Vector& o) { return assign(x - o.x, y - o.y, z - o.z); }
    Vector& multiply(const Vector& o) { return assign(x * o.x, y * o.y, z * o.z); }
    Vector& divide(const Vector& o) { return assign(x / o.x, y / o.y, z / o.z); }
    Vector& add_xyz(double ax = 0, double ay = 0, double az = 0) { return assign(x + ax, y + ay, z + az); }
    Vector& subtract_xyz(double ax = 0, double ay = 0, double az = 0) { return assign(x - ax, y - ay, z - az); }
    Vector& multiply_xyz(double ax = 1, double ay = 1, double az = 1) { return assign(x * ax, y * ay, z * az); }
    Vector& divide_xyz(double ax = 1, double ay = 1, double az = 1) { return assign(x / ax, y / ay, z / az); }
    Vector& addScalar(double f) { return assign(x + f, y + f, z + f); }
    Vector& subtractScalar(double f) { return assign(x - f, y - f, z - f); }
    Vector& multiplyScalar(double f) { return assign(x * f, y * f, z * f); }
    // Division by 0 (either sign) gives the zero vector rather than infinities.
    Vector& divideScalar(double f) {
        if (f == 0) return assign(0, 0, 0);
        return assign(x / f, y / f, z / f);
    }

    double get_length() const { return std::sqrt(get_lengthsq()); }
    double get_lengthsq() const { return (x * x + y * y) + z * z; }
    // Normalises, then scales: the listeners run twice. A zero vector stays zero.
    double set_length(double v) {
        normalize();
        multiplyScalar(v);
        return v;
    }
    // A unit copy (w 0); a zero vector gives NaN components, unlike `normalize`.
    Vector get_normalized() const {
        const double l = get_length();
        return Vector(x / l, y / l, z / l);
    }
    Vector get_inverted() const { return Vector(-x, -y, -z); }
    // Limits the length to max (normalise, then scale: the listeners run twice).
    Vector& truncate(double max);

    double get_angle2D() const { return std::atan2(y, x); }
    // Turns (x, y) to angle a, keeping the length of (x, y, z); z is unchanged.
    double set_angle2D(double a);
    // Degrees, as -(atan2(dx, dy) * 180 / pi + 180) (the x difference first).
    double rotationTo(const Vector& o) const;

    Vector& applyQuaternion(const Quaternion& q);
    Vector& applyProjection(const Matrix& m);
    Vector& transform(const Matrix& m);
    // Multiplies by the upper-left 3x3 part of m, then normalises (listeners twice).
    Vector& transformDirection(const Matrix& m);
    // Euler angles of the rotation in m's upper-left 3x3 part / of q; orders 0..5
    // (X Y Z, Y X Z, Z X Y, Z Y X, Y Z X, X Z Y); any other order keeps x, y, z.
    Vector& setEulerFromRotationMatrix(const Matrix& m, int order = 0);
    Vector& setEulerFromQuaternion(const Quaternion& q, int order = 0);

    Vector& degrees() { return multiplyScalar(TO_DEGREES); }
    Vector& radians() { return multiplyScalar(TO_RADIANS); }

    static Vector Add(const Vector& a, const Vector& b) { return Vector(a.x + b.x, a.y + b.y, a.z + b.z); }
    static Vector Subtract(const Vector& a, const Vector& b) { return Vector(a.x - b.x, a.y - b.y, a.z - b.z); }
    static Vector MultiplyVector(const Vector& a, const Vector& b) { return Vector(a.x * b.x, a.y * b.y, a.z * b.z); }
    static Vector DivideVector(const Vector& a, const Vector& b) { return Vector(a.x / b.x, a.y / b.y, a.z / b.z); }
    static Vector Multiply(const Vector& v, double f) { return Vector(v.x * f, v.y * f, v.z * f); }
    static Vector Divide(const Vector& v, double f) { return Vector(v.x / f, v.y / f, v.z / f); }
    static Vector AddScalar(const Vector& v, double f) { return Vector(v.x + f, v.y + f, v.z + f); }
    static Vector SubtractScalar(const Vector& v, double f) { return Vector(v.x - f, v.y - f, v.z - f); }
    static Vector Cross(const Vector& a, const Vector& b) {
        return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    static double RotationTo(const Vector& a, const Vector& b) { return a.rotationTo(b); }
    // Installs one listener on x, y and z; calls nothing.
    static void Listen(Vector& v, const Listener& listener) {
        v.put(0, listener);
        v.put(1, listener);
        v.put(2, listener);
    }
    static Vector Degrees(const Vector& v) { return Vector(v.x * TO_DEGREES, v.y * TO_DEGREES, v.z * TO_DEGREES, v.w); }
    static Vector Radians(const Vector& v) { return Vector(v.x * TO_RADIANS, v.y * TO_RADIANS, v.z * TO_RADIANS, v.w); }

private:
    // What a write needs to know of the slots without reading them: which
    // hold a listener, which hold the frame's own function (below), and
    // whose function that is (the frame's position's or its scale's).
    static constexpr unsigned char heard(int i) { return static_cast<unsigned char>(1u << i); }
    static constexpr unsigned char framed(int i) { return static_cast<unsigned char>(8u << i); }
    static constexpr unsigned char framed_xy = 8 | 16, framed_xyz = 8 | 16 | 32;
    static constexpr unsigned char frame_is_scale = 64;
    static_assert(ListenerSlots<3>::many == 128, "the slots' own bit is the one left over");

    // The frame that holds this vector: a slot holding that frame's change
    // function for it is the frame's own reaction, called directly, without
    // the listener's shared block (a moving thing's every write). The frame
    // points it here when it installs its function and away before it lets
    // go of the vector or goes, so `frame_` is always alive.
    friend class Spatial;
    Spatial* frame_ = nullptr;
    ListenerSlots<3> slots_;

    const Listener& slot(int i) const { return slots_.get(heard_, i); }
    void put(int i, Listener l);
    // Keeps the slot's flags true to what it holds.
    void mark(int i);
    // Called by the frame: `f` (null for none) now calls its function for
    // this vector directly, the scale's when `scale`.
    void direct_to(Spatial* f, bool scale);
    // The key of the frame's function for this vector.
    const void* frame_key() const;

    // Calls the slot's listener, the frame's reaction directly.
    void tell(int i, double v) {
        if (heard_ & framed(i))
            tell_frame();
        else
            slot(i)(v);
    }
    void tell_frame();
    // When every slot to be called holds the frame's function and the
    // frame's reaction to each would only raise its owner's flags: raises
    // them once for all and gives true (nothing else could tell the calls
    // apart); else does nothing and gives false.
    bool told_frame_quietly();

    Vector& assign(double nx, double ny, double nz) {
        x = nx, y = ny, z = nz;
        return notify_xyz();
    }
    // The flags are read again before each call: a listener may change them.
    Vector& notify_xy() {
        if ((heard_ & framed_xy) == framed_xy && !ignore_listeners && told_frame_quietly()) return *this;
        if ((heard_ & heard(0)) && !ignore_listeners) tell(0, x);
        if ((heard_ & heard(1)) && !ignore_listeners) tell(1, y);
        return *this;
    }
    Vector& notify_xyz() {
        if ((heard_ & framed_xyz) == framed_xyz && !ignore_listeners && told_frame_quietly()) return *this;
        if ((heard_ & heard(0)) && !ignore_listeners) tell(0, x);
        if ((heard_ & heard(1)) && !ignore_listeners) tell(1, y);
        if ((heard_ & heard(2)) && !ignore_listeners) tell(2, z);
        return *this;
    }
};

// Operators: each leaves its operands alone and returns a new vector (w 0).
inline Vector operator+(const Vector& a, const Vector& b) { return Vector::Add(a, b); }
inline Vector operator-(const Vector& a, const Vector& b) { return Vector::Subtract(a, b); }
inline Vector operator*(const Vector& a, const Vector& b) { return Vector::MultiplyVector(a, b); }
inline Vector operator/(const Vector& a, const Vector& b) { return Vector::DivideVector(a, b); }
inline Vector operator+(const Vector& a, double f) { return Vector::AddScalar(a, f); }
inline Vector operator-(const Vector& a, double f) { return Vector::SubtractScalar(a, f); }
inline Vector operator*(const Vector& a, double f) { return Vector::Multiply(a, f); }
inline Vector operator/(const Vector& a, double f) { return Vector::Divide(a, f); }

}  // namespace prism
