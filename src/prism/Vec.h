#pragma once
// The operator face of the vector: arithmetic that leaves its operands alone and
// returns a new vector (no listeners, w 0; only `_new` sets w). The operators
// +, -, * and / on vectors (Vector.h) are these functions; an integer on the
// right is taken as a double.

#include <cstdint>

#include "prism/Vector.h"

namespace prism {

struct Vec {
    static Vector _new(double x = 0, double y = 0, double z = 0, double w = 0) { return Vector(x, y, z, w); }
    static Vector _add(const Vector& a, const Vector& b) { return a + b; }
    static Vector _add_scalar(const Vector& a, double f) { return a + f; }
    static Vector _add_scalar_int(const Vector& a, std::int64_t i) { return a + static_cast<double>(i); }
    static Vector _subtract(const Vector& a, const Vector& b) { return a - b; }
    static Vector _subtract_scalar(const Vector& a, double f) { return a - f; }
    static Vector _subtract_scalar_int(const Vector& a, std::int64_t i) { return a - static_cast<double>(i); }
    static Vector _multiply(const Vector& a, const Vector& b) { return a * b; }
    static Vector _multiply_scalar(const Vector& a, double f) { return a * f; }
    static Vector _multiply_scalar_int(const Vector& a, std::int64_t i) { return a * static_cast<double>(i); }
    static Vector _divide(const Vector& a, const Vector& b) { return a / b; }
    static Vector _divide_scalar(const Vector& a, double f) { return a / f; }
    static Vector _divide_scalar_int(const Vector& a, std::int64_t i) { return a / static_cast<double>(i); }
};

}  // namespace prism
