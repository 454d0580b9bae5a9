// The engine's seeded generator reproduces its sequence exactly.

#include <gtest/gtest.h>

#include <cmath>

#include "zoro_support/utils/Random.h"

using zoro::utils::Random;

TEST(Random, ReproducesTheMinimalStandardSequenceFromItsSeed) {
    Random r(1);
    const double results[] = {7.826602259425612e-06, 0.13153778837616625, 0.7556053224280331};
    const double seeds[] = {16807, 282475249, 1622650073};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.get(), results[i]) << i;  // bit for bit
        EXPECT_EQ(r.seed(), seeds[i]) << i;
    }
    // The 10000th state of the integer sequence from 1.
    Random long_run(1);
    for (int i = 0; i < 10000; ++i) long_run.get();
    EXPECT_EQ(long_run.seed(), 1043618065.0);
}

TEST(Random, DegenerateAndNegativeSeeds) {
    Random zero(0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(zero.get(), 2.33e-10);
    EXPECT_TRUE(zero.bool_());
    EXPECT_EQ(zero.int_(10), 0);
    EXPECT_EQ(zero.seed(), 0.0);

    Random negative(-1);
    EXPECT_DOUBLE_EQ(negative.get(), -7.82613625942561e-06);
    EXPECT_EQ(negative.seed(), -16807.0);

    // A fractional state whose next step lands just under the modulus gives a
    // result slightly above 1, and an integer draw can then reach its top.
    Random high(2147483646.9 / 16807);
    EXPECT_GT(high.get(), 1.0);
    high.set_initial(2147483646.9 / 16807);
    EXPECT_EQ(high.int_(0, 10), 10);
}

TEST(Random, DerivedDrawsUseOneStepEach) {
    Random r(1);
    Random same(1);
    EXPECT_DOUBLE_EQ(r.float_(5), same.get() * 5);
    EXPECT_DOUBLE_EQ(r.float_(2, 4), same.get() * 2 + 2);
    EXPECT_DOUBLE_EQ(r.float_(4, 2), 4 - same.get() * 2);  // a reversed range is used as it comes
    EXPECT_EQ(r.int_(10), static_cast<int>(same.get() * 10));
    EXPECT_EQ(r.int_(-3, 3), static_cast<int>(std::floor(same.get() * 6 - 3)));
    const double d = same.get();
    EXPECT_EQ(r.bool_(0.5), 0.5 > d);
    EXPECT_EQ(r.sign(0.5), 0.5 > same.get() ? 1 : -1);
    EXPECT_EQ(r.bit(0.5), 0.5 > same.get() ? 1 : 0);
    EXPECT_FALSE(r.bool_(0));
    EXPECT_TRUE(r.bool_(1.5));
    same.get();
    same.get();
    EXPECT_EQ(r.seed(), same.seed());
}

TEST(Random, AssigningInitialRestartsTheSequenceResetDoesNot) {
    Random r(1);
    r.get();
    r.get();
    r.reset();
    EXPECT_EQ(r.get_initial(), 282475249.0);
    EXPECT_EQ(r.seed(), 282475249.0);
    EXPECT_EQ(r.get(), 0.7556053224280331);  // the sequence goes on
    EXPECT_EQ(r.set_initial(1), 1.0);
    EXPECT_EQ(r.get(), 7.826602259425612e-06);
}
