// The design-size-to-window mapping and the display size tests.

#include <gtest/gtest.h>

#include <memory>

#include "game/utility/Resolution.h"

using game::utility::Resolution;
using game::utility::ScreenUtils;

namespace {

std::shared_ptr<prism::Vector> vec(double x, double y) { return std::make_shared<prism::Vector>(x, y); }

class ResolutionTest : public ::testing::Test {
protected:
    // The instance is static and outlives each test, so it is dropped here. Otherwise the test
    // that expects a null ratio before initialising would depend on which tests ran earlier.
    void TearDown() override { Resolution::m_instance.reset(); }
};

}  // namespace

// The ratio is the smaller of the two axis quotients, cut to a whole number and given to both
// axes. 1366x768 over 480x270 is about 2.85 and 2.84, so 2; a window one pixel short on either
// axis, 479 wide or 269 high, gives 0, not a fraction.
TEST_F(ResolutionTest, RatioIsTheLargestWholeScaleThatFitsBothAxes) {
    struct Case {
        double w, h, ratio;
    };
    for (const Case c : {Case{1920, 1080, 4}, Case{1280, 720, 2}, Case{1280, 800, 2}, Case{1366, 768, 2},
                         Case{960, 600, 2}, Case{479, 1080, 0}, Case{1920, 269, 0}}) {
        Resolution::initialize(vec(480, 270), vec(c.w, c.h));
        const auto r = Resolution::get_ratio();
        EXPECT_EQ(r->x, c.ratio) << c.w << "x" << c.h;
        EXPECT_EQ(r->y, c.ratio) << c.w << "x" << c.h;
    }
}

TEST_F(ResolutionTest, PercentagesFollowTheWindowAndTruncate) {
    Resolution::initialize(vec(480, 270), vec(1920, 1080));
    auto p = Resolution::PercentageToPos(50, 50);
    EXPECT_EQ(p->x, 960);
    EXPECT_EQ(p->y, 540);
    Resolution::initialize(vec(480, 270), vec(1280, 720));
    p = Resolution::PercentageToPos(33.3, 0);
    EXPECT_EQ(p->x, 426);
    EXPECT_EQ(p->y, 0);
    // 33.3% of 1280 is 426.24. The negative percentage gives -426, where rounding down would give
    // -427, and shows that percentages outside 0 to 100 are not clamped.
    p = Resolution::PercentageToPos(-33.3, 100);
    EXPECT_EQ(p->x, -426);
    EXPECT_EQ(p->y, 720);
}

TEST_F(ResolutionTest, EmptyUntilInitialisedAndEachInitialiseMakesNewVectors) {
    EXPECT_EQ(Resolution::get_ratio(), nullptr);
    // Unlike the ratio, a position asked for before initialising is a real vector at (0, 0), so it
    // can be read without a null check.
    const auto origin = Resolution::PercentageToPos(50, 50);
    EXPECT_EQ(origin->x, 0);
    EXPECT_EQ(origin->y, 0);

    Resolution::initialize(vec(480, 270), vec(1920, 1080));
    const auto kept = Resolution::get_ratio();
    EXPECT_EQ(Resolution::get_ratio(), kept);  // the stored vector, not a copy
    // A second initialise replaces the ratio vector and does not write into the old one: a caller
    // still holding the first keeps reading 4 while new calls read 2.
    Resolution::initialize(vec(480, 270), vec(960, 540));
    EXPECT_EQ(kept->x, 4);
    EXPECT_EQ(Resolution::get_ratio()->x, 2);
}

TEST(ScreenUtils, SizesAgainstTheDisplayBounds) {
    const base::Dynamic display = base::Dynamic::map({{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}});
    EXPECT_TRUE(ScreenUtils::IsSysSize(display, 1920, 1080));
    EXPECT_FALSE(ScreenUtils::IsSysSize(display, 1920, 1200));
    EXPECT_FALSE(ScreenUtils::isLargerThanSysSize(display, 1920, 1080));
    EXPECT_TRUE(ScreenUtils::isLargerThanSysSize(display, 2560, 1080));
    // One axis over the bound is enough: 1280 is narrower than the display, but 1200 exceeds 1080.
    // An equal size does not count as larger.
    EXPECT_TRUE(ScreenUtils::isLargerThanSysSize(display, 1280, 1200));

    // A bound that is not a number never matches and is never exceeded.
    const base::Dynamic partial = base::Dynamic::map({{"width", "wide"}, {"height", 1080}});
    EXPECT_FALSE(ScreenUtils::IsSysSize(partial, 1920, 1080));
    EXPECT_FALSE(ScreenUtils::isLargerThanSysSize(partial, 99999, 1080));
    // The axes are judged separately, so an unusable width does not stop the height from being
    // exceeded by one pixel.
    EXPECT_TRUE(ScreenUtils::isLargerThanSysSize(partial, 1, 1081));
    EXPECT_FALSE(ScreenUtils::isLargerThanSysSize(base::Dynamic(), 99999, 99999));
}
