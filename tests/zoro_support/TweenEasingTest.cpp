/*
 * Checks the linear and quadratic easings at fixed points, both as a plain 0 to 1 curve through
 * calculate and scaled to a start, change and duration through ease.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zoro_support/tween/easing/Linear.h"
#include "zoro_support/tween/easing/Quad.h"

using namespace zoro::tween::easing;

namespace {

struct Case {
    std::string name;
    std::shared_ptr<const IEasing> ease;
    double at_half;
};

std::vector<Case> cases() {
    return {{"LinearEaseNone", Linear::get_easeNone(), 0.5},
            {"QuadEaseIn", Quad::get_easeIn(), 0.25},
            {"QuadEaseOut", Quad::get_easeOut(), 0.75},
            {"QuadEaseInOut", Quad::get_easeInOut(), 0.5}};
}

}  // namespace

TEST(TweenEasing, CalculateAndEaseAgreeAtTheEndsAndHalfWay) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.ease->calculate(0), 0);
        EXPECT_DOUBLE_EQ(c.ease->calculate(1), 1);
        EXPECT_DOUBLE_EQ(c.ease->calculate(0.5), c.at_half);
        // ease(t, b, c, d) is b + c × calculate(t / d).
        EXPECT_DOUBLE_EQ(c.ease->ease(0, 3, 8, 2), 3);
        // At t = d the whole change is applied: 3 + 8 = 11.
        EXPECT_DOUBLE_EQ(c.ease->ease(2, 3, 8, 2), 11);
        EXPECT_DOUBLE_EQ(c.ease->ease(0.5, 3, 8, 2), 3 + 8 * c.ease->calculate(0.25));
        EXPECT_DOUBLE_EQ(c.ease->ease(1.5, 3, 8, 2), 3 + 8 * c.ease->calculate(0.75));
    }
}

TEST(TweenEasing, InOutHalvesMeetWithoutAJump) {
    const auto e = Quad::get_easeInOut();
    // The slope at the middle is 2, so points 2e-9 apart differ by about 4e-9, inside the
    // tolerance.
    EXPECT_NEAR(e->calculate(0.5 - 1e-9), e->calculate(0.5 + 1e-9), 1e-8);
    // First half 2 × 0.25² = 0.125; the second mirrors it as 1 - 0.125.
    EXPECT_DOUBLE_EQ(e->calculate(0.25), 0.125);
    EXPECT_DOUBLE_EQ(e->calculate(0.75), 0.875);
}
