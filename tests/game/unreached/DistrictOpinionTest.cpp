// One district's popularity and opinion gauges with their gain and loss display.

#include <gtest/gtest.h>

#include <memory>

#include "../DistributionSupport.h"
#include "game/components/DeskEvents.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/unreached/DistrictOpinion.h"
#include "prism/Transform.h"
#include "ui/FillBar.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"

namespace {

using base::Dynamic;
using distributiontest::DistributionFixture;
using game::components::fireOn;
using game::components::distribution::Atlas;
using game::components::distribution::DistrictOpinion;

// Builds one DistrictOpinion on a hover sprite and drives it through the sprite's "show" and
// "hide" events and its fill setters. Reputation calls move the popularity gauge and alignment
// calls the opinion gauge. An instant fill sets the starting point that the next tween compares
// with, so the tests call it first when the old value matters. The tests then read bars, texts and
// callback counts before and after the tween has run.
struct DistrictOpinionTest : DistributionFixture {
    std::shared_ptr<zoro::Sprite> hover;
    std::shared_ptr<DistrictOpinion> opinion;

    void SetUp() override {
        DistributionFixture::SetUp();
        hover = zoro::Entity::create<zoro::Sprite>(opts(Dynamic::map(
            {{"name", "district_opinion_hover_north"}, {"depth", 10}, {"texture", texture("hover.png", 8, 8)}})));
        const auto normal = Atlas("bar_small_normal").skin(false);
        const auto gained = Atlas("bar_small_gained").skin(false);
        const auto lost = Atlas("bar_small_lost").skin(false);
        // The skins go in pairs, normal, gained, lost, with the same skin for both gauges, so the
        // tests tell bars apart by name and position, not by look.
        opinion = std::make_shared<DistrictOpinion>("district_opinion_north", normal, normal, gained, gained, lost,
                                                    lost, hover);
        // The hover sprite is both a constructor argument and the host, which is why events fired
        // on it reach the gauges.
        hover->add(opinion);
    }
    const game::components::distribution::GaugeBars& pop() const { return opinion->popularityBars(); }
    const game::components::distribution::GaugeBars& op() const { return opinion->opinionBars(); }
};

TEST_F(DistrictOpinionTest, TheGaugesHangUnderTheHoverSpriteWithTheirOverlaysHidden) {
    EXPECT_EQ(opinion->name, "district_opinion_north");
    EXPECT_EQ(pop().main->get_name(), "district_opinion_north_pop_bar");
    EXPECT_EQ(op().loss->get_name(), "district_opinion_north_op_bar_lose");
    for (const auto* bars : {&pop(), &op()})
        for (const auto& bar : {bars->main, bars->gain, bars->loss}) {
            EXPECT_EQ(bar->get_transform()->get_parent(), hover->get_transform());
            EXPECT_EQ(bar->get_maxWidth(), 87);
            EXPECT_EQ(bar->get_pos()->x, 71);
            // The comparison is by pointer, so exactly one of a gauge's three bars, the main one,
            // may be showing at the start.
            EXPECT_EQ(shown(*bar), bar == bars->main) << bar->get_name();
        }
    // Depths count up from the hover sprite's 10: loss at 12, gain at 13, main at 14. The main bar
    // must lie in front, since the overlays show only where they are longer than it.
    EXPECT_EQ(pop().main->get_depth(), 14);
    EXPECT_EQ(pop().gain->get_depth(), 13);
    EXPECT_EQ(op().loss->get_depth(), 12);
    EXPECT_EQ(op().main->get_pos()->y, 28);

    const auto& text = opinion->deltaOpText();
    EXPECT_EQ(text->get_name(), "district_opinion_north_op_delta_text");
    EXPECT_EQ(text->get_parent(), hover);
    EXPECT_EQ(text->get_text(), "0");
    EXPECT_EQ(text->get_pos()->x, 100);
    EXPECT_EQ(text->get_pos()->y, 28);
    EXPECT_EQ(text->get_align(), 2);
    EXPECT_EQ(text->get_depth(), 14);
}

TEST_F(DistrictOpinionTest, HideHidesEveryBarAndShowBringsBackOnlyTheMainBars) {
    // Puts a gain overlay and a number on display first. Without them the checks below would pass
    // on bars that were hidden anyway.
    opinion->setReputationTweenFill(0.5, 50, 1.0, [] {});
    ASSERT_TRUE(shown(*pop().gain));
    fireOn(hover, "hide");
    for (const auto* bars : {&pop(), &op()})
        for (const auto& bar : {bars->main, bars->gain, bars->loss}) EXPECT_FALSE(shown(*bar)) << bar->get_name();
    EXPECT_TRUE(opinion->deltaPopText()->get_visible()) << "the texts are not touched";
    fireOn(hover, "show");
    EXPECT_TRUE(shown(*pop().main));
    EXPECT_TRUE(shown(*op().main));
    // The gain tween had not finished when the gauges were hidden, yet showing them again does not
    // bring its overlay back.
    EXPECT_FALSE(shown(*pop().gain));
}

TEST_F(DistrictOpinionTest, AGainGrowsTheOverlayAndWritesTheChangeOverTheMiddleOfIt) {
    opinion->setReputationInstantFill(0.40);
    int done = 0;
    // The text takes the change passed in, 5, and not a value worked out from the two fills.
    opinion->setReputationTweenFill(0.45, 5, 1.0, [&] { ++done; });
    EXPECT_TRUE(shown(*pop().gain));
    EXPECT_FALSE(shown(*pop().loss));
    EXPECT_EQ(pop().gain->get_fillPercentage(), 0.40);
    const auto& text = opinion->deltaPopText();
    EXPECT_EQ(text->get_text(), "5");
    // The number sits at the middle of the changed stretch: (0.40 + 0.45) / 2 = 0.425, and 71 + 87
    // * 0.425 = 107.975.
    EXPECT_NEAR(text->get_pos()->x, 107.975, 1e-9);
    EXPECT_TRUE(text->get_visible() && text->get_active());

    step(0.5);
    EXPECT_GT(pop().gain->get_fillPercentage(), 0.40);
    EXPECT_LT(pop().gain->get_fillPercentage(), 0.45);
    // The counter would show a callback that came too early here, or one that came twice at the
    // end.
    EXPECT_EQ(done, 0);
    finishTweens();
    EXPECT_DOUBLE_EQ(pop().gain->get_fillPercentage(), 0.45);
    // A gain leaves the main bar at the old value even after the tween, so the overlay alone
    // carries the new one.
    EXPECT_EQ(pop().main->get_fillPercentage(), 0.40);
    EXPECT_EQ(done, 1);

    // A second gain starts again from the main bar's fill.
    opinion->setReputationTweenFill(0.6, 20, 1.0, [] {});
    // The overlay stood at 0.45 after the first gain. It drops back to 0.40 because the main bar
    // never moved.
    EXPECT_EQ(pop().gain->get_fillPercentage(), 0.40);
    finishTweens();
    EXPECT_DOUBLE_EQ(pop().gain->get_fillPercentage(), 0.6);
}

TEST_F(DistrictOpinionTest, ALossShrinksTheMainBarOverTheHeldOldFill) {
    opinion->setAlignmentInstantFill(0.5);
    int done = 0;
    opinion->setAlignmentTweenFill(0.3, -20, 1.0, [&] { ++done; });
    EXPECT_TRUE(shown(*op().loss));
    EXPECT_FALSE(shown(*op().gain));
    // A loss works the other way round from a gain: the overlay holds the old 0.5 still while the
    // main bar in front of it shrinks and uncovers it.
    EXPECT_EQ(op().loss->get_fillPercentage(), 0.5);
    EXPECT_EQ(opinion->deltaOpText()->get_text(), "-20");
    // The middle of 0.5 and 0.3 is 0.4, so the text lands at 71 + 34.8 = 105.8.
    EXPECT_NEAR(opinion->deltaOpText()->get_pos()->x, 71 + 87 * 0.4, 1e-9);
    finishTweens();
    EXPECT_DOUBLE_EQ(op().main->get_fillPercentage(), 0.3);
    EXPECT_EQ(op().loss->get_fillPercentage(), 0.5);
    EXPECT_EQ(done, 1);
}

TEST_F(DistrictOpinionTest, AnUnchangedFillStartsNothingButShowsTheNumber) {
    opinion->setAlignmentInstantFill(0.25);
    EXPECT_FALSE(opinion->deltaOpText()->get_visible()) << "instant fills hide the numbers";
    // Setting only the opinion gauge hides the popularity number too.
    EXPECT_FALSE(opinion->deltaPopText()->get_visible());
    int done = 0;
    opinion->setAlignmentTweenFill(0.25, 0, 1.0, [&] { ++done; });
    finishTweens();
    // With no tween there is no callback either, so a caller must not wait for one when the fill
    // stays the same.
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(shown(*op().gain) || shown(*op().loss));
    EXPECT_EQ(opinion->deltaOpText()->get_text(), "0");
    // Old and new fill are equal, so the middle is the fill itself: 71 + 21.75 = 92.75.
    EXPECT_NEAR(opinion->deltaOpText()->get_pos()->x, 71 + 87 * 0.25, 1e-9);
    EXPECT_TRUE(opinion->deltaOpText()->get_visible());
}

}  // namespace
