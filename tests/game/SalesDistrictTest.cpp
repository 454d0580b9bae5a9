// One district's row on the weekly sales sheet: bar widths from shares, the
// gauges, the flags and the hover test.

#include <gtest/gtest.h>

#include <memory>

#include "DistributionSupport.h"
#include "game/components/distribution/SalesDistrict.h"
#include "prism/Transform.h"
#include "ui/FillBar.h"
#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/Screen.h"

namespace {

using base::Dynamic;
using distributiontest::DistributionFixture;
using game::components::distribution::SalesDistrict;

// Gives each test a fresh row on its own sheet. The sheet is not centered and stays at its default
// position, so the row's local (89, 28) is also where the cursor finds it in the hover test.
struct SalesDistrictTest : DistributionFixture {
    std::shared_ptr<zoro::Sprite> sheet;
    std::shared_ptr<SalesDistrict> row;
    void SetUp() override {
        DistributionFixture::SetUp();
        sheet = zoro::Entity::create<zoro::Sprite>(opts(Dynamic::map(
            {{"name", "sales_sheet"}, {"depth", 20}, {"centered", false}, {"texture", texture("sheet.png", 8, 8)}})));
        row = SalesDistrict::create(sheet);
    }
    // Positions are local to the parent. The sold flag is a child of the sold bar, so an x equal
    // to the bar's width puts it at the bar's end.
    static double x(const std::shared_ptr<zoro::Sprite>& s) { return s->get_pos()->x; }
    static double width(const std::shared_ptr<zoro::Sprite>& s) { return s->get_size()->x; }
};

TEST_F(SalesDistrictTest, ANewRowShowsAFullDistributedBarAFifthSoldAndFullGauges) {
    EXPECT_EQ(row->get_name().rfind("sales_district", 0), 0u);
    EXPECT_EQ(row->rowWidth(), 100);
    EXPECT_EQ(row->get_transform()->get_parent(), sheet->get_transform());
    EXPECT_EQ(x(row), 89);
    EXPECT_EQ(row->get_pos()->y, 28);

    // The stacking, from the sheet's depth 20.
    EXPECT_EQ(row->get_depth(), 15);
    // The depths are offsets from the sheet's: the bars and edges fall below 20, the gauge and the
    // flags above it. The distributed edge takes a fractional 16.1 to stay between its own bar at
    // 16 and the sold bar at 17.
    EXPECT_EQ(row->distributedBar()->get_depth(), 16);
    EXPECT_DOUBLE_EQ(row->distributedEdge()->get_depth(), 16.1);
    EXPECT_EQ(row->soldBar()->get_depth(), 17);
    EXPECT_EQ(row->soldEdge()->get_depth(), 18);
    EXPECT_EQ(row->popularityGauge()->get_depth(), 22);
    EXPECT_EQ(row->soldFlag()->get_depth(), 24);
    EXPECT_EQ(row->distributedFlag()->get_depth(), 30);

    EXPECT_EQ(row->soldFlag()->get_transform()->get_parent(), row->soldBar()->get_transform());
    // Off the bars: the sold flag hangs below its bar, the sent flag stands
    // above (origin at its bottom) its own.
    EXPECT_EQ(row->soldFlag()->get_pos()->y, row->soldBar()->get_size()->y);
    EXPECT_EQ(row->distributedFlag()->get_pos()->y, 0);
    EXPECT_EQ(row->soldFlag()->get_origin()->x, 11);
    EXPECT_EQ(row->distributedFlag()->get_origin()->y, 10);
    EXPECT_EQ(row->popularityGauge()->get_parent(), row);
    EXPECT_EQ(row->opinionGauge()->get_name(), "district_opinion");
    EXPECT_EQ(row->opinionGauge()->get_pos()->x, 126);

    EXPECT_EQ(row->get_distributedValue(), 1);
    EXPECT_DOUBLE_EQ(row->get_soldValue(), 0.2);
    EXPECT_EQ(row->get_popularityValue(), 1);
    EXPECT_EQ(row->get_opinionValue(), 1);
    EXPECT_TRUE(row->soldFlag()->get_visible() && row->distributedFlag()->get_visible());
}

TEST_F(SalesDistrictTest, SharesBecomeWholeBarsWithTheirEdgesAndFlagsAtTheirEnd) {
    struct Case {
        double share;
        double width;
    };
    // Shares are scaled to the row's 100 units and rounded to the nearest: 0.125 is 12.5 and
    // becomes 13, 0.1249 is 12.49 and becomes 12. Nothing is clamped, so 1.5 overruns the row and
    // -0.2 gives a negative width. One row takes all the cases in turn, so its pieces must also
    // move back when a narrower bar follows a wider one.
    for (const Case c : {Case{0, 0}, Case{1, 100}, Case{0.125, 13}, Case{0.1249, 12}, Case{0.333, 33}, Case{1.5, 150},
                         Case{-0.2, -20}}) {
        row->setSold(c.share);
        EXPECT_EQ(width(row->soldBar()), c.width) << c.share;
        // The uv width has to change together with the size, or the bar's art would be stretched
        // as the bar grows.
        EXPECT_EQ(row->soldBar()->get_uv()->w, c.width) << c.share;
        EXPECT_EQ(x(row->soldEdge()), c.width) << c.share;
        EXPECT_EQ(x(row->soldFlag()), c.width) << c.share;
        row->set_distributedValue(c.share);
        EXPECT_EQ(width(row->distributedBar()), c.width) << c.share;
        EXPECT_EQ(row->distributedBar()->get_uv()->w, c.width) << c.share;
        EXPECT_EQ(x(row->distributedEdge()), c.width) << c.share;
        EXPECT_EQ(x(row->distributedFlag()), c.width) << c.share;
        // Reading the value gives the drawn share, not the one assigned: 0.125 comes back as 0.13.
        // Code that compares it with its input must allow for half a unit.
        EXPECT_DOUBLE_EQ(row->get_distributedValue(), c.width / 100) << c.share;
    }
    // The tween engine moves the values by name.
    row->set_field("soldValue", 0.333);
    // Access by name goes through the same rounding, so a tween moves the bar in whole units and
    // reads back 0.33 after writing 0.333.
    EXPECT_DOUBLE_EQ(row->get_field("soldValue").as_float(), 0.33);
}

TEST_F(SalesDistrictTest, GaugeFillsAreRoundedToHundredthsOnlyThroughTheSetters) {
    row->setPopularityFill(0.125);
    EXPECT_DOUBLE_EQ(row->get_popularityValue(), 0.13);
    row->setPopularityFill(0.124);
    EXPECT_DOUBLE_EQ(row->get_popularityValue(), 0.12);
    // Assigning the value directly skips the rounding that the fill method applies, so 0.125 stays
    // as it is, where setPopularityFill made it 0.13.
    row->set_popularityValue(0.125);
    EXPECT_EQ(row->get_popularityValue(), 0.125);
    row->setOpinionFill(1.4);
    EXPECT_DOUBLE_EQ(row->get_opinionValue(), 1.4);
    // The stored fill may pass 1, but the drawn width stops at the gauge's full 79 units, so the
    // value and the picture differ here.
    EXPECT_EQ(row->opinionGauge()->get_currentWidth(), 79) << "drawn full";
}

TEST_F(SalesDistrictTest, ShowingOrHidingPiecesChangesNothingElse) {
    row->setSold(0.4);
    row->hideSoldBar();
    EXPECT_FALSE(row->soldBar()->get_visible() || row->soldEdge()->get_visible());
    // The sold flag hangs from the sold bar's transform, yet hiding the bar leaves it showing:
    // visibility does not pass from parent to child, and the flags are switched separately.
    EXPECT_TRUE(row->soldFlag()->get_visible());
    EXPECT_TRUE(row->distributedBar()->get_visible());
    row->hideDistributedBar();
    row->hideFlags();
    EXPECT_FALSE(row->distributedEdge()->get_visible() || row->soldFlag()->get_visible() ||
                 row->distributedFlag()->get_visible());
    row->showSoldBar();
    row->showDistributedBar();
    EXPECT_TRUE(row->soldEdge()->get_visible() && row->distributedBar()->get_visible());
    // Showing the bars brings back their edges but not the flags, which stay as hideFlags left
    // them.
    EXPECT_FALSE(row->distributedFlag()->get_visible());
    EXPECT_DOUBLE_EQ(row->get_soldValue(), 0.4);
}

TEST_F(SalesDistrictTest, SynchPosSnapsTheBarPiecesOnly) {
    row->soldFlag()->get_pos()->set_xy(12.7, -3.2);
    row->distributedEdge()->get_pos()->set_xy(-4.9, 7.5);
    row->get_pos()->set_xy(89.5, 28.5);
    row->synchPos();
    // Snapping cuts towards zero, so -3.2 becomes -3 and -4.9 becomes -4, where rounding down
    // would give -4 and -5. The row's own half-unit position is left alone.
    EXPECT_EQ(x(row->soldFlag()), 12);
    EXPECT_EQ(row->soldFlag()->get_pos()->y, -3);
    EXPECT_EQ(x(row->distributedEdge()), -4);
    EXPECT_EQ(row->distributedEdge()->get_pos()->y, 7);
    EXPECT_EQ(x(row), 89.5);
}

TEST_F(SalesDistrictTest, AnActiveRowShowsItsFlagsWhileTheCursorIsOverIt) {
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    core->screen = std::make_shared<zoro::Screen>(core.get(), 480, 270);
    // Placing the cursor alone changes nothing on the row; the hover test runs in update, so each
    // move is followed by one frame.
    auto moveTo = [&](double px, double py) {
        core->screen->cursor->set_internal(std::make_shared<prism::Vector>(px, py));
        row->update(1.0 / 60);
    };
    auto flags = [&] { return row->soldFlag()->get_visible() && row->distributedFlag()->get_visible(); };
    // This is not the negation of flags(): with just one flag showing both helpers are false, so a
    // half-switched pair fails either check.
    auto noFlags = [&] { return !row->soldFlag()->get_visible() && !row->distributedFlag()->get_visible(); };

    // A new row starts with both flags out, so they are hidden first; otherwise the check after
    // the first move would pass without any hover.
    row->hideFlags();
    moveTo(120, 32);  // over the row: (89, 28) to (189, 36)
    EXPECT_TRUE(flags());
    // Flags hidden while the cursor stays inside are not shown again by further moves within the
    // row. The cursor has to leave and come back, as the next steps do.
    row->hideFlags();
    moveTo(121, 33);
    EXPECT_TRUE(noFlags()) << "shown once on entering";
    moveTo(300, 200);
    EXPECT_TRUE(noFlags());
    moveTo(120, 32);
    EXPECT_TRUE(flags());
    moveTo(300, 200);
    EXPECT_TRUE(noFlags());

    moveTo(120, 32);
    row->set_active(false);
    moveTo(300, 200);
    EXPECT_TRUE(flags()) << "an inactive row leaves its flags";
    // Leaving went unanswered while the row was inactive. Once it is active again, the first
    // update with the cursor outside hides the flags, so a missed exit does not leave them stuck.
    row->set_active(true);
    moveTo(300, 200);
    EXPECT_TRUE(noFlags());
}

}  // namespace
