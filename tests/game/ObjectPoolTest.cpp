// The reuse pool and the value clamps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "game/utility/Maths.h"
#include "game/utility/ObjectPool.h"

using game::utility::Maths;
using game::utility::ObjectPool;

namespace {
// Fixes how ObjectPool stocks, hands out and takes back shared objects, and how the Maths clamps
// order their two comparisons. The counting factory stamps serial, so the number tells when an
// object was made, and 0 marks one built directly.
struct Thing : base::Object {
    int serial = 0;
};
}  // namespace

TEST(ObjectPool, HandsOutSparesLastInFirstThenMakesNewOnes) {
    int made = 0;
    ObjectPool<Thing> pool(
        [&] {
            auto t = std::make_shared<Thing>();
            t->serial = ++made;
            return t;
        },
        3);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.get_size(), 3);
    EXPECT_EQ(pool.get_field("size"), base::Dynamic(3));
    for (int i = 0; i < 3; ++i) pool.get();
    EXPECT_EQ(made, 3) << "spares are handed out without the factory";
    // The three spares are gone, so this fourth call runs the factory and made goes from 3 to 4.
    EXPECT_EQ(pool.get()->serial, 4);
    EXPECT_EQ(pool.get_size(), 0) << "a made object is not kept";

    auto a = std::make_shared<Thing>(), b = std::make_shared<Thing>();
    pool.ret(a);
    pool.ret(b);
    // The second return of b takes a slot of its own: the spares are a, b, b and are handed out
    // from the end.
    pool.ret(b);
    EXPECT_EQ(pool.get_size(), 3);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), b) << "the pool checks nothing on return";
    EXPECT_EQ(pool.get(), a);
}

TEST(ObjectPool, WithoutAFactoryFailsOnlyWhenItMustMakeOne) {
    EXPECT_THROW(ObjectPool<Thing>(nullptr, 1), std::runtime_error);
    ObjectPool<Thing> pool(nullptr, 0);
    auto a = std::make_shared<Thing>();
    pool.ret(a);
    EXPECT_EQ(pool.get(), a);
    EXPECT_THROW(pool.get(), std::runtime_error);
    ObjectPool<Thing> negative([] { return std::make_shared<Thing>(); }, -2);
    EXPECT_EQ(negative.get_size(), 0);
}

TEST(Maths, ClampsTestTheLowerBoundFirst) {
    struct Case {
        int value, min, max, want;
    };
    // With the bounds crossed at 10..0, 5 is below 10 and gives 10, while 12 passes that test and
    // then drops to 0.
    for (const Case c : {Case{5, 0, 3, 3}, Case{-1, 0, 3, 0}, Case{2, 0, 3, 2}, Case{5, 10, 0, 10}, Case{12, 10, 0, 0}})
        EXPECT_EQ(Maths::Clamp(c.value, c.min, c.max), c.want) << c.value << " in " << c.min << ".." << c.max;

    EXPECT_EQ(Maths::ClampF(0.5, 0, 1), 0.5);
    EXPECT_EQ(Maths::ClampF(2, 0, 1), 1);
    EXPECT_EQ(Maths::ClampF(-0.1, 0, 1), 0);
    EXPECT_EQ(Maths::ClampF(12, 10, 0), 0);
    // NaN fails both comparisons and so comes back unchanged.
    EXPECT_TRUE(std::isnan(Maths::ClampF(std::numeric_limits<double>::quiet_NaN(), 0, 1)));
}
