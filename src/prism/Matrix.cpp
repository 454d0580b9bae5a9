/*
 * Implements a 4x4 transform held as sixteen doubles in column-major order: row r, column c is
 * elements[4 * c + r], and the translation sits in 12 to 14. Points are column vectors on the
 * right, so in a product the right-hand factor acts first. The builders overwrite the matrix,
 * several through set, whose arguments are written row by row, while the editing methods change it
 * in place; both return the matrix so calls can be chained. decompose splits a matrix into
 * position, rotation and scale and keeps that result in transform_ for later calls. Reflection and
 * the text form read the same elements.
 */
#include "prism/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Numbers.h"
#include "prism/MatrixTransform.h"
#include "prism/Quaternion.h"
#include "prism/Vector.h"

namespace prism {

namespace {

// The system's double-to-32-bit rule for the text form: values within
// +-2147483647 truncate toward zero, others keep the low 32 bits of their
// 64-bit truncation, 2^63 or more and the infinities give 0, NaN gives the
// lowest 32-bit value.
std::int32_t wrap_int32(double v) {
    // NaN needs its own test before the range check, because a comparison with NaN is false and it
    // would reach the integer conversion.
    if (std::isnan(v)) return INT32_MIN;
    if (std::fabs(v) >= 9223372036854775808.0) return 0;
    const std::int64_t t = base::to_int64(v);
    // Going through the unsigned type reduces the value modulo 2^32: 2147483648 comes out as
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
}

// Cuts to three decimals toward zero without rounding: 1.23456 becomes 1234 and then 1.234. Small
// negatives pass through integer 0, so -0.0004 prints without a minus sign. Beyond about
// 2147483.647 the scaled value wraps: 3000000 becomes -1294967.296.
std::string cut3(double v) { return base::format_g15(wrap_int32(v * 1000) / 1000.0); }

// Plain triple for the intermediate steps of lookAt. A zero vector normalizes to zero and not to
// NaN, which lets lookAt detect degenerate directions by testing the length against 0.
struct Axis {
    double x, y, z;
    double length() const { return std::sqrt((x * x + y * y) + z * z); }
    Axis normalized() const {
        const double l = length();
        if (l == 0) return {0, 0, 0};
        return {x / l, y / l, z / l};
    }
};

// Right-handed product: (1,0,0) with (0,1,0) gives (0,0,1). Parallel inputs or a zero input give a
// zero vector.
Axis cross(const Axis& a, const Axis& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

const base::Reflection& Matrix::static_reflection() {
    // Built once, on the first call, and shared by all later callers.
    static const base::Reflection r = [] {
        base::Reflection r("Matrix", &base::Object::static_reflection());
        // The whole array is exposed as one custom entry in storage order, so the list runs column
        // by column. Both callbacks cast without a check, so the object handed in must be a
        // Matrix.
        r.custom(
            "elements",
            [](const base::Object& o) {
                base::Array a;
                for (double v : static_cast<const Matrix&>(o).elements) a.emplace_back(v);
                return base::Dynamic(std::move(a));
            },
            [](base::Object& o, const base::Dynamic& v) {
                std::vector<double> list;
                for (const base::Dynamic& d : v.as_array()) list.push_back(d.as_float());
                // Passing through fromArray fixes the length at sixteen: a short list is filled up
                // with zeros and extra values are ignored.
                static_cast<Matrix&>(o).fromArray(list);
            });
        r.property("M11", &Matrix::get_M11, &Matrix::set_M11)
            .property("M21", &Matrix::get_M21, &Matrix::set_M21)
            .property("M31", &Matrix::get_M31, &Matrix::set_M31)
            .property("M41", &Matrix::get_M41, &Matrix::set_M41)
            .property("M12", &Matrix::get_M12, &Matrix::set_M12)
            .property("M22", &Matrix::get_M22, &Matrix::set_M22)
            .property("M32", &Matrix::get_M32, &Matrix::set_M32)
            .property("M42", &Matrix::get_M42, &Matrix::set_M42)
            .property("M13", &Matrix::get_M13, &Matrix::set_M13)
            .property("M23", &Matrix::get_M23, &Matrix::set_M23)
            .property("M33", &Matrix::get_M33, &Matrix::set_M33)
            .property("M43", &Matrix::get_M43, &Matrix::set_M43)
            .property("M14", &Matrix::get_M14, &Matrix::set_M14)
            .property("M24", &Matrix::get_M24, &Matrix::set_M24)
            .property("M34", &Matrix::get_M34, &Matrix::set_M34)
            .property("M44", &Matrix::get_M44, &Matrix::set_M44);
        return r;
    }();
    return r;
}

Matrix::~Matrix() = default;

// Returns a narrowed copy that keeps the column-major order; later changes to the matrix don't
// reach it.
std::array<float, 16> Matrix::float32array() const {
    std::array<float, 16> out;
    for (std::size_t i = 0; i < 16; ++i) out[i] = static_cast<float>(elements[i]);
    return out;
}

// Prints row by row although storage is by column. Each label is the row digit and then the column
// digit, both counted from 1, so row 0, column 3 reads elements[12] and is labelled 14. An
// identity matrix starts with "{ 11:1, 12:0, 13:0, 14:0 }, ".
std::string Matrix::toString() const {
    const auto& e = elements;
    std::string s;
    s.reserve(160);
    for (int row = 0; row < 4; ++row) {
        const char label = static_cast<char>('1' + row);
        s += "{ ";
        for (int col = 0; col < 4; ++col) {
            if (col) s += ", ";
            s += label;
            s += static_cast<char>('1' + col);
            s += ':';
            s += cut3(e[4 * col + row]);
        }
        s += row < 3 ? " }, " : " }";
    }
    return s;
}

Matrix& Matrix::identity() { return set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }

// Replaces the translation and leaves the rotation, the scale and the bottom row as they were.
Matrix& Matrix::copyPosition(const Matrix& m) {
    elements[12] = m.elements[12];
    elements[13] = m.elements[13];
    elements[14] = m.elements[14];
    return *this;
}

Matrix& Matrix::setPosition(const Vector& v) {
    elements[12] = v.x;
    elements[13] = v.y;
    elements[14] = v.z;
    return *this;
}

Vector Matrix::getPosition() const { return Vector(elements[12], elements[13], elements[14], 1); }

// Takes the rotation in degrees, unlike the makeRotation methods, which take radians. The sines
// have the opposite sign to makeRotationZ, so a positive angle turns the other way: with rotation
// 90 and scale 2, the point (1, 0) lands at (x, y - 2). Z is not scaled.
Matrix& Matrix::make2D(double x, double y, double scale, double rotation) {
    const double r = rotation * Vector::TO_RADIANS;
    const double c = std::cos(r), s = std::sin(r);
    return set(c * scale, s * scale, 0, x, -(s * scale), c * scale, 0, y, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Divides each of the first three columns by its length, which removes the scale. Only the 3x3
// part is written, so this matrix keeps its own translation and bottom row. A column of length
// zero has an infinite factor and yields NaN.
Matrix& Matrix::extractRotation(const Matrix& m) {
    const auto me = m.elements;  // m may be this matrix
    const double sx = 1 / std::sqrt((me[0] * me[0] + me[1] * me[1]) + me[2] * me[2]);
    const double sy = 1 / std::sqrt((me[4] * me[4] + me[5] * me[5]) + me[6] * me[6]);
    const double sz = 1 / std::sqrt((me[8] * me[8] + me[9] * me[9]) + me[10] * me[10]);
    auto& e = elements;
    e[0] = me[0] * sx, e[1] = me[1] * sx, e[2] = me[2] * sx;
    e[4] = me[4] * sy, e[5] = me[5] * sy, e[6] = me[6] * sy;
    e[8] = me[8] * sz, e[9] = me[9] * sz, e[10] = me[10] * sz;
    return *this;
}

// Angles are in radians; a and b are the cosine and sine of x, c and d of y, f and g of z. Each
// case is the written-out product named beside it, and its rightmost rotation acts on a point
// first. With order 0 and v = (0, 0, pi/2), e[1] is 1 and e[4] is -1, so the x axis turns onto the
// y axis.
Matrix& Matrix::makeRotationFromEuler(const Vector& v, int order) {
    auto& e = elements;
    const double a = std::cos(v.x), b = std::sin(v.x);
    const double c = std::cos(v.y), d = std::sin(v.y);
    const double f = std::cos(v.z), g = std::sin(v.z);
    switch (order) {
        case 0: {  // Rx Ry Rz
            const double af = a * f, ag = a * g, bf = b * f, bg = b * g;
            e[0] = c * f, e[4] = -(c * g), e[8] = d;
            e[1] = ag + bf * d, e[5] = af - bg * d, e[9] = -(b * c);
            e[2] = bg - af * d, e[6] = bf + ag * d, e[10] = a * c;
            break;
        }
        case 1: {  // Ry Rx Rz
            const double cf = c * f, cg = c * g, df = d * f, dg = d * g;
            e[0] = cf + dg * b, e[4] = df * b - cg, e[8] = a * d;
            e[1] = a * g, e[5] = a * f, e[9] = -b;
            e[2] = cg * b - df, e[6] = dg + cf * b, e[10] = a * c;
            break;
        }
        case 2: {  // Rz Rx Ry
            const double cf = c * f, cg = c * g, df = d * f, dg = d * g;
            e[0] = cf - dg * b, e[4] = -a * g, e[8] = df + cg * b;
            e[1] = cg + df * b, e[5] = a * f, e[9] = dg - cf * b;
            e[2] = -a * d, e[6] = b, e[10] = a * c;
            break;
        }
        case 3: {  // Rz Ry Rx
            const double af = a * f, ag = a * g, bf = b * f, bg = b * g;
            e[0] = c * f, e[4] = bf * d - ag, e[8] = af * d + bg;
            e[1] = c * g, e[5] = bg * d + af, e[9] = ag * d - bf;
            e[2] = -d, e[6] = b * c, e[10] = a * c;
            break;
        }
        case 4: {  // Ry Rz Rx
            const double ac = a * c, ad = a * d, bc = b * c, bd = b * d;
            e[0] = c * f, e[4] = bd - ac * g, e[8] = bc * g + ad;
            e[1] = g, e[5] = a * f, e[9] = -b * f;
            e[2] = -d * f, e[6] = ad * g + bc, e[10] = ac - bd * g;
            break;
        }
        case 5: {  // Rx Rz Ry
            const double ac = a * c, ad = a * d, bc = b * c, bd = b * d;
            e[0] = c * f, e[4] = -g, e[8] = d * f;
            e[1] = ac * g + bd, e[5] = a * f, e[9] = ad * g - bc;
            e[2] = bc * g - ad, e[6] = b * f, e[10] = bd * g + ac;
            break;
        }
        default: break;  // an unknown order keeps the rotation part
    }
    // Runs for each order, the unknown ones included: these keep the old 3x3 part but still lose
    // their translation and get a fresh bottom row.
    e[3] = e[7] = e[11] = 0;
    e[12] = e[13] = e[14] = 0;
    e[15] = 1;
    return *this;
}

// Expects a unit quaternion, as nothing here normalizes it; another length doesn't give a pure
// rotation. For x = y = 0 and z = w = sqrt(0.5), z * z2 and w * z2 are both 1, so e[0] is 0, e[1]
// is 1 and e[4] is -1, a quarter turn about z. All sixteen elements are written.
Matrix& Matrix::makeRotationFromQuaternion(const Quaternion& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double x2 = x + x, y2 = y + y, z2 = z + z;
    auto& e = elements;
    e[0] = 1 - (y * y2 + z * z2), e[4] = x * y2 - w * z2, e[8] = x * z2 + w * y2;
    e[1] = x * y2 + w * z2, e[5] = 1 - (x * x2 + z * z2), e[9] = y * z2 - w * x2;
    e[2] = x * z2 - w * y2, e[6] = y * z2 + w * x2, e[10] = 1 - (x * x2 + y * y2);
    e[3] = e[7] = e[11] = 0;
    e[12] = e[13] = e[14] = 0;
    e[15] = 1;
    return *this;
}

// Builds three axes and stores them as columns. z points from the target back to the eye, so
// forward(), the negated third column, faces the target. Translation and bottom row are untouched;
// the eye position is not stored and has to be set separately.
Matrix& Matrix::lookAt(const Vector& target, const Vector& eye, const Vector& up) {
    const Axis u{up.x, up.y, up.z};
    Axis z = Axis{eye.x - target.x, eye.y - target.y, eye.z - target.z}.normalized();
    // When eye and target coincide there is no direction, so the z axis is used.
    if (z.length() == 0) z = {0, 0, 1};
    Axis x = cross(u, z).normalized();
    if (x.length() == 0) {
        // A zero cross product means up is parallel to z. For up (0,1,0) and an eye straight above
        // the target, z becomes (0.0001, 1, 0) and x comes out as (0, 0, -1). z is not normalized
        // again, so its length is then very slightly off 1. With a zero up vector the second try
        // gives zero too, and the x and y columns are zero.
        z.x += 0.0001;
        x = cross(u, z).normalized();
    }
    const Axis y = cross(z, x);
    auto& e = elements;
    e[0] = x.x, e[1] = x.y, e[2] = x.z;
    e[4] = y.x, e[5] = y.y, e[6] = y.z;
    e[8] = z.x, e[9] = z.y, e[10] = z.z;
    return *this;
}

// Stores a times b: entry (r, c) is row r of a times column c of b, so b acts on a point first.
Matrix& Matrix::multiplyMatrices(const Matrix& a, const Matrix& b) {
    const std::array<double, 16> ae = a.elements, be = b.elements;  // a or b may be this matrix
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            elements[4 * c + r] =
                ae[r] * be[4 * c] + ae[4 + r] * be[4 * c + 1] + ae[8 + r] * be[4 * c + 2] + ae[12 + r] * be[4 * c + 3];
        }
    }
    return *this;
}

// The product ends up both in this matrix and in the first sixteen entries of r.
Matrix& Matrix::multiplyToArray(const Matrix& a, const Matrix& b, std::vector<double>& r) {
    multiplyMatrices(a, b);
    flattenToArray(r);
    return *this;
}

// Scales all sixteen elements, the bottom row included, as getInverse needs for its final division
// by the determinant.
Matrix& Matrix::multiplyScalar(double s) {
    for (double& v : elements) v *= s;
    return *this;
}

// Treats the list as consecutive x, y, z triples and transforms them in place as points with w =
// 1, dividing by the resulting w. For an affine matrix that divisor is 1.
std::vector<double>& Matrix::multiplyVector3Array(std::vector<double>& a) const {
    const auto& e = elements;
    const std::size_t n = a.size();
    for (std::size_t i = 0; i < n; i += 3) {
        // An incomplete last triple is filled with zeros, so the list can grow: four values become
        // six, and the second point is (a[3], 0, 0).
        if (a.size() < i + 3) a.resize(i + 3, 0.0);
        // All three coordinates are read before any is overwritten, since each output depends on
        // all of them.
        const double x = a[i], y = a[i + 1], z = a[i + 2];
        const double d = 1 / (e[3] * x + e[7] * y + e[11] * z + e[15]);
        a[i] = (e[0] * x + e[4] * y + e[8] * z + e[12]) * d;
        a[i + 1] = (e[1] * x + e[5] * y + e[9] * z + e[13]) * d;
        a[i + 2] = (e[2] * x + e[6] * y + e[10] * z + e[14]) * d;
    }
    return a;
}

// The locals are named by row and column, so n12 is elements[4]. With a bottom row of 0, 0, 0, 1
// and finite entries the result is c44, the determinant of the upper 3x3 part.
double Matrix::determinant() const {
    const auto& e = elements;
    const double n11 = e[0], n12 = e[4], n13 = e[8], n14 = e[12];
    const double n21 = e[1], n22 = e[5], n23 = e[9], n24 = e[13];
    const double n31 = e[2], n32 = e[6], n33 = e[10], n34 = e[14];
    const double n41 = e[3], n42 = e[7], n43 = e[11], n44 = e[15];
    // Expansion along the bottom row; each term is the element times its cofactor.
    const double c41 = -(n12 * (n23 * n34 - n24 * n33) - n13 * (n22 * n34 - n24 * n32) + n14 * (n22 * n33 - n23 * n32));
    const double c42 = n11 * (n23 * n34 - n24 * n33) - n13 * (n21 * n34 - n24 * n31) + n14 * (n21 * n33 - n23 * n31);
    const double c43 = -(n11 * (n22 * n34 - n24 * n32) - n12 * (n21 * n34 - n24 * n31) + n14 * (n21 * n32 - n22 * n31));
    const double c44 = n11 * (n22 * n33 - n23 * n32) - n12 * (n21 * n33 - n23 * n31) + n13 * (n21 * n32 - n22 * n31);
    return n41 * c41 + n42 * c42 + n43 * c43 + n44 * c44;
}

// Swaps each pair across the diagonal, index 4 * c + r with 4 * r + c; the diagonal entries 0, 5,
// 10 and 15 stay put.
Matrix& Matrix::transpose() {
    auto& e = elements;
    std::swap(e[1], e[4]);
    std::swap(e[2], e[8]);
    std::swap(e[6], e[9]);
    std::swap(e[3], e[12]);
    std::swap(e[7], e[13]);
    std::swap(e[11], e[14]);
    return *this;
}

std::vector<double> Matrix::flattenToArray() const { return std::vector<double>(elements.begin(), elements.end()); }

std::vector<double>& Matrix::flattenToArray(std::vector<double>& a) const {
    // The list only grows: entries after the sixteenth in a longer list are kept.
    if (a.size() < 16) a.resize(16, 0.0);
    std::copy(elements.begin(), elements.end(), a.begin());
    return a;
}

// Writes the elements from index offset on, growing the list with zeros where needed. Elements
// that would land before index 0 are skipped: with offset -4, elements 4 to 15 go to positions 0
// to 11. At -16 or lower nothing is written and the list keeps its size.
std::vector<double>& Matrix::flattenToArrayOffset(std::vector<double>& a, int offset) const {
    // The wider type keeps the sum from overflowing when offset is near the largest int.
    const long long end = static_cast<long long>(offset) + 16;
    if (end > 0 && a.size() < static_cast<std::size_t>(end)) a.resize(static_cast<std::size_t>(end), 0.0);
    for (int i = 0; i < 16; ++i) {
        const long long pos = static_cast<long long>(offset) + i;
        if (pos >= 0) a[static_cast<std::size_t>(pos)] = elements[static_cast<std::size_t>(i)];
    }
    return a;
}

Matrix Matrix::inverse(bool* invertible) const {
    Matrix m(*this);
    m.getInverse(*this, invertible);
    return m;
}

// Fills this matrix with the adjugate of src, then divides by the determinant. For a scale of 2,
// 4, 5, e[0] is first 4 * 5 = 20, the determinant is 40, and the result is 0.5. invertible may be
// null.
Matrix& Matrix::getInverse(const Matrix& src, bool* invertible) {
    const auto m = src.elements;  // src may be this matrix
    const double n11 = m[0], n12 = m[4], n13 = m[8], n14 = m[12];
    const double n21 = m[1], n22 = m[5], n23 = m[9], n24 = m[13];
    const double n31 = m[2], n32 = m[6], n33 = m[10], n34 = m[14];
    const double n41 = m[3], n42 = m[7], n43 = m[11], n44 = m[15];
    auto& e = elements;
    e[0] = n23 * n34 * n42 - n24 * n33 * n42 + n24 * n32 * n43 - n22 * n34 * n43 - n23 * n32 * n44 + n22 * n33 * n44;
    e[4] = n14 * n33 * n42 - n13 * n34 * n42 - n14 * n32 * n43 + n12 * n34 * n43 + n13 * n32 * n44 - n12 * n33 * n44;
    e[8] = n13 * n24 * n42 - n14 * n23 * n42 + n14 * n22 * n43 - n12 * n24 * n43 - n13 * n22 * n44 + n12 * n23 * n44;
    e[12] = n14 * n23 * n32 - n13 * n24 * n32 - n14 * n22 * n33 + n12 * n24 * n33 + n13 * n22 * n34 - n12 * n23 * n34;
    e[1] = n24 * n33 * n41 - n23 * n34 * n41 - n24 * n31 * n43 + n21 * n34 * n43 + n23 * n31 * n44 - n21 * n33 * n44;
    e[5] = n13 * n34 * n41 - n14 * n33 * n41 + n14 * n31 * n43 - n11 * n34 * n43 - n13 * n31 * n44 + n11 * n33 * n44;
    e[9] = n14 * n23 * n41 - n13 * n24 * n41 - n14 * n21 * n43 + n11 * n24 * n43 + n13 * n21 * n44 - n11 * n23 * n44;
    e[13] = n13 * n24 * n31 - n14 * n23 * n31 + n14 * n21 * n33 - n11 * n24 * n33 - n13 * n21 * n34 + n11 * n23 * n34;
    e[2] = n22 * n34 * n41 - n24 * n32 * n41 + n24 * n31 * n42 - n21 * n34 * n42 - n22 * n31 * n44 + n21 * n32 * n44;
    e[6] = n14 * n32 * n41 - n12 * n34 * n41 - n14 * n31 * n42 + n11 * n34 * n42 + n12 * n31 * n44 - n11 * n32 * n44;
    e[10] = n12 * n24 * n41 - n14 * n22 * n41 + n14 * n21 * n42 - n11 * n24 * n42 - n12 * n21 * n44 + n11 * n22 * n44;
    e[14] = n14 * n22 * n31 - n12 * n24 * n31 - n14 * n21 * n32 + n11 * n24 * n32 + n12 * n21 * n34 - n11 * n22 * n34;
    e[3] = n23 * n32 * n41 - n22 * n33 * n41 - n23 * n31 * n42 + n21 * n33 * n42 + n22 * n31 * n43 - n21 * n32 * n43;
    e[7] = n12 * n33 * n41 - n13 * n32 * n41 + n13 * n31 * n42 - n11 * n33 * n42 - n12 * n31 * n43 + n11 * n32 * n43;
    e[11] = n13 * n22 * n41 - n12 * n23 * n41 - n13 * n21 * n42 + n11 * n23 * n42 + n12 * n21 * n43 - n11 * n22 * n43;
    e[15] = n12 * n23 * n31 - n13 * n22 * n31 + n13 * n21 * n32 - n11 * n23 * n32 - n12 * n21 * n33 + n11 * n22 * n33;

    // The first column of the source times the first row of the adjugate gives the determinant, so
    // this has to be computed before the elements are scaled.
    const double det = n11 * e[0] + n21 * e[4] + n31 * e[8] + n41 * e[12];
    if (invertible) *invertible = std::isfinite(det) && det != 0;
    // Only an exact zero falls back to identity. A NaN or infinite determinant also reports false
    // through invertible but goes on to the division, so false alone doesn't mean the result is
    // identity.
    if (det == 0) return identity();
    return multiplyScalar(1 / det);
}

// Multiplies the first three columns, the same as a product with a scale matrix on the right: the
// scale acts on a point before the existing transform, and the translation column is unchanged.
Matrix& Matrix::scale(const Vector& v) {
    auto& e = elements;
    for (int i = 0; i < 4; ++i) {
        e[i] *= v.x;
        e[4 + i] *= v.y;
        e[8 + i] *= v.z;
    }
    return *this;
}

double Matrix::getMaxScaleOnAxis() const {
    const auto& e = elements;
    const double s0 = (e[0] * e[0] + e[1] * e[1]) + e[2] * e[2];
    const double s1 = (e[4] * e[4] + e[5] * e[5]) + e[6] * e[6];
    const double s2 = (e[8] * e[8] + e[9] * e[9]) + e[10] * e[10];
    // std::max with a NaN gives a result that depends on argument order, so NaN is handled first.
    // The maximum is taken on squared lengths, which needs only one square root.
    if (std::isnan(s0) || std::isnan(s1) || std::isnan(s2)) return std::nan("");
    return std::sqrt(std::max(s0, std::max(s1, s2)));
}

Matrix& Matrix::makeTranslation(double x, double y, double z) {
    return set(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
}

// Angle in radians; a quarter turn takes the y axis to the z axis.
Matrix& Matrix::makeRotationX(double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    return set(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

// The minus sign is in the lower row here, unlike the x and z versions: a quarter turn takes the z
// axis to the x axis.
Matrix& Matrix::makeRotationY(double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    return set(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

Matrix& Matrix::makeRotationZ(double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    return set(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Rotates about an arbitrary axis by an angle in radians. The axis must have length 1, as it is
// used unnormalized. For (0, 0, 1) both tx and ty are 0 and the entries reduce to those of
// makeRotationZ.
Matrix& Matrix::makeRotationAxis(const Vector& axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    const double tx = t * x, ty = t * y;
    return set(tx * x + c, tx * y - s * z, tx * z + s * y, 0,     //
               tx * y + s * z, ty * y + c, ty * z - s * x, 0,     //
               tx * z - s * y, ty * z + s * x, t * z * z + c, 0,  //
               0, 0, 0, 1);
}

Matrix& Matrix::makeScale(double x, double y, double z) { return set(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1); }

Matrix& Matrix::compose_with_origin(const Vector& position, const Vector& origin, const Quaternion& q,
                                    const Vector& scale_v) {
    // scale leaves the translation column alone, so after these two calls the matrix scales first
    // and then moves by the unscaled origin. Matrix products don't commute, so the order of the
    // steps below matters.
    makeTranslation(origin.x, origin.y, origin.z);
    scale(scale_v);
    Matrix step;
    multiply(step.makeRotationFromQuaternion(q));
    multiply(step.makeTranslation(-origin.x, -origin.y, -origin.z));
    multiply(step.makeTranslation(position.x, position.y, position.z));
    return *this;
}

// Produces translation times rotation times scale. The rotation must come first because it
// overwrites all sixteen elements; the position is written last and is not affected by the scale.
Matrix& Matrix::compose(const Vector& position, const Quaternion& q, const Vector& scale_v) {
    makeRotationFromQuaternion(q);
    scale(scale_v);
    elements[12] = position.x;
    elements[13] = position.y;
    elements[14] = position.z;
    return *this;
}

// Vectors and the quaternion passed in are filled and then shared with transform_, not copied;
// null ones are replaced with new objects. transform_ is reused, so a result returned earlier
// shows the values of the latest call.
std::shared_ptr<MatrixTransform> Matrix::decompose(std::shared_ptr<Vector> position,
                                                   std::shared_ptr<Quaternion> quaternion,
                                                   std::shared_ptr<Vector> scale_v) {
    const auto e = elements;
    if (!quaternion) quaternion = std::make_shared<Quaternion>();
    if (position) {
        position->set_x(e[12]);
        position->set_y(e[13]);
        position->set_z(e[14]);
    } else {
        position = std::make_shared<Vector>(e[12], e[13], e[14]);
    }
    // Column lengths are never negative, so a mirrored matrix does not come back with a negative
    // scale.
    const double sx = std::sqrt((e[0] * e[0] + e[1] * e[1]) + e[2] * e[2]);
    const double sy = std::sqrt((e[4] * e[4] + e[5] * e[5]) + e[6] * e[6]);
    const double sz = std::sqrt((e[8] * e[8] + e[9] * e[9]) + e[10] * e[10]);
    if (scale_v) {
        scale_v->set_x(sx);
        scale_v->set_y(sy);
        scale_v->set_z(sz);
    } else {
        scale_v = std::make_shared<Vector>(sx, sy, sz);
    }
    // A listener above may have changed this matrix: the rotation comes from the
    // elements as they are now, the scale from before.
    Matrix work(*this);
    // The rotation conversion gets columns with the scale divided out, done on a copy so that this
    // matrix keeps its scale. A zero scale makes that column NaN or infinite.
    auto& w = work.elements;
    w[0] /= sx, w[1] /= sx, w[2] /= sx;
    w[4] /= sy, w[5] /= sy, w[6] /= sy;
    w[8] /= sz, w[9] /= sz, w[10] /= sz;
    quaternion->setFromRotationMatrix(work);

    if (transform_) {
        transform_->pos = std::move(position);
        transform_->rotation = std::move(quaternion);
        transform_->scale = std::move(scale_v);
    } else {
        transform_ = std::make_shared<MatrixTransform>(std::move(position), std::move(quaternion), std::move(scale_v));
    }
    return transform_;
}

// near and far are distances along negative z; after division by w = -z the near plane maps to -1
// and the far plane to 1. With near 1 and far 3, c is -2 and d is -3: z = -1 gives -1 / 1, and z =
// -3 gives 3 / 3. Each pair of bounds must differ, or the divisions by their difference break
// down.
Matrix& Matrix::makeFrustum(double left, double right, double bottom, double top, double near, double far) {
    const double x = 2 * near / (right - left);
    const double y = 2 * near / (top - bottom);
    const double a = (right + left) / (right - left);
    const double b = (top + bottom) / (top - bottom);
    const double c = -(far + near) / (far - near);
    const double d = -2 * far * near / (far - near);
    return set(x, 0, a, 0, 0, y, b, 0, 0, 0, c, d, 0, 0, -1, 0);
}

// fov is the full vertical angle in degrees, hence the half. For fov 90, near 1 and aspect 2, ymax
// is 1 and xmax is 2, giving x and y factors of 0.5 and 1.
Matrix& Matrix::makePerspective(double fov, double aspect, double near, double far) {
    const double ymax = near * std::tan(fov * 0.5 * Vector::TO_RADIANS);
    const double xmax = ymax * aspect;
    return makeFrustum(-xmax, xmax, -ymax, ymax, near, far);
}

// Takes top before bottom, the reverse of makeFrustum. Each range maps linearly onto -1 to 1: with
// left 0 and right 800, x = 0 gives -1 and x = 800 gives 1. w stays 1, so distance doesn't change
// size.
Matrix& Matrix::makeOrthographic(double left, double right, double top, double bottom, double near, double far) {
    const double w = right - left, h = top - bottom, p = far - near;
    return set(2 / w, 0, 0, -(right + left) / w,  //
               0, 2 / h, 0, -(top + bottom) / h,  //
               0, 0, -2 / p, -(far + near) / p,   //
               0, 0, 0, 1);
}

// Writes all sixteen elements whatever the length of the list; an empty list gives an all-zero
// matrix, not identity.
void Matrix::fromArray(std::span<const double> list) {
    for (std::size_t i = 0; i < 16; ++i) elements[i] = i < list.size() ? list[i] : 0.0;
}

// The direction getters return matrix columns or their negatives without normalizing, so any scale
// in the matrix shows in their length.
Vector Matrix::up() const { return Vector(elements[4], elements[5], elements[6]); }
Vector Matrix::down() const { return Vector(-elements[4], -elements[5], -elements[6]); }
Vector Matrix::right() const { return Vector(elements[0], elements[1], elements[2]); }
Vector Matrix::left() const { return Vector(-elements[0], -elements[1], -elements[2]); }
Vector Matrix::backward() const { return Vector(elements[8], elements[9], elements[10]); }
Vector Matrix::forward() const { return Vector(-elements[8], -elements[9], -elements[10]); }

}  // namespace prism
