#pragma once
// A 4x4 matrix of doubles, column-major: element 4 * column + row, so the
// translation of an affine matrix is in elements 12, 13 and 14. Points are
// column vectors: p transforms as M x (p, 1).
//
// A Matrix is a plain object like the vector (held inline, or by shared_ptr
// where shared). Operations that change it return it for chaining; the products
// read all their inputs before writing, so the result may be either factor. A
// copy (constructor or assignment) takes the sixteen elements only, never the
// cached decomposition record.
//
// Named elements: M<a><b> is column a - 1, row b - 1 (M12 is element 1, M41 the
// x translation), the transpose of the row-by-row order of `set` and `toString`.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/Object.h"

namespace prism {

class Vector;
class Quaternion;
class MatrixTransform;

class Matrix final : public base::Object {
    BASE_REFLECTED(Matrix)

public:
    std::array<double, 16> elements{};

    // Sixteen values row by row, as `set`; the defaults form the identity.
    explicit Matrix(double n11 = 1, double n12 = 0, double n13 = 0, double n14 = 0, double n21 = 0, double n22 = 1,
                    double n23 = 0, double n24 = 0, double n31 = 0, double n32 = 0, double n33 = 1, double n34 = 0,
                    double n41 = 0, double n42 = 0, double n43 = 0, double n44 = 1) {
        set(n11, n12, n13, n14, n21, n22, n23, n24, n31, n32, n33, n34, n41, n42, n43, n44);
    }
    Matrix(const Matrix& o) : base::Object(), elements(o.elements) {}
    Matrix& operator=(const Matrix& o) {
        elements = o.elements;
        return *this;
    }
    ~Matrix() override;

    // Row by row: value k goes to row k / 4, column k % 4.
    Matrix& set(double n11, double n12, double n13, double n14, double n21, double n22, double n23, double n24,
                double n31, double n32, double n33, double n34, double n41, double n42, double n43, double n44) {
        auto& e = elements;
        e[0] = n11, e[4] = n12, e[8] = n13, e[12] = n14;
        e[1] = n21, e[5] = n22, e[9] = n23, e[13] = n24;
        e[2] = n31, e[6] = n32, e[10] = n33, e[14] = n34;
        e[3] = n41, e[7] = n42, e[11] = n43, e[15] = n44;
        return *this;
    }

    double get_M11() const { return elements[0]; }
    double get_M12() const { return elements[1]; }
    double get_M13() const { return elements[2]; }
    double get_M14() const { return elements[3]; }
    double get_M21() const { return elements[4]; }
    double get_M22() const { return elements[5]; }
    double get_M23() const { return elements[6]; }
    double get_M24() const { return elements[7]; }
    double get_M31() const { return elements[8]; }
    double get_M32() const { return elements[9]; }
    double get_M33() const { return elements[10]; }
    double get_M34() const { return elements[11]; }
    double get_M41() const { return elements[12]; }
    double get_M42() const { return elements[13]; }
    double get_M43() const { return elements[14]; }
    double get_M44() const { return elements[15]; }
    double set_M11(double v) { return elements[0] = v; }
    double set_M12(double v) { return elements[1] = v; }
    double set_M13(double v) { return elements[2] = v; }
    double set_M14(double v) { return elements[3] = v; }
    double set_M21(double v) { return elements[4] = v; }
    double set_M22(double v) { return elements[5] = v; }
    double set_M23(double v) { return elements[6] = v; }
    double set_M24(double v) { return elements[7] = v; }
    double set_M31(double v) { return elements[8] = v; }
    double set_M32(double v) { return elements[9] = v; }
    double set_M33(double v) { return elements[10] = v; }
    double set_M34(double v) { return elements[11] = v; }
    double set_M41(double v) { return elements[12] = v; }
    double set_M42(double v) { return elements[13] = v; }
    double set_M43(double v) { return elements[14] = v; }
    double set_M44(double v) { return elements[15] = v; }

    // A fresh 32-bit copy of the elements (what shaders receive).
    std::array<float, 16> float32array() const;
    // Four labelled rows; each element cut (not rounded) to three decimals.
    std::string toString() const;

    Matrix& identity();
    Matrix& copy(const Matrix& m) {
        elements = m.elements;
        return *this;
    }
    Matrix& copyPosition(const Matrix& m);
    Matrix& setPosition(const Vector& v);
    // (e12, e13, e14) with w = 1.
    Vector getPosition() const;

    // Rotation in degrees; a positive rotation turns the x axis towards -y.
    Matrix& make2D(double x, double y, double scale = 1, double rotation = 0);
    // The upper-left 3x3 part of m with its columns made unit; the rest of this
    // matrix is kept.
    Matrix& extractRotation(const Matrix& m);
    Matrix& makeRotationFromEuler(const Vector& v, int order = 0);
    Matrix& makeRotationFromQuaternion(const Quaternion& q);
    // Orientation looking from eye towards target (third column points back at
    // the eye); the translation and bottom row are kept.
    Matrix& lookAt(const Vector& target, const Vector& eye, const Vector& up);

    // this = this x m (m acts first on a point).
    Matrix& multiply(const Matrix& m) { return multiplyMatrices(*this, m); }
    // this = a x b; either may be this matrix.
    Matrix& multiplyMatrices(const Matrix& a, const Matrix& b);
    // this = a x b, then elements 0..15 of r become the product (r grows to 16).
    Matrix& multiplyToArray(const Matrix& a, const Matrix& b, std::vector<double>& r);
    Matrix& multiplyScalar(double s);
    // Every triple (x, y, z) of a replaced by the projected point; a length that
    // is not a multiple of 3 is padded with the results.
    std::vector<double>& multiplyVector3Array(std::vector<double>& a) const;
    double determinant() const;
    Matrix& transpose();
    std::vector<double> flattenToArray() const;
    std::vector<double>& flattenToArray(std::vector<double>& a) const;
    // Element i to position offset + i; negative positions are skipped.
    std::vector<double>& flattenToArrayOffset(std::vector<double>& a, int offset) const;

    // A new matrix holding the inverse (see getInverse).
    Matrix inverse(bool* invertible = nullptr) const;
    // This becomes the inverse of m (m may be this matrix). A singular matrix
    // (determinant 0) gives the identity; `invertible`, when given, tells
    // whether a true inverse was found (false also for a NaN or infinite
    // determinant, whose result is NaN or zeros).
    Matrix& getInverse(const Matrix& m, bool* invertible = nullptr);
    // Columns 0, 1, 2 multiplied by v.x, v.y, v.z (this x scale matrix).
    Matrix& scale(const Vector& v);
    double getMaxScaleOnAxis() const;

    Matrix& makeTranslation(double x, double y, double z);
    Matrix& makeRotationX(double theta);
    Matrix& makeRotationY(double theta);
    Matrix& makeRotationZ(double theta);
    // The axis is used as it stands (not normalised).
    Matrix& makeRotationAxis(const Vector& axis, double angle);
    Matrix& makeScale(double x, double y, double z);
    // T(origin) x S x R x T(-origin) x T(position): the point is moved by
    // position, then turned and scaled about origin.
    Matrix& compose_with_origin(const Vector& position, const Vector& origin, const Quaternion& q, const Vector& scale);
    // T(position) x R x S.
    Matrix& compose(const Vector& position, const Quaternion& q, const Vector& scale);
    // Splits the matrix into position, rotation and scale. Given objects are
    // written through their setters (their listeners run); missing ones are
    // made. Returns this matrix's one record, whose fields are replaced by
    // every call and refer to those very objects.
    std::shared_ptr<MatrixTransform> decompose(std::shared_ptr<Vector> position = nullptr,
                                               std::shared_ptr<Quaternion> quaternion = nullptr,
                                               std::shared_ptr<Vector> scale = nullptr);

    Matrix& makeFrustum(double left, double right, double bottom, double top, double near, double far);
    // Vertical field of view in degrees; aspect is width / height.
    Matrix& makePerspective(double fov, double aspect, double near, double far);
    // Note the order: top before bottom. Top 0 and bottom = height maps y downwards.
    Matrix& makeOrthographic(double left, double right, double top, double bottom, double near, double far);

    // The elements become a copy of the list; missing values are 0, extra ones ignored.
    void fromArray(std::span<const double> list);
    std::array<double, 16> toArray() const { return elements; }
    Matrix clone() const { return Matrix(*this); }

    // Axis directions from the first three columns (new vectors, w 0, not normalised).
    Vector up() const;
    Vector down() const;
    Vector left() const;
    Vector right() const;
    Vector backward() const;
    Vector forward() const;

private:
    std::shared_ptr<MatrixTransform> transform_;  // made by the first decompose
};

}  // namespace prism
