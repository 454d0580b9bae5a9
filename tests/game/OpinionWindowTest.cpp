// The weekly opinion sheet: how it is built and how it shows the week's
// rebel and loyalist changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "DistributionSupport.h"
#include "game/components/opinion/OpinionWindow.h"
#include "prism/Transform.h"
#include "ui/FillBar.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"

namespace {

using base::Dynamic;
using distributiontest::DistributionFixture;
using game::components::opinion::OpinionWindow;

// Drives the opinion sheet through its building, the still drawing of a week's change and the
// animation, comparing bar fills, brackets and numbers at each stage. The usual path is to store a
// record with week(), set the old fills through setPopFillbar for the rebels and setOpFillbar for
// the loyalists, then call showWeek or TweenInOut with the new ones. The record held by Profile
// gives the printed number, while the fills give the geometry. Checks made before step or
// finishTweens see the starting state of an animation.
struct OpinionWindowTest : DistributionFixture {
    std::shared_ptr<zoro::Entity> host;
    std::shared_ptr<OpinionWindow> window;

    void SetUp() override {
        DistributionFixture::SetUp();
        host = zoro::Entity::create(Dynamic::map({{"name", "opinion_window"}, {"scene", Dynamic(scene)}}));
        window = std::make_shared<OpinionWindow>();
        host->add(window);
    }
    void week(int rebelDelta, int loyalistDelta) {
        auto record = std::make_shared<WeekData>();
        record->rebelDelta = rebelDelta;
        record->loyalistDelta = loyalistDelta;
        Profile::SetWeeklyData(record);
    }
    static double x(const std::shared_ptr<zoro::Entity>& e) { return e->get_pos()->x; }
};

TEST_F(OpinionWindowTest, TheSheetIsBuiltParkedBeyondTheRightEdgeWithItsBarsAndTexts) {
    EXPECT_EQ(window->name, "OpinionWindow");
    const auto& sheet = window->sheet();
    EXPECT_EQ(sheet->get_name(), "opinion");
    EXPECT_EQ(sheet->get_pos()->x, 480);
    EXPECT_EQ(sheet->get_pos()->y, 135);
    EXPECT_EQ(sheet->get_origin()->y, 140);
    EXPECT_EQ(sheet->get_depth(), 60);

    const auto& rebel = window->rebel();
    const auto& loyalist = window->loyalist();
    for (const auto& bar : {rebel.bars.main, rebel.bars.gain, rebel.bars.loss, rebel.bracket, loyalist.bars.main,
                            loyalist.bars.gain, loyalist.bars.loss, loyalist.bracket})
        EXPECT_EQ(bar->get_transform()->get_parent(), sheet->get_transform()) << bar->get_name();
    EXPECT_EQ(rebel.bars.loss->get_maxWidth(), 138);
    EXPECT_EQ(rebel.bars.main->get_depth(), 62);
    EXPECT_EQ(rebel.bars.loss->get_depth(), 63);
    EXPECT_EQ(rebel.bracket->get_pos()->y, 122);

    // As built, the two standings differ: the rebel one shows a half loss bar and a half bracket,
    // while the loyalist one hides its loss bar although that too is filled to 0.5. Visibility and
    // fill are therefore checked apart.
    EXPECT_EQ(rebel.bars.main->get_fillPercentage(), 0.5);
    EXPECT_FALSE(shown(*rebel.bars.gain));
    EXPECT_TRUE(shown(*rebel.bars.loss));
    EXPECT_EQ(rebel.bracket->get_fillPercentage(), 0.5);
    EXPECT_FALSE(shown(*loyalist.bars.gain));
    EXPECT_FALSE(shown(*loyalist.bars.loss));
    EXPECT_EQ(loyalist.bars.loss->get_fillPercentage(), 0.5);
    EXPECT_EQ(loyalist.bracket->get_fillPercentage(), 0);
    EXPECT_TRUE(shown(*loyalist.bracket));

    EXPECT_EQ(rebel.text->get_name(), "rebel_delta_text");
    EXPECT_EQ(rebel.text->get_text(), "0");
    EXPECT_EQ(x(rebel.text), 70);
    EXPECT_EQ(loyalist.text->get_pos()->y, 237);
    EXPECT_EQ(loyalist.text->get_transform()->get_parent(), sheet->get_transform());
}

TEST_F(OpinionWindowTest, ARebelGainGrowsTheOverlayUnderABracketAndReportsTheEnd) {
    week(12, 0);
    window->setPopFillbar(0.25);
    window->setOpFillbar(0.6);
    int done = 0;
    // The two 0.9 starting values match neither bar, and the results below still begin at 0.25 and
    // 0.6: the animation starts from the fills already set, not from these arguments.
    window->TweenInOut(0.9, 0.35, 0.9, 0.6, [&] { ++done; });

    const auto& rebel = window->rebel();
    EXPECT_EQ(rebel.bars.main->get_currentWidth(), 34);
    // The bracket starts one unit before the end of the main bar: 70 + 34 - 1.
    EXPECT_EQ(x(rebel.bracket), 103);
    EXPECT_EQ(rebel.bracket->get_currentWidth(), 15);
    EXPECT_EQ(rebel.text->get_text(), "+12");
    // The number sits at the middle of the change: halfway from 0.25 to 0.35 is 0.3, and 70 + 137
    // * 0.3 is 111.1.
    EXPECT_NEAR(x(rebel.text), 111.1, 1e-9);
    EXPECT_TRUE(shown(*rebel.bars.gain));
    EXPECT_FALSE(shown(*rebel.bars.loss));
    EXPECT_EQ(rebel.bars.gain->get_fillPercentage(), 0.25);

    // The loyalist standing did not move: an empty bracket and "+0" at the end
    // of its fill, and no tween.
    const auto& loyalist = window->loyalist();
    EXPECT_EQ(loyalist.bracket->get_fillPercentage(), 0);
    EXPECT_TRUE(shown(*loyalist.bracket));
    EXPECT_EQ(loyalist.text->get_text(), "+0");
    EXPECT_NEAR(x(loyalist.text), 70 + 137 * 0.6, 1e-9);
    EXPECT_FALSE(shown(*loyalist.bars.loss)) << "no red loss beside an unmoved gauge";
    EXPECT_FALSE(shown(*loyalist.bars.gain));

    // For a gain the overlay does the moving while the main bar holds the old fill, so the tween
    // is followed on the gain bar.
    step(0.25);
    EXPECT_GT(rebel.bars.gain->get_fillPercentage(), 0.25);
    EXPECT_LT(rebel.bars.gain->get_fillPercentage(), 0.35);
    EXPECT_EQ(done, 0);
    finishTweens();
    EXPECT_DOUBLE_EQ(rebel.bars.gain->get_fillPercentage(), 0.35);
    EXPECT_EQ(rebel.bars.main->get_fillPercentage(), 0.25) << "the main bar keeps the old fill";
    EXPECT_EQ(done, 1);
}

TEST_F(OpinionWindowTest, AnUnmovedRebelStandingReportsAtOnceWhileTheLoyalistLossRuns) {
    week(0, -7);
    window->setOpFillbar(0.3);
    int done = 0;
    window->TweenInOut(0, 0.5, 0, 0.1, [&] { ++done; });
    // The completion hangs on the rebel side alone. With no rebel tween to wait for, it runs
    // inside the call, and the end of the loyalist tween must not add a second one.
    EXPECT_EQ(done, 1) << "during the call";

    // Drawn unmoved: left as built it showed its half loss bar, a red box,
    // under a half bracket and a bare "0".
    const auto& rebel = window->rebel();
    EXPECT_EQ(rebel.text->get_text(), "+0");
    EXPECT_NEAR(x(rebel.text), 70 + 137 * 0.5, 1e-9);
    EXPECT_EQ(rebel.bracket->get_fillPercentage(), 0);
    EXPECT_FALSE(shown(*rebel.bars.loss));
    EXPECT_FALSE(shown(*rebel.bars.gain));
    EXPECT_EQ(rebel.bars.main->get_fillPercentage(), 0.5) << "the bar stays where it stood";

    const auto& loyalist = window->loyalist();
    EXPECT_TRUE(shown(*loyalist.bars.loss));
    EXPECT_FALSE(shown(*loyalist.bars.gain));
    // A loss works the other way round from a gain: the red bar is set to the old fill of 0.3, and
    // the main bar is the one that runs down to 0.1.
    EXPECT_EQ(loyalist.bars.loss->get_fillPercentage(), 0.3);
    // The bracket ends where the old fill ends: 70 + 41 - 27.
    EXPECT_EQ(loyalist.bracket->get_currentWidth(), 27);
    EXPECT_EQ(x(loyalist.bracket), 84);
    EXPECT_EQ(loyalist.text->get_text(), "-7");
    EXPECT_NEAR(x(loyalist.text), 70 + 137 * 0.2, 1e-9);
    finishTweens();
    EXPECT_DOUBLE_EQ(loyalist.bars.main->get_fillPercentage(), 0.1);
    EXPECT_EQ(done, 1);
}

TEST_F(OpinionWindowTest, ARebelChangeWithNowhereToGoStillReportsItsEndAtOnce) {
    // Both scores far above the bar's end: the week moved the standing, the
    // bar cannot show it, and the desk waits for this completion.
    week(40, 0);
    window->setPopFillbar(1.3);
    int done = 0;
    // Start and target are the same 1.3, so there is no distance to animate even though the record
    // says 40. Waiting for a tween's end here would leave the caller hanging.
    window->TweenInOut(1.3, 1.3, 0.5, 0.5, [&] { ++done; });
    EXPECT_EQ(done, 1) << "during the call";
    EXPECT_EQ(window->rebel().text->get_text(), "+40");
    finishTweens();
    EXPECT_EQ(done, 1);
}

TEST_F(OpinionWindowTest, AGainPastTheTopKeepsTheBracketInsideTheBar) {
    window->setPopFillbar(0.8);
    // The target and the number are handed over directly, so no weekly record is stored first. At
    // the desk's 200 points to a bar, 132 is 0.66, which takes 0.8 to 1.46.
    window->prepReputationTweenFill(1.46, 132, 0.5, {});
    const auto& rebel = window->rebel();
    const auto& main = *rebel.bars.main;
    // One unit beyond the bar's end at most, as beyond a gain inside it.
    EXPECT_EQ(x(rebel.bracket), main.get_pos()->x + main.get_currentWidth() - 1);
    EXPECT_EQ(x(rebel.bracket) + rebel.bracket->get_currentWidth(), main.get_pos()->x + main.get_maxWidth() + 1);
    EXPECT_EQ(rebel.text->get_text(), "+132");
}

TEST_F(OpinionWindowTest, ALossBelowZeroKeepsTheBracketInsideTheBar) {
    window->setPopFillbar(0.1);
    int done = 0;
    window->prepReputationTweenFill(-0.2, -30, 0.5, [&] { ++done; });
    const auto& rebel = window->rebel();
    // Only the stretch from 0.1 down to 0 can be drawn, so the bracket spans 0.1 rather than the
    // full 0.3 and starts at the bar's left end, 70.
    EXPECT_EQ(rebel.bracket->get_fillPercentage(), 0.1);
    EXPECT_EQ(x(rebel.bracket), 70);
    finishTweens();
    EXPECT_DOUBLE_EQ(rebel.bars.main->get_fillPercentage(), -0.2) << "stored unclamped";
    EXPECT_EQ(rebel.bars.main->get_currentWidth(), 0);
    EXPECT_EQ(done, 1);
}

// The bar draws only the part of a score inside 0..1; the bracket and the
// number mark that part. A suspicion climbing from below zero had a bracket
// as wide as the whole climb under a short green segment.
TEST_F(OpinionWindowTest, TheBracketAndTheNumberSpanTheDrawnChange) {
    const struct {
        const char* what;
        double from, to;
    } cases[] = {
        {"a gain from below zero", -0.1, 0.065}, {"a gain inside the bar", 0.25, 0.35},
        {"a gain past the top", 0.9, 1.3},       {"a loss from above the top", 1.2, 0.8},
        {"a loss inside the bar", 0.3, 0.1},     {"a loss below zero", 0.1, -0.2},
    };
    const auto& rebel = window->rebel();
    const auto& main = *rebel.bars.main;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One window serves the whole table, so the start fill is set anew here and the tweens are
        // finished at the end of the pass. A tween left running could move the bars during the
        // next case.
        window->setPopFillbar(c.from);
        window->prepReputationTweenFill(c.to, 1, 0.5, {});
        // The expected ends come from the clamped fills. From -0.1 to 0.065 the drawn part is 0 to
        // 0.065, about 9 units, where the whole climb would be about 23.
        const double a = main.get_pos()->x + main.getSizeAtPercentage(std::clamp(c.from, 0.0, 1.0));
        const double b = main.get_pos()->x + main.getSizeAtPercentage(std::clamp(c.to, 0.0, 1.0));
        const double left = x(rebel.bracket);
        const double right = left + rebel.bracket->get_currentWidth();
        // The bracket can reach one unit past an end of the change, as it does where a gain
        // begins, hence the tolerance.
        EXPECT_NEAR(left, std::min(a, b), 1.0);
        EXPECT_NEAR(right, std::max(a, b), 1.0);
        EXPECT_GE(x(rebel.text), std::min(a, b));
        EXPECT_LE(x(rebel.text), std::max(a, b));
        finishTweens();
    }
}

// What one standing draws, to compare two moments of the sheet.
struct Drawn {
    std::string text;
    double textX, bracketX;
    int bracketWidth;
    bool gain, loss;
    double mainFill, gainFill, lossFill;
    // Compares the doubles exactly, so even a shift by a fraction of a unit counts as a move.
    bool operator==(const Drawn&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    return out << "\"" << d.text << "\" at " << d.textX << ", bracket " << d.bracketX << "+" << d.bracketWidth
               << (d.gain ? ", gain " : ", no gain ") << d.gainFill << (d.loss ? ", loss " : ", no loss ") << d.lossFill
               << ", main " << d.mainFill;
}
// Copies plain values out of the live bars, so a snapshot keeps its moment while the window goes
// on changing.
Drawn drawn(const OpinionWindow::Standing& s) {
    return {s.text->get_text(),
            s.text->get_pos()->x,
            s.bracket->get_pos()->x,
            s.bracket->get_currentWidth(),
            DistributionFixture::shown(*s.bars.gain),
            DistributionFixture::shown(*s.bars.loss),
            s.bars.main->get_fillPercentage(),
            s.bars.gain->get_fillPercentage(),
            s.bars.loss->get_fillPercentage()};
}

// The desk draws the week's change before the sheet slides in: as built, the
// sheet came in with a red half bar over a half bracket and "0", and jumped
// to the week's change only once it stood still. What it shows then must be
// what the animation starts from, and nothing may move before the animation.
TEST_F(OpinionWindowTest, TheWeeksChangeIsDrawnBeforeTheAnimationAndItStartsFromThere) {
    const struct {
        const char* what;
        int rebelDelta, loyalistDelta;
        double rebelFrom, rebelTo, loyalistFrom, loyalistTo;
    } cases[] = {
        {"a rebel gain, a loyalist loss", 12, -4, 0.25, 0.31, 0.3, 0.28},
        {"a rebel loss, a loyalist gain", -8, 30, 0.6, 0.56, 0.1, 0.25},
        {"nothing moved", 0, 0, 0.6, 0.6, 0.2, 0.2},
        {"a rebel change the bar cannot show", 40, 0, 1.3, 1.5, 0.4, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        week(c.rebelDelta, c.loyalistDelta);
        window->setPopFillbar(c.rebelFrom);
        window->setOpFillbar(c.loyalistFrom);
        // Takes only the targets; the start comes from the fills set just above and the signed
        // number from the record, so both must be in place first.
        window->showWeek(c.rebelTo, c.loyalistTo);
        const Drawn rebel = drawn(window->rebel()), loyalist = drawn(window->loyalist());
        // Zero counts as not negative and reads "+0"; to_string supplies the minus itself.
        const auto sign = [](int d) { return (d >= 0 ? "+" : "") + std::to_string(d); };
        EXPECT_EQ(rebel.text, sign(c.rebelDelta));
        EXPECT_EQ(loyalist.text, sign(c.loyalistDelta));
        EXPECT_EQ(rebel.loss, c.rebelDelta < 0) << "a red loss bar only for a loss";
        EXPECT_EQ(loyalist.loss, c.loyalistDelta < 0);
        step(1);
        EXPECT_EQ(drawn(window->rebel()), rebel) << "nothing moves before the animation";
        EXPECT_EQ(drawn(window->loyalist()), loyalist);

        window->TweenInOut(c.rebelFrom, c.rebelTo, c.loyalistFrom, c.loyalistTo, [] {});
        EXPECT_EQ(drawn(window->rebel()), rebel) << "the animation starts from what was drawn";
        EXPECT_EQ(drawn(window->loyalist()), loyalist);
        finishTweens();
    }
}

TEST_F(OpinionWindowTest, WithoutAWeeklyRecordTheAnimationFailsClearly) {
    // Both calls need the record for the number, so each must throw rather than draw without one.
    Profile::SetWeeklyData(nullptr);
    EXPECT_THROW(window->TweenInOut(0, 0.5, 0, 0.5, [] {}), std::runtime_error);
    EXPECT_THROW(window->showWeek(0.5, 0.5), std::runtime_error);
}

TEST_F(OpinionWindowTest, TheHostEntityStaysOnWholeUnits) {
    // The fraction is cut off toward zero: -3.2 becomes -3, where rounding down would give -4.
    host->get_pos()->set_xy(12.7, -3.2);
    EXPECT_EQ(host->get_pos()->x, 12);
    EXPECT_EQ(host->get_pos()->y, -3);
}

}  // namespace
