/*
 * Carries out the quaternion's writes and the arithmetic behind them. Many operations work out
 * four numbers and hand them to grouped, which writes them through the setters with the Euler
 * update held back and leaves end_group to finish. Sums and scalar products run the setters one by
 * one instead. The Euler angles are three plain numbers until euler() makes the vector; from then
 * on update_euler writes to the vector alone.
 */
#include "prism/Quaternion.h"

#include <cmath>

#include "base/Numbers.h"
#include "prism/Matrix.h"

namespace prism {

const base::Reflection& Quaternion::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Quaternion", &base::Object::static_reflection());
        r.property("x", &Quaternion::get_x, &Quaternion::set_x)
            .property("y", &Quaternion::get_y, &Quaternion::set_y)
            .property("z", &Quaternion::get_z, &Quaternion::set_z)
            .property("w", &Quaternion::get_w, &Quaternion::set_w)
            .field("ignore_listeners", &Quaternion::ignore_listeners)
            .field("ignore_euler", &Quaternion::ignore_euler);
        return r;
    }();
    return r;
}

// The flag is cleared first because update_euler returns at once while it is set; this also ends a
// hold set before the group. ignore_listeners is read again before each call, so a listener that
// sets it silences those after it.
void Quaternion::end_group(bool with_w) {
    ignore_euler = false;
    update_euler();
    if (listen_x && !ignore_listeners) listen_x(x);
    if (listen_y && !ignore_listeners) listen_y(y);
    if (listen_z && !ignore_listeners) listen_z(z);
    if (with_w && listen_w && !ignore_listeners) listen_w(w);
}

// The four values arrive by value, so callers may compute them from this quaternion's own
// components.
Quaternion& Quaternion::grouped(double nx, double ny, double nz, double nw) {
    begin_group();
    set_x(nx);
    set_y(ny);
    set_z(nz);
    set_w(nw);
    end_group(true);
    return *this;
}

Quaternion& Quaternion::set(double nx, double ny, double nz, double nw) { return grouped(nx, ny, nz, nw); }

void Quaternion::set_xyz(double nx, double ny, double nz) {
    begin_group();
    set_x(nx);
    set_y(ny);
    set_z(nz);
    // w was not written, so its listener is left out.
    end_group(false);
}

Quaternion& Quaternion::copy(const Quaternion& q) {
    begin_group();
    set_x(q.x);
    set_y(q.y);
    set_z(q.z);
    set_w(q.w);
    end_group(true);
    return *this;
}

Quaternion& Quaternion::fromArray(std::span<const double> a) {
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : 0.0; };
    return grouped(at(0), at(1), at(2), at(3));
}

std::string Quaternion::toString() const {
    return "{ x:" + base::format_g15(x) + ", y:" + base::format_g15(y) + ", z:" + base::format_g15(z) +
           ", w:" + base::format_g15(w) + " }";
}

double Quaternion::length() const { return std::sqrt(lengthSq()); }

Quaternion& Quaternion::normalize() {
    const double l = length();
    // Without this case 1 / l would be infinite and the components NaN.
    if (l == 0) return grouped(0, 0, 0, 1);
    const double f = 1 / l;
    return grouped(x * f, y * f, z * f, w * f);
}

Quaternion& Quaternion::conjugate() {
    set_xyz(-x, -y, -z);
    return *this;
}

// Two groups run, so x, y and z are written twice and w once. The result is made unit: (0, 0, 0,
// 2) gives (0, 0, 0, 1).
Quaternion& Quaternion::inverse() {
    conjugate();
    return normalize();
}

Quaternion& Quaternion::multiplyQuaternions(const Quaternion& a, const Quaternion& b) {
    const double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    return grouped(ax * bw + aw * bx + ay * bz - az * by, ay * bw + aw * by + az * bx - ax * bz,
                   az * bw + aw * bz + ax * by - ay * bx, aw * bw - ax * bx - ay * by - az * bz);
}

// Each sum reads only the component about to be written, so a or b may be this quaternion.
Quaternion& Quaternion::addQuaternions(const Quaternion& a, const Quaternion& b) {
    set_x(a.x + b.x);
    set_y(a.y + b.y);
    set_z(a.z + b.z);
    set_w(a.w + b.w);
    return *this;
}

Quaternion& Quaternion::multiplyScalar(double f) {
    set_x(x * f);
    set_y(y * f);
    set_z(z * f);
    set_w(w * f);
    return *this;
}

Quaternion::~Quaternion() = default;

Vector& Quaternion::euler() const {
    // The stored angles seed the vector once; update_euler does not refresh them afterwards, so
    // they must not be read once the vector exists.
    if (!euler_) euler_ = std::make_unique<Vector>(euler_angles_[0], euler_angles_[1], euler_angles_[2]);
    return *euler_;
}

void Quaternion::update_euler() {
    if (ignore_euler) return;
    // The order-0 Euler angles, written by the vector's own multi-component
    // protocol once the vector is made; until then the same derivation's
    // numbers.
    if (euler_) {
        euler_->setEulerFromQuaternion(*this, 0);
        return;
    }
    Vector angles;
    angles.setEulerFromQuaternion(*this, 0);
    euler_angles_ = {angles.x, angles.y, angles.z};
}

// Derived from the components as they are now, so it is right even where euler() still holds the
// constructor's zeros.
Vector Quaternion::toeuler() const {
    Vector v;
    v.setEulerFromQuaternion(*this, 0);
    v.degrees();
    return v;
}

Quaternion& Quaternion::setFromEuler(const Vector& v, int order) {
    const double c1 = std::cos(v.x * 0.5), c2 = std::cos(v.y * 0.5), c3 = std::cos(v.z * 0.5);
    const double s1 = std::sin(v.x * 0.5), s2 = std::sin(v.y * 0.5), s3 = std::sin(v.z * 0.5);
    // Starting from the present components lets an unknown order write them back unchanged.
    double nx = x, ny = y, nz = z, nw = w;
    switch (order) {
        // Each case is the product of three single-axis half-angle quaternions, and the cases
        // differ only in the signs of the second terms. Order 0 is X x Y x Z, 1 is Y x X x Z, 2 is
        // Z x X x Y, 3 is Z x Y x X, 4 is Y x Z x X and 5 is X x Z x Y. With order 0, v = (0, 0,
        // pi / 2) gives about (0, 0, 0.707, 0.707).
        case 0:
            nx = s1 * c2 * c3 + c1 * s2 * s3;
            ny = c1 * s2 * c3 - s1 * c2 * s3;
            nz = c1 * c2 * s3 + s1 * s2 * c3;
            nw = c1 * c2 * c3 - s1 * s2 * s3;
            break;
        case 1:
            nx = s1 * c2 * c3 + c1 * s2 * s3;
            ny = c1 * s2 * c3 - s1 * c2 * s3;
            nz = c1 * c2 * s3 - s1 * s2 * c3;
            nw = c1 * c2 * c3 + s1 * s2 * s3;
            break;
        case 2:
            nx = s1 * c2 * c3 - c1 * s2 * s3;
            ny = c1 * s2 * c3 + s1 * c2 * s3;
            nz = c1 * c2 * s3 + s1 * s2 * c3;
            nw = c1 * c2 * c3 - s1 * s2 * s3;
            break;
        case 3:
            nx = s1 * c2 * c3 - c1 * s2 * s3;
            ny = c1 * s2 * c3 + s1 * c2 * s3;
            nz = c1 * c2 * s3 - s1 * s2 * c3;
            nw = c1 * c2 * c3 + s1 * s2 * s3;
            break;
        case 4:
            nx = s1 * c2 * c3 + c1 * s2 * s3;
            ny = c1 * s2 * c3 + s1 * c2 * s3;
            nz = c1 * c2 * s3 - s1 * s2 * c3;
            nw = c1 * c2 * c3 - s1 * s2 * s3;
            break;
        case 5:
            nx = s1 * c2 * c3 - c1 * s2 * s3;
            ny = c1 * s2 * c3 - s1 * c2 * s3;
            nz = c1 * c2 * s3 + s1 * s2 * c3;
            nw = c1 * c2 * c3 + s1 * s2 * s3;
            break;
        default: break;
    }
    return grouped(nx, ny, nz, nw);
}

Quaternion& Quaternion::setFromAxisAngle(const Vector& axis, double angle) {
    const double h = angle * 0.5, s = std::sin(h);
    // The angle is in radians: axis (0, 0, 1) with pi gives (0, 0, 1, 0), up to rounding.
    begin_group();
    set_x(axis.x * s);
    set_y(axis.y * s);
    set_z(axis.z * s);
    set_w(std::cos(h));
    end_group(true);
    return *this;
}

Quaternion& Quaternion::setFromRotationMatrix(const Matrix& m) {
    const auto& e = m.elements;
    // These names are row then column, so m12 is element 4, while the matrix's own M12 is element
    // 1.
    const double m11 = e[0], m12 = e[4], m13 = e[8];
    const double m21 = e[1], m22 = e[5], m23 = e[9];
    const double m31 = e[2], m32 = e[6], m33 = e[10];
    const double trace = m11 + m22 + m33;
    // Here trace + 1 is 4w squared and s is 1 / (4w). The identity has trace 3, so s = 0.25 and w
    // = 1.
    if (trace > 0) {
        const double s = 0.5 / std::sqrt(trace + 1);
        return grouped((m32 - m23) * s, (m13 - m31) * s, (m21 - m12) * s, 0.25 / s);
    }
    // With w small, the largest diagonal element picks the component to divide by, which keeps s
    // well away from 0. A half turn about x has diagonal (1, -1, -1): s = 4 and x = 1.
    if (m11 > m22 && m11 > m33) {
        const double s = 2 * std::sqrt(1 + m11 - m22 - m33);
        return grouped(0.25 * s, (m12 + m21) / s, (m13 + m31) / s, (m32 - m23) / s);
    }
    if (m22 > m33) {
        const double s = 2 * std::sqrt(1 + m22 - m11 - m33);
        return grouped((m12 + m21) / s, 0.25 * s, (m23 + m32) / s, (m13 - m31) / s);
    }
    const double s = 2 * std::sqrt(1 + m33 - m11 - m22);
    return grouped((m13 + m31) / s, (m23 + m32) / s, 0.25 * s, (m21 - m12) / s);
}

Quaternion& Quaternion::slerp(const Quaternion& qb, double t) {
    // The start is saved because the target is written into this quaternion next, so listeners see
    // the target before the result.
    const double x0 = x, y0 = y, z0 = z, w0 = w;
    double cos_half = w0 * qb.w + x0 * qb.x + y0 * qb.y + z0 * qb.z;
    if (cos_half < 0) {
        // The negated target is the same rotation, the shorter way round.
        set_w(-qb.w);
        set_x(-qb.x);
        set_y(-qb.y);
        set_z(-qb.z);
        cos_half = -cos_half;
    } else {
        copy(qb);
    }
    // Both ends are taken as the same rotation; the start is put back over the target, and acos is
    // kept within its range.
    if (cos_half >= 1) return grouped(x0, y0, z0, w0);

    const double half = std::acos(cos_half);
    const double sin_half = std::sqrt(1 - cos_half * cos_half);
    const double tx = x, ty = y, tz = z, tw = w;
    // Dividing by so small a sine would be inaccurate, so the midpoint is used whatever t is.
    if (std::fabs(sin_half) < 0.001) return grouped(0.5 * (x0 + tx), 0.5 * (y0 + ty), 0.5 * (z0 + tz), 0.5 * (w0 + tw));
    // From the identity to a quarter turn about z with t = 0.5, half is pi / 4 and both weights
    // are about 0.541, giving z 0.383 and w 0.924, a turn of 45 degrees.
    const double ra = std::sin((1 - t) * half) / sin_half;
    const double rb = std::sin(t * half) / sin_half;
    return grouped(x0 * ra + tx * rb, y0 * ra + ty * rb, z0 * ra + tz * rb, w0 * ra + tw * rb);
}

}  // namespace prism
