// The district information sheet: counted showing, the districts' texts and
// the pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "DistributionSupport.h"
#include "game/components/distribution/DistrictInfo.h"
#include "prism/Transform.h"
#include "zoro/Text.h"

namespace {

using base::Dynamic;
using distributiontest::DistributionFixture;
using game::components::distribution::DistrictInfo;

struct DistrictInfoTest : DistributionFixture {
    std::shared_ptr<DistrictInfo> sheet;
    void SetUp() override {
        DistributionFixture::SetUp();
        sheet = DistrictInfo::create(prism::Vector(0, 0), 50);
    }
    // True when the five texts, the sheet and the pointer all agree with v. allShown(false) is
    // therefore not the opposite of allShown(true): a sheet hidden by half fails both.
    bool allShown(bool v) const {
        for (const auto& t : {sheet->nameText(), sheet->populationText(), sheet->mainIndustriesText(),
                              sheet->articlePreferencesText(), sheet->backgroundText()})
            if (t->get_visible() != v) return false;
        return sheet->get_visible() == v && sheet->get_pointer()->get_visible() == v;
    }
};

TEST_F(DistrictInfoTest, ASheetIsBuiltShowingTheNorthernSuburbs) {
    // Building counts as the first show, so a single hide is enough to hide a new sheet.
    EXPECT_EQ(sheet->showCount(), 1);
    EXPECT_TRUE(allShown(true));
    EXPECT_EQ(sheet->nameText()->get_text(), "The Northern Suburbs");
    EXPECT_EQ(sheet->populationText()->get_text(), "- About 75 000");
    EXPECT_EQ(sheet->mainIndustriesText()->get_text(), "- Government sectors\n- Legal bureaus");
    EXPECT_EQ(sheet->nameText()->get_transform()->get_parent(), sheet->get_transform());
    EXPECT_EQ(sheet->backgroundText()->get_pos()->y, 140);
    // The sheet was made at depth 50; its texts and the pointer lie one above it.
    EXPECT_EQ(sheet->nameText()->get_depth(), 51);
    EXPECT_EQ(sheet->get_pointer()->get_pos()->y, 200);
    EXPECT_EQ(sheet->get_pointer()->get_origin()->x, 7);
    EXPECT_EQ(sheet->get_pointer()->get_depth(), 51);
    // Without a parent the pointer does not follow the sheet's transform, so its visibility and
    // place are handled apart from the sheet's.
    EXPECT_EQ(sheet->get_pointer()->get_transform()->get_parent(), nullptr);
}

TEST_F(DistrictInfoTest, TheSheetHidesOnlyWhenEveryShowIsMatched) {
    sheet->hide();
    ASSERT_TRUE(allShown(false));
    sheet->show(1);
    sheet->show(2);
    // The count went 1, 0, 1, 2 and is now 1 again, so the sheet stays, with the text of the
    // district shown last.
    sheet->hide();
    EXPECT_TRUE(allShown(true));
    EXPECT_EQ(sheet->nameText()->get_text(), "The Eastern Factories");
    sheet->hide();
    EXPECT_TRUE(allShown(false));
    EXPECT_EQ(sheet->showCount(), 0);
    sheet->hide();
    // The count stops at 0. Were it to reach -1, the next show would bring it to 0 and not to 1.
    EXPECT_EQ(sheet->showCount(), 0) << "an unmatched hide";
    sheet->show(3);
    EXPECT_EQ(sheet->showCount(), 1);
    EXPECT_TRUE(allShown(true));
    EXPECT_EQ(sheet->articlePreferencesText()->get_text(), "- Societal news\n- Crime news");

    // The districts are 0 to 3. A bad index throws before the count or the texts change, so the
    // sheet still shows district 3.
    EXPECT_THROW(sheet->show(4), std::out_of_range);
    EXPECT_EQ(sheet->showCount(), 1);
    EXPECT_EQ(sheet->nameText()->get_text(), "The Southern Docks");
}

TEST_F(DistrictInfoTest, TheBackgroundIsBrokenAtSpacesWithinTheSheetsWidth) {
    sheet->show(3);
    const std::string wrapped = sheet->backgroundText()->get_text();
    std::istringstream lines(wrapped);
    std::string line;
    int count = 0;
    // At 5 units a character, 190 units hold at most 38 characters a line.
    while (std::getline(lines, line)) {
        ++count;
        // The test font advances 5 units a character at point size 8.
        EXPECT_LE(static_cast<int>(line.size()) * distributiontest::kAdvance, 190) << line;
    }
    // Guards the check above, which a text of a few short lines would also pass.
    EXPECT_GT(count, 5);
    std::string rejoined = wrapped;
    // Turning the breaks back into blanks must give the source text exactly, so the wrap may
    // neither drop nor add a character.
    std::replace(rejoined.begin(), rejoined.end(), '\n', ' ');
    EXPECT_EQ(rejoined, sheet->districtsInfo()[3].background) << "only spaces were turned into breaks";
}

TEST_F(DistrictInfoTest, ThePointerMovesOnItsOwn) {
    const double x = sheet->get_pointer()->get_pos()->x;
    // Changes y alone; x stays where the sheet's construction put it.
    sheet->setPointerHeight(120);
    EXPECT_EQ(sheet->get_pointer()->get_pos()->y, 120);
    EXPECT_EQ(sheet->get_pointer()->get_pos()->x, x);
    sheet->get_pos()->set_xy(40, 60);
    EXPECT_EQ(sheet->get_pointer()->get_pos()->y, 120);
    EXPECT_EQ(sheet->get_pointer()->get_pos()->x, x);
}

}  // namespace
