/*
 * Implements numeric helpers whose double-to-int steps go through to_int32, defined even where a
 * plain cast would not be. Integer sums that may overflow run in uint32_t, where they wrap.
 */
#include "zoro_support/utils/Maths.h"

#include <cmath>

#include "zoro_support/utils/UnseededRandom.h"

namespace zoro::utils {

int Maths::to_int32(double v) {
    if (std::isnan(v)) return INT32_MIN;
    if (std::isinf(v)) return 0;
    // The remainder of a whole number by 2^32 is exact in doubles.
    double low = std::fmod(std::trunc(v), 4294967296.0);
    // fmod keeps the sign of v, so -1 is moved up to 4294967295, which casts back to -1.
    if (low < 0) low += 4294967296.0;
    return static_cast<int>(static_cast<std::uint32_t>(low));
}

// Cuts toward zero instead of rounding: -1.239 with 2 digits gives -1.23. v * n must fit in an
// int32, or it wraps.
double Maths::fixed(double v, int digits) {
    const double n = std::pow(10.0, digits);
    return to_int32(v * n) / n;
}

double Maths::lerp(double v, double target, double t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return (target - v) * t + v;
}

double Maths::weighted_avg(double v, double target, double slowness) {
    if (slowness == 0) slowness = 1e-8;
    return ((slowness - 1) * v + target) / slowness;
}

double Maths::wrap_angle(double v, double lower, double upper) {
    const double range = upper - lower;
    // The floor counts whole turns, negative ones too: in 0 to 360, 370 gives 10 and -30 gives
    // 330.
    return v - to_int32(std::floor((v - lower) / range)) * range;
}

// Rounds up by copying the highest set bit into all lower ones: 5 becomes 4, then 7, then 8.
// Subtracting 1 first keeps 8 at 8; 0 gives 0.
int Maths::nearest_power_of_two(int v) {
    int x = static_cast<int>(static_cast<std::uint32_t>(v) - 1u);
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return static_cast<int>(static_cast<std::uint32_t>(x) + 1u);
}

double Maths::map_linear(double v, double a1, double a2, double b1, double b2) {
    return (v - a1) * (b2 - b1) / (a2 - a1) + b1;
}

double Maths::smoothstep(double v, double a, double b) {
    if (v <= a) return 0;
    if (v >= b) return 1;
    const double t = (v - a) / (b - a);
    return t * t * (3 - 2 * t);
}

double Maths::smootherstep(double v, double a, double b) {
    if (v <= a) return 0;
    if (v >= b) return 1;
    const double t = (v - a) / (b - a);
    return t * t * t * ((6 * t - 15) * t + 10);
}

double Maths::random16() {
    const double r1 = UnseededRandom::draw();
    const double r2 = UnseededRandom::draw();
    return (r1 * 65280 + r2 * 255) / 65535;
}

int Maths::random_int(int a, int b) {
    const double r = UnseededRandom::draw();
    // The 1 makes b reachable: for 1 to 6 the span is 6, and a draw of 0.99 gives offset 5, so 6.
    const int span = static_cast<int>(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a) + 1u);
    const int offset = to_int32(std::floor(span * r));
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(offset));
}

double Maths::random_float(double a, double b) { return UnseededRandom::draw() * (b - a) + a; }

double Maths::random_float_spread(double v) { return (0.5 - UnseededRandom::draw()) * v; }

}  // namespace zoro::utils
