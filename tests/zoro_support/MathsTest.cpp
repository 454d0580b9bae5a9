/*
 * Checks the static numeric helpers of Maths: conversion to 32-bit ints, interpolation and
 * clamping, angle wrapping, powers of two and random draws. Much of it covers edge input, where
 * NaN, infinity, overflow or reversed bounds must give one definite result. The random tests hold
 * a DrawScript for their whole body, so each result follows from known draws and from the order of
 * the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UtilsDrawScript.h"
#include "zoro_support/utils/Maths.h"

using zoro::utils::Maths;

TEST(Maths, Int32ConversionKeepsLowBits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int out;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {1e10, 1410065408},
        {-1e10, -1410065408},
        {2147483648.0, -2147483648},
        {4294967297.5, 1},
        {nan, -2147483648},
        {inf, 0},
        {-inf, 0},
        {1e300, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Maths::to_int32(c.in), c.out) << c.in;
}

TEST(Maths, Formulas) {
    EXPECT_DOUBLE_EQ(Maths::fixed(1.23456, 2), 1.23);
    EXPECT_DOUBLE_EQ(Maths::fixed(-1.239, 2), -1.23);
    EXPECT_EQ(Maths::fixed(2.5, 0), 2);
    // The scaled value passes through a 32-bit int, so large input wraps instead of keeping its
    // size.
    EXPECT_EQ(Maths::fixed(1e10, 0), 1410065408);

    EXPECT_EQ(Maths::lerp(1, 5, 2), 5);
    EXPECT_EQ(Maths::lerp(1, 5, -1), 1);
    EXPECT_EQ(Maths::lerp(1, 5, 0.5), 3);
    EXPECT_DOUBLE_EQ(Maths::weighted_avg(3, 7, 0), ((1e-8 - 1) * 3 + 7) / 1e-8) << "a zero slowness is 1e-8";
    EXPECT_EQ(Maths::weighted_avg(3, 7, 1), 7);
    // The formula is ((slowness - 1) * 3 + 7) / slowness, here (3 + 7) / 2 = 5.
    EXPECT_EQ(Maths::weighted_avg(3, 7, 2), 5);

    // With the bounds reversed, the lower bound wins, whichever side the value lies on.
    EXPECT_EQ(Maths::clamp(5, 10, 0), 10);
    EXPECT_EQ(Maths::clamp(-5, 10, 0), 10);
    EXPECT_EQ(Maths::clamp(15, 0, 10), 10);
    EXPECT_TRUE(std::isnan(Maths::clamp(std::nan(""), 0, 1)));
    EXPECT_EQ(Maths::clampi(-3, 0, 4), 0);
    EXPECT_EQ(Maths::clamp_bottom(-3, 0), 0);
    EXPECT_TRUE(Maths::within_range(1, 1, 2));
    EXPECT_TRUE(Maths::within_range(2, 1, 2));
    EXPECT_FALSE(Maths::within_range(2.01, 1, 2));

    EXPECT_EQ(Maths::map_linear(5, 0, 10, 100, 200), 150);
    EXPECT_EQ(Maths::map_linear(20, 0, 10, 100, 200), 300) << "no clamping";
    EXPECT_EQ(Maths::smoothstep(0.25, 0, 1), 0.15625);
    EXPECT_EQ(Maths::smootherstep(0.25, 0, 1), 0.103515625);
    EXPECT_EQ(Maths::smoothstep(0.5, 0, 1), 0.5);
    EXPECT_EQ(Maths::smootherstep(0.5, 0, 1), 0.5);
    EXPECT_EQ(Maths::smoothstep(0, 0, 1), 0);
    EXPECT_EQ(Maths::smootherstep(1, 0, 1), 1);

    EXPECT_EQ(Maths::sign(-0.0), 0);
    EXPECT_EQ(Maths::sign(std::nan("")), 0);
    EXPECT_EQ(Maths::sign(-2), -1);
    EXPECT_EQ(Maths::radians(180), 3.14159265358979);
    // Compared exactly: the conversion uses pi cut to 3.14159265358979, so a full-precision pi
    // comes out slightly above 180.
    EXPECT_EQ(Maths::degrees(3.141592653589793), 180.00000000000017);
}

TEST(Maths, WrapAngle) {
    struct Case {
        double v, lower, upper, out;
    } cases[] = {
        {370, 0, 360, 10},      {-10, 0, 360, 350},      {360, 0, 360, 0},
        {190, -180, 180, -170}, {-180, -180, 180, -180}, {725, 0, 360, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(Maths::wrap_angle(c.v, c.lower, c.upper), c.out) << c.v;
}

TEST(Maths, NearestPowerOfTwo) {
    struct Case {
        int in, out;
    } cases[] = {
        {0, 0},
        {1, 1},
        {3, 4},
        {64, 64},
        {65, 128},
        {1073741824, 1073741824},
        {1073741825, -2147483648},
        {-5, 0},
        {-1, 0},
        {-2147483647 - 1, -2147483647 - 1},  // v - 1 wraps to the largest int
    };
    for (const auto& c : cases) EXPECT_EQ(Maths::nearest_power_of_two(c.in), c.out) << c.in;
}

TEST(Maths, RandomDrawsUseTheirFormulas) {
    // The calls below depend on their order: after the third value the script starts again at 0.5,
    // so adding or moving a draw shifts every later result.
    DrawScript draws({DrawScript::of(0.5), DrawScript::of(0.25), DrawScript::of(0.75)});
    EXPECT_DOUBLE_EQ(Maths::random16(), (0.5 * 65280 + 0.25 * 255) / 65535);  // two draws, in order
    EXPECT_EQ(draws.used(), 2u);
    EXPECT_EQ(Maths::random_int(10, 13), 13);     // 0.75 * 4 = 3
    EXPECT_EQ(Maths::random_float(2, 4), 3);      // 0.5
    EXPECT_EQ(Maths::random_float_spread(8), 2);  // (0.5 - 0.25) * 8
    EXPECT_EQ(Maths::random_int(3, 3), 3);
}

TEST(Maths, RandomIntStaysInItsRange) {
    // The two extreme raw draws must land on or within the ends of the eight values -2 to 5; a
    // highest draw scaled to a full 1.0 would give 6.
    DrawScript draws({0u, 0xFFFFFFFFu});
    for (int i = 0; i < 2; ++i) {
        const int v = Maths::random_int(-2, 5);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 5);
    }
}
