// The desk's opinion card: the week's number and the two score gauges.

#include <gtest/gtest.h>

#include "DeskObjectsSupport.h"
#include "game/WeekManager.h"
#include "game/components/desk/OpinionSmall.h"
#include "ui/FillBar.h"
#include "zoro/Text.h"

namespace {

using desktest::Dynamic;
using game::components::desk::OpinionSmall;

using DeskPanels = desktest::AssetDeskFixture;

// Builds the opinion card on a sprite and checks its week text, then drives both gauges through
// scores inside and outside their range. The week is reset before the card is added, so that the
// text reads week 0. One card serves the whole table because each pass sets both fills afresh.
TEST_F(DeskPanels, OpinionCardShowsTheWeekAndClampsItsGauges) {
    WeekManager::Reset();
    auto card = sprite("opinion_small", 0, 0, 120, 50);
    card->set_depth(8);
    auto opinion = std::static_pointer_cast<OpinionSmall>(card->add(std::make_shared<OpinionSmall>()));
    ASSERT_TRUE(opinion->weekText());
    EXPECT_EQ(opinion->weekText()->get_text(), "Week 0");
    EXPECT_DOUBLE_EQ(opinion->weekText()->get_pos()->x, 50);
    EXPECT_DOUBLE_EQ(opinion->weekText()->get_depth(), 9);
    EXPECT_EQ(opinion->popBar()->get_parent(), card);
    EXPECT_DOUBLE_EQ(opinion->popBar()->get_depth(), 10);
    EXPECT_EQ(opinion->popBar()->get_currentWidth(), 78);  // full until the desk sets them
    EXPECT_EQ(opinion->opBar()->get_currentWidth(), 78);

    // The desk's fractions are the scores divided by 200.
    struct Case {
        double score;
        int width;
    } cases[] = {{100, 39}, {0, 0}, {200, 78}, {350, 78}, {-40, 0}};
    for (const Case& c : cases) {
        // 100 becomes 0.5 and is drawn as half of 78, 350 becomes 1.75 and stops at the full 78,
        // and -40 becomes -0.2 and stops at 0.
        opinion->setPopBarFill(c.score * 0.5 / 100);
        opinion->setOpBarFill(c.score * 0.5 / 100);
        EXPECT_EQ(opinion->popBar()->get_currentWidth(), c.width) << c.score;
        EXPECT_EQ(opinion->opBar()->get_currentWidth(), c.width) << c.score;
    }
}

}  // namespace
