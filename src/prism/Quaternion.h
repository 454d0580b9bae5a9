#pragma once
// A mutable rotation quaternion (x, y, z, w), identity (0, 0, 0, 1) by default,
// that keeps its Euler angles (radians, order X Y Z) in `euler()` and reports
// every change of a component to that component's listener.
//
// Most quaternions (every unturned sprite's) are never asked for their Euler
// vector: it is a vector object only from its first reach. Until then the
// angles are three numbers derived by the same steps, so the vector made
// then holds what it would have held all along, and it has no listener to
// have missed a call.
//
// Ownership follows the vector's: a plain object held inline or, where several
// owners share it, by std::shared_ptr; new quaternions are returned by value; a
// copy takes the four components only (no listeners, `euler` (0, 0, 0), as
// `clone`), and assignment is deleted in favour of `copy`.
//
// Write protocols:
// - a single-component setter stores, re-derives `euler` (unless `ignore_euler`)
//   and calls that component's listener;
// - a grouped write (set, copy, normalize, multiply, the rotation builders ...)
//   writes each component through its setter with the Euler update held back,
//   then re-derives `euler` once and calls each written component's listener a
//   second time, so every written listener runs twice;
// - a per-component write (add, multiplyScalar) runs the setters one after the
//   other, re-deriving `euler` after each.
// The quaternion is never normalised implicitly.

#include <array>
#include <memory>
#include <span>
#include <string>

#include "base/Object.h"
#include "prism/Listener.h"
#include "prism/Vector.h"

namespace prism {

class Matrix;

class Quaternion final : public base::Object {
    BASE_REFLECTED(Quaternion)

public:
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;
    bool ignore_listeners = false;
    Listener listen_x;
    Listener listen_y;
    Listener listen_z;
    Listener listen_w;
    // While true, the setters and `update_euler` leave `euler` alone; every
    // grouped write clears it again.
    bool ignore_euler = false;

    explicit Quaternion(double x_ = 0, double y_ = 0, double z_ = 0, double w_ = 1) : x(x_), y(y_), z(z_), w(w_) {}
    Quaternion(const Quaternion& o) : base::Object(), x(o.x), y(o.y), z(o.z), w(o.w) {}
    Quaternion& operator=(const Quaternion&) = delete;
    ~Quaternion() override;

    // The Euler vector, derived on every change, not by the constructor: a
    // quaternion made with anything but the identity carries (0, 0, 0) until
    // its first change. The same object on every call; its `w` is never
    // written.
    Vector& euler() const;

    double get_x() const { return x; }
    double get_y() const { return y; }
    double get_z() const { return z; }
    double get_w() const { return w; }
    double set_x(double v) {
        x = v;
        return after_write(listen_x, x);
    }
    double set_y(double v) {
        y = v;
        return after_write(listen_y, y);
    }
    double set_z(double v) {
        z = v;
        return after_write(listen_z, z);
    }
    double set_w(double v) {
        w = v;
        return after_write(listen_w, w);
    }

    Quaternion& set(double nx, double ny, double nz, double nw);
    void set_xyzw(double nx, double ny, double nz, double nw) { set(nx, ny, nz, nw); }
    void set_xyz(double nx, double ny, double nz);
    // Each component is read from q just before it is written; `euler` is re-derived.
    Quaternion& copy(const Quaternion& q);
    // Elements beyond the end of a count as 0; further ones are ignored.
    Quaternion& fromArray(std::span<const double> a);
    std::array<double, 4> toArray() const { return {x, y, z, w}; }
    Quaternion clone() const { return Quaternion(x, y, z, w); }
    bool equals(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    std::string toString() const;

    double dot(const Quaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    double lengthSq() const { return x * x + y * y + z * z + w * w; }
    double length() const;
    // A zero quaternion becomes the identity.
    Quaternion& normalize();
    Quaternion& conjugate();
    Quaternion& inverse();

    // This becomes a x b (b's rotation first); this may be a or b.
    Quaternion& multiplyQuaternions(const Quaternion& a, const Quaternion& b);
    Quaternion& multiply(const Quaternion& q) { return multiplyQuaternions(*this, q); }
    Quaternion& addQuaternions(const Quaternion& a, const Quaternion& b);
    Quaternion& add(const Quaternion& q) { return addQuaternions(*this, q); }
    Quaternion& multiplyScalar(double f);

    // Re-derives `euler` unless `ignore_euler`; calls the Euler vector's listeners.
    void update_euler();
    // The Euler angles in degrees, as a new vector; nothing is changed.
    Vector toeuler() const;

    // Rotation orders as the vector's Euler operations: 0..5, any other keeps the
    // components (and still runs the write protocol).
    Quaternion& setFromEuler(const Vector& v, int order = 0);
    // The axis is used as it stands (expected to be of unit length).
    Quaternion& setFromAxisAngle(const Vector& axis, double angle);
    // From the upper-left 3x3 part of m, expected to be a pure rotation.
    Quaternion& setFromRotationMatrix(const Matrix& m);
    // Along the shorter arc towards qb; t is not clamped; not renormalised.
    Quaternion& slerp(const Quaternion& qb, double t);

    static Quaternion Add(const Quaternion& a, const Quaternion& b) {
        Quaternion q = a.clone();
        q.add(b);
        return q;
    }
    static Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
        Quaternion q = a.clone();
        q.multiply(b);
        return q;
    }
    static Quaternion MultiplyScalar(const Quaternion& q, double f) {
        Quaternion r = q.clone();
        r.multiplyScalar(f);
        return r;
    }
    // qm becomes qa, then is moved towards qb; returns qm.
    static Quaternion& Slerp(const Quaternion& qa, const Quaternion& qb, Quaternion& qm, double t) {
        qm.copy(qa);
        return qm.slerp(qb, t);
    }
    static double Dot(const Quaternion& a, const Quaternion& b) { return a.dot(b); }
    static void Listen(Quaternion& q, const Listener& listener) {
        q.listen_x = listener;
        q.listen_y = listener;
        q.listen_z = listener;
        q.listen_w = listener;
    }

private:
    // The Euler vector once reached, and the angles it holds until then.
    mutable std::unique_ptr<Vector> euler_;
    std::array<double, 3> euler_angles_{};

    double after_write(const Listener& listener, const double& component) {
        if (!ignore_euler) update_euler();
        if (listener && !ignore_listeners) listener(component);
        return component;
    }
    // Grouped write: begin, write through the setters, end.
    void begin_group() { ignore_euler = true; }
    void end_group(bool with_w);
    Quaternion& grouped(double nx, double ny, double nz, double nw);
};

}  // namespace prism
