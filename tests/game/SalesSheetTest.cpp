// The weekly sales sheet over the built desk atlas: where it starts, how its
// four rows move from last week's values to the stored week's, the clicks it
// waits for (the tutorial of week 1 first), and a desk left half way through.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DeskObjectsSupport.h"
#include "autoplay/LayoutCheck.h"
#include "game/GlobalVars.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/action/ActionList.h"
#include "game/components/distribution/Sales.h"
#include "game/components/distribution/SalesDistrict.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"
#include "ui/FillBar.h"
#include "zoro/Sprite.h"

namespace {

using game::action::ActionList;
using game::autoplay::LayoutBox;
using game::components::distribution::Sales;
using game::components::distribution::SalesDistrict;
using Hint = Sales::Hint;
using Log = std::vector<std::string>;

constexpr Hint kHints[] = {Hint::popularity, Hint::opinion, Hint::sales, Hint::container, Hint::lightBar, Hint::redBar};

constexpr double TS = 0.5;
// A step may start up to a frame (1/60 s) after the one before it ended.
constexpr double SLACK = 0.018;

struct District {
    double distributed, sold, popularity, popularityBefore, opinion, opinionBefore;
};
// North, west, east, south.
const District districts[] = {{0.8, 0.4, 0.6, 0.5, 0.7, 0.6},
                              {0.5, 0.125, 0.3, 0.4, 0.2, 0.25},
                              {1.0, 0.9, 0.9, 0.9, 0.5, 0.5},
                              {0.25, 0.0, 0.1, 0.2, 0.45, 0.5}};

// Bar widths as a row draws them: whole units of its 120.
int units(double share) { return static_cast<int>(share * 120 + 0.5); }

struct SalesSheet : desktest::AssetDeskFixture {
    std::shared_ptr<ActionList> actions = std::make_shared<ActionList>();
    std::unique_ptr<Sales> sales;
    int completed = 0;
    double clock = 0;

    void SetUp() override {
        AssetDeskFixture::SetUp();
        GlobalVars::TWEEN_SCALE = TS;
        Profile::Reset(true);
        WeekManager::Reset();
        auto week = std::make_shared<WeekData>();
        week->distributedNorth = districts[0].distributed;
        week->distributedWest = districts[1].distributed;
        week->distributedEast = districts[2].distributed;
        week->distributedSouth = districts[3].distributed;
        week->soldNorth = districts[0].sold;
        week->soldWest = districts[1].sold;
        week->soldEast = districts[2].sold;
        week->soldSouth = districts[3].sold;
        Profile::SetWeeklyData(week);
        for (int i = 0; i < 4; ++i) {
            Profile::SetDistrictPopularity(i, districts[i].popularity);
            Profile::SetDistrictPopularity(i + 4, districts[i].popularityBefore);
            Profile::SetDistrictOpinion(i, districts[i].opinion);
            Profile::SetDistrictOpinion(i + 4, districts[i].opinionBefore);
        }
    }
    void TearDown() override {
        sales.reset();
        GlobalVars::RestoreDefaults();
        Profile::Reset(true);
        WeekManager::Reset();
        AssetDeskFixture::TearDown();
    }

    void build(int week) {
        for (int w = 0; w < week; ++w) WeekManager::endWeek();
        sales = std::make_unique<Sales>(actions, 100);
        takeSounds();
    }
    void start() {
        sales->tween([this] { ++completed; });
    }
    // Runs the tween clock on to `t` seconds after the start.
    void until(double t) {
        run(t - clock);
        clock = t;
    }
    const std::shared_ptr<SalesDistrict>& row(int i) const { return sales->districts()[static_cast<std::size_t>(i)]; }
    bool flagsOut(int i) const { return row(i)->soldFlag()->get_visible() && row(i)->distributedFlag()->get_visible(); }
    bool flagsIn(int i) const {
        return !row(i)->soldFlag()->get_visible() && !row(i)->distributedFlag()->get_visible();
    }
    // The tutorial notes whose note and pointer both show; fails when only one of them does.
    std::vector<Hint> shownHints() const {
        std::vector<Hint> out;
        for (Hint h : kHints) {
            const bool note = sales->note(h)->get_visible();
            EXPECT_EQ(note, sales->pointer(h)->get_visible()) << static_cast<int>(h);
            if (note) out.push_back(h);
        }
        return out;
    }
    // The words drawn into the art of the sheet and of its shown flags and
    // notes, in window pixels.
    std::vector<LayoutBox> wordsShown() const {
        std::vector<std::shared_ptr<zoro::Sprite>> sprites = {sales->sheet()};
        for (const auto& r : sales->districts()) sprites.insert(sprites.end(), {r->soldFlag(), r->distributedFlag()});
        for (Hint h : kHints) sprites.push_back(sales->note(h));
        std::vector<LayoutBox> out;
        for (const auto& s : sprites)
            if (s && s->get_visible())
                for (auto& b : game::autoplay::artWords(*s->get_geometry_quad())) out.push_back(std::move(b));
        return out;
    }
    bool rowsActive(bool active) const {
        for (const auto& r : sales->districts())
            if (r->get_active() != active) return false;
        return true;
    }
};

TEST_F(SalesSheet, RowsStartAtLastWeekAndEndWhereTheWeeksRecordSays) {
    build(2);
    const auto& sheet = sales->sheet();
    // A 320 x 266 sheet at twice the design size, hanging just below the 960 x 540 window.
    EXPECT_EQ(sheet->get_name().rfind("sales_bg", 0), 0u);
    EXPECT_DOUBLE_EQ(sheet->get_pos()->x, 480);
    EXPECT_DOUBLE_EQ(sheet->get_pos()->y, 540 + 266 * 2);
    EXPECT_DOUBLE_EQ(sheet->get_origin()->x, 160);
    EXPECT_DOUBLE_EQ(sheet->get_origin()->y, 266);
    EXPECT_DOUBLE_EQ(sheet->get_depth(), 100);
    ASSERT_EQ(sales->districts().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(i)->get_transform()->get_parent(), sheet->get_transform());
        EXPECT_DOUBLE_EQ(row(i)->get_pos()->y, 28 + 61 * i);
        EXPECT_EQ(row(i)->distributedBar()->get_size()->x, units(districts[i].distributed));
        EXPECT_EQ(row(i)->soldBar()->get_size()->x, 0);
        EXPECT_DOUBLE_EQ(row(i)->get_popularityValue(), districts[i].popularityBefore);
        EXPECT_DOUBLE_EQ(row(i)->get_opinionValue(), districts[i].opinionBefore);
        EXPECT_TRUE(flagsIn(i));
    }
    EXPECT_TRUE(rowsActive(false));
    EXPECT_FALSE(sales->note(Hint::sales)) << "no tutorial outside week 1";

    start();
    EXPECT_EQ(takeSounds(), (Log{"open_handbook"})) << "sales_enter";
    until(TS + SLACK);
    EXPECT_DOUBLE_EQ(sheet->get_pos()->y, 540) << "its bottom on the window's";
    EXPECT_TRUE(flagsOut(0));

    // District by district: TS to grow, half of it to hold, then the next.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double begun = TS + 1.5 * TS * i;
        until(begun + TS + (2 * i + 2) * SLACK);
        EXPECT_EQ(row(i)->soldBar()->get_size()->x, units(districts[i].sold));
        EXPECT_DOUBLE_EQ(row(i)->get_popularityValue(), districts[i].popularity);
        EXPECT_DOUBLE_EQ(row(i)->get_opinionValue(), districts[i].opinion);
        EXPECT_TRUE(flagsOut(i)) << "held with its flags out";
        if (i + 1 < 4) {
            EXPECT_TRUE(flagsIn(i + 1)) << "the next waits";
        }
        EXPECT_EQ(actions->get_size(), 0) << "clicks do nothing yet";
        until(begun + 1.5 * TS + (2 * i + 3) * SLACK);
        EXPECT_TRUE(flagsIn(i));
        if (i + 1 < 4) {
            EXPECT_TRUE(flagsOut(i + 1));
        }
    }
    EXPECT_EQ(actions->get_size(), 1);
    EXPECT_TRUE(rowsActive(true));
    until(10);
    EXPECT_EQ(completed, 0) << "it waits for the click";
    EXPECT_DOUBLE_EQ(sheet->get_pos()->y, 540);

    actions->triggerNextAction();
    EXPECT_EQ(takeSounds(), (Log{"close_handbook"})) << "sales_leave";
    until(10 + TS + SLACK);
    EXPECT_EQ(completed, 1);
    EXPECT_DOUBLE_EQ(sheet->get_pos()->y, 540 + 266 * 2);
    until(20);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(row(3)->soldBar()->get_size()->x, 0) << "nothing sold in the south";
}

TEST_F(SalesSheet, WeekOneExplainsTheRowOneClickAStepBeforeTheSheetLeaves) {
    build(1);
    const auto& south = row(3);
    for (Hint h : kHints) {
        SCOPED_TRACE(static_cast<int>(h));
        const auto& note = sales->note(h);
        const auto& pointer = sales->pointer(h);
        ASSERT_TRUE(note && pointer);
        EXPECT_EQ(note->get_transform()->get_parent(), south->get_transform());
        EXPECT_EQ(pointer->get_transform()->get_parent(), note->get_transform());
        EXPECT_DOUBLE_EQ(note->get_depth(), 100);
        EXPECT_DOUBLE_EQ(pointer->get_depth(), 101);
    }
    EXPECT_TRUE(shownHints().empty());
    // The pointers bob while hidden: down the y axis or along x.
    const double downY = sales->pointer(Hint::popularity)->get_pos()->y;
    const double sideX = sales->pointer(Hint::sales)->get_pos()->x;
    run(0.2 * TS);
    EXPECT_LT(sales->pointer(Hint::popularity)->get_pos()->y, downY);
    EXPECT_LT(sales->pointer(Hint::sales)->get_pos()->x, sideX);

    start();
    until(7 * TS + 12 * SLACK);
    ASSERT_EQ(actions->get_size(), 8);
    EXPECT_TRUE(rowsActive(false)) << "until the last step";
    takeSounds();
    // The sheet's label of the south row where its art draws it: in the
    // label's box on the 320 x 266 sheet, which stands at twice its size on
    // the bottom of the 960 x 540 window.
    const auto words = wordsShown();
    const auto label = std::find_if(words.begin(), words.end(), [](const LayoutBox& b) { return b.name == "SOUTH"; });
    ASSERT_NE(label, words.end());
    EXPECT_TRUE(label->art);
    EXPECT_TRUE(label->left >= 160 + 2 * 6 && label->right <= 160 + 2 * 84 && label->left < label->right);
    EXPECT_TRUE(label->top >= 8 + 2 * 209 && label->bottom <= 8 + 2 * 221 && label->top < label->bottom);
    // Its capitals: those of its 9-pixel face (0.73 of the size), doubled.
    EXPECT_NEAR(label->cap, 2 * 9 * 0.73, 2 * 0.3);

    struct Step {
        std::vector<Hint> shown;
        bool sold, distributed;
    };
    const Step steps[] = {{{Hint::sales}, true, true},
                          {{Hint::container}, true, true},
                          {{Hint::redBar}, false, true},
                          {{Hint::lightBar}, true, false},
                          {{Hint::popularity}, true, true},
                          {{Hint::opinion}, true, true},
                          {{}, true, true}};
    int n = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE("T" + std::to_string(n++));
        actions->triggerNextAction();
        EXPECT_EQ(shownHints(), s.shown);
        EXPECT_EQ(south->soldBar()->get_visible(), s.sold);
        EXPECT_EQ(south->distributedBar()->get_visible(), s.distributed);
        if (s.shown == std::vector<Hint>{Hint::redBar}) {
            EXPECT_DOUBLE_EQ(sales->note(Hint::redBar)->get_pos()->x, south->get_distributedValue() * 0.5 * 120 - 2);
        }
        if (s.shown == std::vector<Hint>{Hint::lightBar}) {
            EXPECT_DOUBLE_EQ(sales->note(Hint::lightBar)->get_pos()->x, south->get_soldValue() * 0.5 * 120 - 2);
        }
        EXPECT_TRUE(takeSounds().empty());
        // Each note leaves every word of the sheet readable.
        const auto f = game::autoplay::checkLayout(wordsShown(), 960, 540);
        std::string faults;
        for (const auto& note : f.notes) faults += note + "; ";
        EXPECT_TRUE(f.clean()) << faults;
        // Nor does a note's pointer hide a word of its note, wherever on its
        // 7 pixels of bob it stands (the two notes below the row bob up and
        // down, the others sideways).
        for (Hint h : s.shown) {
            const auto& p = *sales->pointer(h);
            const auto& m = p.get_transform()->get_world()->get_matrix()->elements;
            const double x0 = m[12], x1 = x0 + m[0] * p.get_size()->x;
            const double y0 = m[13], y1 = y0 + m[5] * p.get_size()->y;
            const bool upDown = h == Hint::popularity || h == Hint::opinion;
            const double bobX = upDown ? 0 : 7 * std::abs(m[0]), bobY = upDown ? 7 * std::abs(m[5]) : 0;
            const double l = std::min(x0, x1) - bobX, r = std::max(x0, x1) + bobX;
            const double t = std::min(y0, y1) - bobY, b = std::max(y0, y1) + bobY;
            for (const auto& w : game::autoplay::artWords(*sales->note(h)->get_geometry_quad()))
                EXPECT_FALSE(l < w.right && w.left < r && t < w.bottom && w.top < b)
                    << "the pointer over '" << w.name << "'";
        }
    }
    EXPECT_TRUE(rowsActive(true));
    EXPECT_EQ(actions->get_size(), 1);
    actions->triggerNextAction();
    EXPECT_EQ(takeSounds(), (Log{"close_handbook"}));
    until(7 * TS + 14 * SLACK + TS);
    EXPECT_EQ(completed, 1);
}

TEST_F(SalesSheet, ASheetGoneHalfWayLeavesNothingRunning) {
    Profile::SetWeeklyData(nullptr);
    build(1);
    EXPECT_EQ(row(0)->distributedBar()->get_size()->x, 0) << "no record: nothing distributed";
    const auto sheet = sales->sheet();
    const auto pointer = sales->pointer(Hint::sales);
    start();
    until(2 * TS);
    const double y = sheet->get_pos()->y;
    sales.reset();
    until(20);
    EXPECT_DOUBLE_EQ(sheet->get_pos()->y, y);
    const double x = pointer->get_pos()->x;
    run(TS);
    EXPECT_DOUBLE_EQ(pointer->get_pos()->x, x) << "the pointers stopped too";
    EXPECT_EQ(actions->get_size(), 0);

    // Steps already on the desk's stack do nothing once the sheet is gone
    // (still week 1: eight of them).
    build(0);
    start();
    until(40);
    ASSERT_EQ(actions->get_size(), 8);
    takeSounds();
    sales.reset();
    while (actions->get_size() > 0) actions->triggerNextAction();
    until(50);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(completed, 0);
}

}  // namespace
