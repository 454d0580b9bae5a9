// The paper's article-type mix: four vertical bars on a sheet that rests at
// an upper or a lower height.

#include <gtest/gtest.h>

#include <memory>

#include "DistributionSupport.h"
#include "game/components/distribution/PaperOrientation.h"
#include "prism/Color.h"
#include "prism/Transform.h"
#include "ui/VerticalFillBar.h"

namespace {

using base::Dynamic;
using distributiontest::DistributionFixture;
using game::components::distribution::PaperOrientation;

// Checks a sheet that slides between two heights and carries four bars as children of its
// transform. Each test gets a new sheet at depth 30 on the distribution fixture. Movements and
// fills run on tweens: step stops partway to look at values in between, and finishTweens runs them
// to their end. The helpers read the sheet's height and, by bar index, the fill and the red part
// of the colour, which stands for the darkening.
struct PaperOrientationTest : DistributionFixture {
    std::shared_ptr<PaperOrientation> sheet;
    void SetUp() override {
        DistributionFixture::SetUp();
        sheet = PaperOrientation::create(30);
    }
    double y() const { return sheet->get_pos()->y; }
    double fill(int i) const { return sheet->orientationBars()[static_cast<std::size_t>(i)]->get_fillPercentage(); }
    double red(int i) const { return sheet->orientationBars()[static_cast<std::size_t>(i)]->get_color()->r; }
};

TEST_F(PaperOrientationTest, TheSheetStartsAtItsUpperPlaceWithFourEmptyBars) {
    EXPECT_EQ(sheet->get_name().rfind("paper_orientation", 0), 0u);
    EXPECT_EQ(sheet->get_pos()->x, 9);  // 2 % of 480, truncated
    EXPECT_EQ(y(), 128);                // 47.5 % of 270
    EXPECT_EQ(sheet->get_origin()->y, 110);
    EXPECT_EQ(sheet->get_depth(), 30);
    ASSERT_EQ(sheet->orientationBars().size(), 4u);
    const double xs[] = {20, 54, 94, 128};
    for (int i = 0; i < 4; ++i) {
        const auto& bar = sheet->orientationBars()[static_cast<std::size_t>(i)]->verticalBar();
        EXPECT_EQ(bar->get_pos()->x, xs[i]);
        EXPECT_EQ(bar->get_pos()->y, 98);
        // The bars hang on the sheet's transform, so the places above are relative to the sheet
        // and the bars move along when it slides.
        EXPECT_EQ(bar->get_transform()->get_parent(), sheet->get_transform());
        EXPECT_EQ(bar->get_maxHeight(), 65);
        EXPECT_EQ(bar->get_depth(), 31);
        EXPECT_EQ(fill(i), 0);
    }
}

TEST_F(PaperOrientationTest, TheSheetSlidesBetweenItsTwoPlaces) {
    sheet->moveDown();
    step(0.1);
    EXPECT_GT(y(), 128);
    EXPECT_LT(y(), 263);
    finishTweens();
    EXPECT_EQ(y(), 263);  // 97.5 % of 270
    sheet->moveUp();
    finishTweens();
    EXPECT_EQ(y(), 128);
}

TEST_F(PaperOrientationTest, NewFillsTweenTheBarsAndPutTheSheetBackUpAtOnce) {
    sheet->moveDown();
    step(0.05);
    // By topic (social, crime, industrial, celebrity); the bars stand social,
    // industrial, celebrity, crime.
    sheet->updateFillbars({0.1, 1.2, 0.5, 0.9});
    // No time has passed since the call, so the sheet has jumped back and not slid.
    EXPECT_EQ(y(), 128);
    step(0.2);
    EXPECT_GT(fill(1), 0);
    // Bar 1 is industrial and takes the third value, 0.5, not the second; the 1.2 for crime goes
    // to bar 3.
    EXPECT_LT(fill(1), 0.5);
    finishTweens();
    EXPECT_EQ(y(), 128) << "the slide down was stopped";
    EXPECT_DOUBLE_EQ(fill(0), 0.1);
    EXPECT_DOUBLE_EQ(fill(2), 0.9);
    EXPECT_DOUBLE_EQ(fill(3), 1.2) << "passed on unchanged";

    // A second set replaces the first, starting from the current fills.
    sheet->updateFillbars({0.2, 0.2, 0.2, 0.2});
    step(0.2);
    sheet->updateFillbars({0.0, 0.0, 0.0, 0.0});
    // Read before any further step: bar 2 was on its way from 0.9 to 0.2, and the new call must
    // leave it there rather than jump to either end.
    const double midway = fill(2);
    EXPECT_LT(midway, 0.9);
    EXPECT_GT(midway, 0.2);
    finishTweens();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fill(i), 0) << i;
}

TEST_F(PaperOrientationTest, SelectedBarsAreDarkenedUntilReleasedAndKeptThroughHideAndShow) {
    sheet->updateFillbars({0.3, 0.3, 0.3, 0.3});
    finishTweens();
    sheet->startSelectedTween(2);
    // The darkening needs no step of the clock. Red falls from 1 to 0.3 at once, and only for the
    // chosen bar.
    EXPECT_DOUBLE_EQ(red(2), 0.3);
    EXPECT_DOUBLE_EQ(red(1), 1);
    sheet->startSelectedTween(7);  // no such bar
    sheet->startSelectedTween(-1);

    sheet->hide();
    EXPECT_FALSE(sheet->get_visible());
    EXPECT_FALSE(sheet->orientationBars()[0]->verticalBar()->barMid()->get_visible());
    sheet->show();
    EXPECT_TRUE(sheet->get_visible() && sheet->get_active());
    EXPECT_TRUE(sheet->orientationBars()[0]->verticalBar()->barMid()->get_visible());
    // Showing the sheet again does not release the bar; it stays dark until stopSelectedTween.
    EXPECT_DOUBLE_EQ(red(2), 0.3);
    EXPECT_DOUBLE_EQ(fill(2), 0.3);

    sheet->stopSelectedTween(2);
    EXPECT_DOUBLE_EQ(red(2), 1);
}

}  // namespace
