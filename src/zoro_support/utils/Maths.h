#pragma once
// Small numeric functions: truncation to decimals, interpolation, clamps,
// range tests, angle wrapping and conversion, smooth steps, powers of two,
// linear remapping and unseeded random draws. The formulas (constants,
// comparison directions, argument order) are part of the contract.

#include <cstdint>

namespace zoro::utils {

struct Maths {
    // The engine's double-to-int32 conversion: truncation toward zero keeping
    // the low 32 bits of the whole number (1e10 gives 1410065408); NaN gives
    // -2147483648 and the infinities give 0. Defined for every double.
    static int to_int32(double v);

    static double fixed(double v, int digits);
    static double lerp(double v, double target, double t);
    static double weighted_avg(double v, double target, double slowness);
    static double clamp(double v, double a, double b) { return v < a ? a : (b < v ? b : v); }
    static int clampi(int v, int a, int b) { return v < a ? a : (b < v ? b : v); }
    static double clamp_bottom(double v, double a) { return v < a ? a : v; }
    static bool within_range(double v, double a, double b) { return a <= v && v <= b; }
    // Into [lower, upper).
    static double wrap_angle(double v, double lower, double upper);
    static int nearest_power_of_two(int v);
    static double map_linear(double v, double a1, double a2, double b1, double b2);
    static double smoothstep(double v, double a, double b);
    static double smootherstep(double v, double a, double b);
    static double random16();
    // a to b inclusive.
    static int random_int(int a, int b);
    static double random_float(double a, double b);
    static double random_float_spread(double v);
    static int sign(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
    static double radians(double degrees) { return degrees * _PI_OVER_180; }
    static double degrees(double radians) { return radians * _180_OVER_PI; }

private:
    // pi written with 14 decimals, divided by (or dividing) 180.
    static constexpr double _PI_OVER_180 = 0.017453292519943278;
    static constexpr double _180_OVER_PI = 57.29577951308238;
};

}  // namespace zoro::utils
