/*
 * Carries out the vector's in-place arithmetic (blends, rounding, length and angle changes, matrix
 * and quaternion transforms, Euler angles), its properties by name and its link to a frame that
 * listens to it. The operations work out new components from the old ones, then store them through
 * `assign`, a component setter, or direct writes of x and y closed by `notify_xy`. For the frame
 * link, `heard_` holds one mark per slot whose listener is the frame's own, plus a flag for the
 * scale role. The marks are derived from the slots, `frame_` and that flag, so a change to one of
 * these has to be followed by `mark`.
 */
#include "prism/Vector.h"

#include <algorithm>
#include <memory>

#include "base/Numbers.h"
#include "prism/Matrix.h"
#include "prism/Quaternion.h"
#include "prism/Spatial.h"

namespace prism {

namespace {

constexpr double PI = 3.141592653589793;

// Below 0 gives 0, above 1 gives 1, anything else (NaN included) passes.
double clamp_t(double t) {
    if (t < 0) return 0;
    if (t > 1) return 1;
    return t;
}

// Limits to -1..1; NaN passes unchanged.
double clamp_unit(double v) {
    if (v < -1) return -1;
    if (v > 1) return 1;
    return v;
}

// Ties go up, not away from zero: 2.5 gives 3, while -2.5 gives floor(-2.0) = -2.
double round_half_up(double v) { return static_cast<double>(base::to_int(std::floor(v + 0.5))); }

}  // namespace

namespace {

// A listener by name: read as a callable that passes its first argument's
// number on (null when there is none); written from a callable (anything
// else detaches the listener).
template <int slot>
base::Dynamic listener_get(const base::Object& o) {
    const auto& v = static_cast<const Vector&>(o);
    const Listener listener = slot == 0 ? v.listen_x() : slot == 1 ? v.listen_y() : v.listen_z();
    if (!listener) return nullptr;
    // The callable holds its own copy of the listener, so it keeps calling the one read here even
    // after the slot gets another. A missing or non-numeric argument arrives as 0.
    return base::Dynamic::function([listener](const base::Array& args) {
        listener(!args.empty() && args[0].is_number() ? args[0].as_float() : 0.0);
        return base::Dynamic();
    });
}

template <int slot>
void listener_set(base::Object& o, const base::Dynamic& value) {
    auto& v = static_cast<Vector&>(o);
    Listener listener;
    // The callable's result is dropped. Writing back a listener that was read by name installs a
    // wrapper around it, not the original object.
    if (value.is_callable()) listener = [value](double n) { value.call({base::Dynamic(n)}); };
    if constexpr (slot == 0)
        v.set_listen_x(std::move(listener));
    else if constexpr (slot == 1)
        v.set_listen_y(std::move(listener));
    else
        v.set_listen_z(std::move(listener));
}

}  // namespace

const base::Reflection& Vector::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("prism.Vector", &base::Object::static_reflection());
        // x, y and z are written by name through their setters, whereas w is bound as a plain
        // field and has no setter to run.
        r.property("x", &Vector::get_x, &Vector::set_x)
            .property("y", &Vector::get_y, &Vector::set_y)
            .property("z", &Vector::get_z, &Vector::set_z)
            .field("w", &Vector::w)
            .property("length", &Vector::get_length, &Vector::set_length)
            .property("lengthsq", &Vector::get_lengthsq)
            .property("angle2D", &Vector::get_angle2D, &Vector::set_angle2D)
            .custom("normalized",
                    [](const base::Object& o) {
                        // Each read by name makes a new vector, so changing the result leaves this
                        // one as it was.
                        return base::Dynamic(std::make_shared<Vector>(static_cast<const Vector&>(o).get_normalized()));
                    })
            .custom("inverted",
                    [](const base::Object& o) {
                        return base::Dynamic(std::make_shared<Vector>(static_cast<const Vector&>(o).get_inverted()));
                    })
            .field("ignore_listeners", &Vector::ignore_listeners)
            .field("_construct", &Vector::_construct)
            .custom("listen_x", listener_get<0>, listener_set<0>)
            .custom("listen_y", listener_get<1>, listener_set<1>)
            .custom("listen_z", listener_get<2>, listener_set<2>);
        return r;
    }();
    return r;
}

void Vector::put(int i, Listener l) {
    // The listener handed back by the slots is kept until the function ends, so it is destroyed
    // only after the marks agree with the slots again.
    const Listener old = slots_.put(heard_, i, std::move(l));
    for (int j = 0; j < 3; ++j) mark(j);
}

void Vector::mark(int i) {
    const Listener& l = slot(i);
    heard_ = static_cast<unsigned char>(heard_ & ~framed(i));
    // The test of `frame_` must come before `frame_key`, which dereferences it. A set mark
    // therefore implies that there is a frame.
    if (l && frame_ && l.key() == frame_key()) heard_ |= framed(i);
}

void Vector::direct_to(Spatial* f, bool scale) {
    // The frame and its role are stored before the slots are marked, because `frame_key` reads
    // both. A null frame clears the scale flag and all three marks, whatever `scale` says.
    frame_ = f;
    heard_ = static_cast<unsigned char>(heard_ & ~frame_is_scale);
    if (f && scale) heard_ |= frame_is_scale;
    for (int i = 0; i < 3; ++i) mark(i);
}

const void* Vector::frame_key() const {
    // Needs a non-null `frame_`. A frame has separate listeners for its position and its scale,
    // and the flag picks the one this vector serves.
    return (heard_ & frame_is_scale) ? frame_->scale_listener_.key() : frame_->pos_listener_.key();
}

bool Vector::listened_by(const Listener& listener) const {
    // With all three slots marked, one key comparison stands for three listener comparisons, and
    // the marks guarantee a frame to ask. A miss here decides nothing; the full comparison below
    // does.
    if ((heard_ & framed_xyz) == framed_xyz && listener.key() == frame_key()) return true;
    return listen_x() == listener && listen_y() == listener && listen_z() == listener;
}

// The key tells the frame which of its two listeners the report stands for. Call only while
// `frame_` is set.
void Vector::tell_frame() { frame_->vector_changed(frame_key()); }

bool Vector::told_frame_quietly() { return frame_->vector_changed_quietly(frame_key()); }

Vector& Vector::lerp_xy(double tx, double ty, double t) {
    t = clamp_t(t);
    // Moves from 10 towards 20 with t = 0.25 give 12.5, and t = 3 is clamped to land on 20. Both
    // components are stored before the notification, and z is untouched.
    x = x + (tx - x) * t;
    y = y + (ty - y) * t;
    return notify_xy();
}

Vector& Vector::lerp_xyz(double tx, double ty, double tz, double t) {
    t = clamp_t(t);
    return assign(x + (tx - x) * t, y + (ty - y) * t, z + (tz - z) * t);
}

Vector& Vector::weighted_average_xy(double tx, double ty, double weight) {
    if (weight == 0) weight = 1e-8;
    // The old value counts as the mean of weight - 1 samples and the target as one more: 10
    // towards 20 with weight 4 gives (30 + 20) / 4 = 12.5, and weight 1 jumps to the target.
    x = (x * (weight - 1) + tx) / weight;
    y = (y * (weight - 1) + ty) / weight;
    return notify_xy();
}

Vector& Vector::weighted_average_xyz(double tx, double ty, double tz, double weight) {
    if (weight == 0) weight = 1e-8;
    return assign((x * (weight - 1) + tx) / weight, (y * (weight - 1) + ty) / weight, (z * (weight - 1) + tz) / weight);
}

Vector& Vector::int_xyz() { return assign(round_half_up(x), round_half_up(y), round_half_up(z)); }

Vector& Vector::int_x() {
    set_x(round_half_up(x));
    return *this;
}

Vector& Vector::int_y() {
    set_y(round_half_up(y));
    return *this;
}

Vector& Vector::int_z() {
    set_z(round_half_up(z));
    return *this;
}

std::string Vector::toString() const {
    return "{ x:" + base::format_g15(x) + ", y:" + base::format_g15(y) + ", z:" + base::format_g15(z) + " }";
}

Vector& Vector::normalize() {
    const double l = get_length();
    // A zero vector stays zero instead of becoming NaN through 0 / 0.
    if (l == 0) return assign(0, 0, 0);
    return assign(x / l, y / l, z / l);
}

Vector& Vector::truncate(double max) {
    const double l = get_length();
    // The limit must be taken before `normalize` changes the length. For (3, 4, 0) and max 2 the
    // vector becomes (0.6, 0.8, 0), then (1.2, 1.6, 0), so it passes through unit length on the
    // way. A shorter vector takes the same route back to its own length, give or take rounding.
    const double limit = l > max ? max : l;
    normalize();
    return multiplyScalar(limit);
}

double Vector::set_angle2D(double a) {
    // Read before x is overwritten, since the length depends on it.
    const double len = get_length();
    x = std::cos(a) * len;
    y = std::sin(a) * len;
    notify_xy();
    return a;
}

// Degrees from -360 to 0, measured from the y axis because the x difference is the first argument.
// A target straight along +y gives -180, one along +x gives -270, and the same point gives -180.
double Vector::rotationTo(const Vector& o) const { return -(std::atan2(o.x - x, o.y - y) * 180 / PI + 180); }

Vector& Vector::applyQuaternion(const Quaternion& q) {
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // The first product is q times the vector taken as a quaternion with w 0; the `assign` below
    // multiplies it by q's conjugate. q must have unit length, or the result is scaled by its
    // squared length. A quarter turn about z takes (1, 0, 0) to (0, 1, 0).
    const double ix = qw * x + qy * z - qz * y;
    const double iy = qw * y + qz * x - qx * z;
    const double iz = qw * z + qx * y - qy * x;
    const double iw = -qx * x - qy * y - qz * z;
    return assign(ix * qw + iw * -qx + iy * -qz - iz * -qy, iy * qw + iw * -qy + iz * -qx - ix * -qz,
                  iz * qw + iw * -qz + ix * -qy - iy * -qx);
}

Vector& Vector::transform(const Matrix& m) {
    const auto& e = m.elements;
    // Elements are stored column by column, with the translation in 12 to 14. The vector counts as
    // a point with w 1, and the matrix's bottom row is not read.
    return assign(e[0] * x + e[4] * y + e[8] * z + e[12], e[1] * x + e[5] * y + e[9] * z + e[13],
                  e[2] * x + e[6] * y + e[10] * z + e[14]);
}

Vector& Vector::applyProjection(const Matrix& m) {
    const auto& e = m.elements;
    // Reciprocal of the projected w, taken from the bottom row; the point must not project to w 0.
    const double d = 1 / (e[3] * x + e[7] * y + e[11] * z + e[15]);
    return assign((e[0] * x + e[4] * y + e[8] * z + e[12]) * d, (e[1] * x + e[5] * y + e[9] * z + e[13]) * d,
                  (e[2] * x + e[6] * y + e[10] * z + e[14]) * d);
}

Vector& Vector::transformDirection(const Matrix& m) {
    const auto& e = m.elements;
    // The translation is left out, as a direction has no place. Any scale in the matrix is removed
    // by the `normalize` that follows.
    assign(e[0] * x + e[4] * y + e[8] * z, e[1] * x + e[5] * y + e[9] * z, e[2] * x + e[6] * y + e[10] * z);
    return normalize();
}

Vector& Vector::setEulerFromRotationMatrix(const Matrix& m, int order) {
    const auto& e = m.elements;
    // Named by row and column, hence m12 is element 4. The 3x3 part must be a pure rotation, since
    // its elements are read directly as sines and cosines.
    const double m11 = e[0], m12 = e[4], m13 = e[8];
    const double m21 = e[1], m22 = e[5], m23 = e[9];
    const double m31 = e[2], m32 = e[6], m33 = e[10];
    // Away from the poles when the arcsine's element is clearly inside -1..1
    // (a NaN counts as at the pole).
    auto regular = [](double v) { return std::fabs(v) < 0.99999; };
    // An unknown order keeps the current components but still goes through `assign`.
    double nx = x, ny = y, nz = z;
    switch (order) {
        // Orders 0 to 5 stand for the products XYZ, YXZ, ZXY, ZYX, YZX and XZY, and the angles are
        // in radians. One element is the sine of the middle factor's angle; the other two angles
        // come from ratios of elements.
        case 0:
            // Rounding can leave an element slightly outside -1..1, where the arcsine would give
            // NaN.
            ny = std::asin(clamp_unit(m13));
            if (regular(m13)) {
                nx = std::atan2(-m23, m33);
                nz = std::atan2(-m12, m11);
            } else {
                // At a pole the outer two axes coincide and only their combined turn is known. In
                // each order the rightmost factor's angle becomes 0 and the leftmost takes the
                // whole turn: here, with y at 90 degrees, x 30 and z 20 come back as x 50 and z 0.
                nx = std::atan2(m32, m22);
                nz = 0;
            }
            break;
        case 1:
            nx = std::asin(-clamp_unit(m23));
            if (regular(m23)) {
                ny = std::atan2(m13, m33);
                nz = std::atan2(m21, m22);
            } else {
                ny = std::atan2(-m31, m11);
                nz = 0;
            }
            break;
        case 2:
            nx = std::asin(clamp_unit(m32));
            if (regular(m32)) {
                ny = std::atan2(-m31, m33);
                nz = std::atan2(-m12, m22);
            } else {
                ny = 0;
                nz = std::atan2(m21, m11);
            }
            break;
        case 3:
            ny = std::asin(-clamp_unit(m31));
            if (regular(m31)) {
                nx = std::atan2(m32, m33);
                nz = std::atan2(m21, m11);
            } else {
                nx = 0;
                nz = std::atan2(-m12, m22);
            }
            break;
        case 4:
            nz = std::asin(clamp_unit(m21));
            if (regular(m21)) {
                nx = std::atan2(-m23, m22);
                ny = std::atan2(-m31, m11);
            } else {
                nx = 0;
                ny = std::atan2(m13, m33);
            }
            break;
        case 5:
            nz = std::asin(-clamp_unit(m12));
            if (regular(m12)) {
                nx = std::atan2(m32, m22);
                ny = std::atan2(m13, m11);
            } else {
                nx = std::atan2(-m23, m33);
                ny = 0;
            }
            break;
        default: break;
    }
    return assign(nx, ny, nz);
}

Vector& Vector::setEulerFromQuaternion(const Quaternion& q, int order) {
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    const double sqx = qx * qx, sqy = qy * qy, sqz = qz * qz, sqw = qw * qw;
    double nx = x, ny = y, nz = z;
    switch (order) {
        case 0:
            // The same formulas as from a matrix, with its elements written out in the
            // quaternion's components. A length other than 1 cancels out in the arctangents but
            // scales the arcsine's argument, so q should be normalized. For 30 degrees about x
            // this is atan2(sin 30, cos 30), giving 30 degrees back in radians.
            nx = std::atan2(2 * (qx * qw - qy * qz), sqw - sqx - sqy + sqz);
            ny = std::asin(clamp_unit(2 * (qx * qz + qy * qw)));
            nz = std::atan2(2 * (qz * qw - qx * qy), sqw + sqx - sqy - sqz);
            break;
        case 1:
            nx = std::asin(clamp_unit(2 * (qx * qw - qy * qz)));
            ny = std::atan2(2 * (qx * qz + qy * qw), sqw - sqx - sqy + sqz);
            nz = std::atan2(2 * (qx * qy + qz * qw), sqw - sqx + sqy - sqz);
            break;
        case 2:
            nx = std::asin(clamp_unit(2 * (qx * qw + qy * qz)));
            ny = std::atan2(2 * (qy * qw - qz * qx), sqw - sqx - sqy + sqz);
            nz = std::atan2(2 * (qz * qw - qx * qy), sqw - sqx + sqy - sqz);
            break;
        case 3:
            nx = std::atan2(2 * (qx * qw + qz * qy), sqw - sqx - sqy + sqz);
            ny = std::asin(clamp_unit(2 * (qy * qw - qx * qz)));
            nz = std::atan2(2 * (qx * qy + qz * qw), sqw + sqx - sqy - sqz);
            break;
        case 4:
            nx = std::atan2(2 * (qx * qw - qz * qy), sqw - sqx + sqy - sqz);
            ny = std::atan2(2 * (qy * qw - qx * qz), sqw + sqx - sqy - sqz);
            nz = std::asin(clamp_unit(2 * (qx * qy + qz * qw)));
            break;
        case 5:
            nx = std::atan2(2 * (qx * qw + qy * qz), sqw - sqx + sqy - sqz);
            ny = std::atan2(2 * (qx * qz + qy * qw), sqw + sqx - sqy - sqz);
            nz = std::asin(clamp_unit(2 * (qz * qw - qx * qy)));
            break;
        default: break;
    }
    return assign(nx, ny, nz);
}

}  // namespace prism
