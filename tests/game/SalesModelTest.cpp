#include "game/SalesModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ArticleTables.h"
#include "GameTestSupport.h"
#include "game/ArticleManager.h"

namespace {

using game::SalesArticle;
using game::SalesInput;
using game::SalesModel;
using game::SalesOutcome;

SalesArticle article(double social, double crime, double industrial, double celebrity, double rebel, double loyalist) {
    return SalesArticle{{social, crime, industrial, celebrity}, rebel, loyalist};
}

// Districts in profile order: north, west, east, south.
SalesInput input_for(std::vector<std::optional<SalesArticle>> pages, std::array<double, 4> shares,
                     std::array<DistrictData, 4> districts, int printed, int rebelScore) {
    SalesInput in;
    in.pages = std::move(pages);
    in.shares = shares;
    in.districts = districts;
    in.paperTokens = printed;
    in.rebelScore = rebelScore;
    in.tuning = {1.0, 0.5, 2.0};
    return in;
}

// One article on the front page, the four districts with different standing
// and leaning, a quarter of 80000 papers each. North is the documented worked
// example; the other three districts were worked the same way by hand.
TEST(SalesModel, WorkedExampleComesOutToTheUnit) {
    const SalesInput in = input_for({article(20, 0, 10, 0, 30, 4)}, {0.25, 0.25, 0.25, 0.25},
                                    {DistrictData{0.2, 0.5}, {0.0, 0.3}, {0.1, 0.6}, {0.0, 0.8}}, 80000, 100);
    const SalesOutcome out = SalesModel::calculateWeekData(in);
    const WeekData& w = out.week;

    // North: 13243 would buy, 20000 delivered, so 13243 sold. West reads only
    // celebrity and crime: nobody buys. East (92487) and south (75903) would buy
    // more than the 20000 delivered.
    EXPECT_DOUBLE_EQ(w.soldNorth, 13243.0 / 75000.0);
    EXPECT_DOUBLE_EQ(w.soldWest, 0.0);
    EXPECT_DOUBLE_EQ(w.soldEast, 20000.0 / 225000.0);
    EXPECT_DOUBLE_EQ(w.soldSouth, 20000.0 / 300000.0);
    EXPECT_DOUBLE_EQ(w.distributedNorth, 20000.0 / 75000.0);
    EXPECT_DOUBLE_EQ(w.distributedWest, 20000.0 / 150000.0);
    EXPECT_DOUBLE_EQ(w.distributedEast, 20000.0 / 225000.0);
    EXPECT_DOUBLE_EQ(w.distributedSouth, 20000.0 / 300000.0);

    // Half of the 53243 sold, plus the minimum.
    EXPECT_EQ(out.paperTokens, 26621 + 20000);

    // Readership: the mean of old readers and buyers where there were readers.
    const double north = 14121.5 / 75000.0, east = 21250.0 / 225000.0, south = 20000.0 / 300000.0;
    EXPECT_DOUBLE_EQ(out.districtsData[0].popularity, 0.2 + north);
    EXPECT_DOUBLE_EQ(out.districtsData[1].popularity, 0.0);
    EXPECT_DOUBLE_EQ(out.districtsData[2].popularity, 0.1 + east);
    EXPECT_DOUBLE_EQ(out.districtsData[3].popularity, 0.0 + south);

    // Weight 300 (rebel 30 x 10) times the readership 0.3494 cuts to 104; the
    // loyalist 40 x 0.3494 cuts to 13, halved by the positive multiplier to 6.
    const double s = north + east + south;
    EXPECT_DOUBLE_EQ(out.districtsData[0].opinion, 0.5 + north / s * 104 / 100);
    EXPECT_DOUBLE_EQ(out.districtsData[1].opinion, 0.3);
    EXPECT_DOUBLE_EQ(out.districtsData[2].opinion, 0.6 + east / s * 104 / 100);
    EXPECT_DOUBLE_EQ(out.districtsData[3].opinion, 0.8 + south / s * 104 / 100);
    EXPECT_EQ(w.loyalistDelta, 6);
    // Mean new opinion 0.81 asks for a score of 162; the run stands at 100.
    EXPECT_EQ(w.rebelDelta, 62);
    EXPECT_DOUBLE_EQ(w.sensationDelta, 0.0);

    // The values before the week, in the record and in the profile's slots 4..7.
    EXPECT_EQ(w.districtsPop, (std::vector<double>{0.2, 0.0, 0.1, 0.0}));
    EXPECT_EQ(w.districtsOp, (std::vector<double>{0.5, 0.3, 0.6, 0.8}));
    for (int d = 0; d < 4; ++d) {
        EXPECT_DOUBLE_EQ(out.districtsData[d + 4].popularity, in.districts[d].popularity) << d;
        EXPECT_DOUBLE_EQ(out.districtsData[d + 4].opinion, in.districts[d].opinion) << d;
    }
}

// The page position, not the number of articles before it, picks the weight;
// pages from the fifth on weigh nothing but still count in the mean and in the
// political sums. Everything goes to the south, which reads social news.
TEST(SalesModel, PagePositionsWeighArticlesAndEmptyPagesKeepTheirPlace) {
    const std::optional<SalesArticle> a = article(10, 0, 0, 0, 0, 1);
    const std::optional<SalesArticle> none;
    struct Case {
        const char* layout;
        std::vector<std::optional<SalesArticle>> pages;
        double sold;   // papers sold in the south
        int loyalist;  // 10 per article, times the readership, cut, halved
    };
    const std::vector<Case> cases{
        {"0 and 2 weigh 5 and 4", {a, none, a}, 37331, 1},
        {"0 and 1 weigh 5 and 4.5", {a, a}, 39332, 1},
        {"the fifth page weighs 0", {a, none, none, none, a}, 21045, 0},
        {"a lone article on page 3 weighs 3.5", {none, none, none, a}, 29250, 0},
    };
    for (const Case& c : cases) {
        const SalesOutcome out = SalesModel::calculateWeekData(
            input_for(c.pages, {0, 0, 0, 1}, {DistrictData{0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}}, 100000, 0));
        EXPECT_DOUBLE_EQ(out.week.soldSouth, c.sold / 300000.0) << c.layout;
        EXPECT_EQ(out.paperTokens, static_cast<int>(c.sold) / 2 + 20000) << c.layout;
        EXPECT_EQ(out.week.loyalistDelta, c.loyalist) << c.layout;
    }
}

// A pro-government article (negative rebel and loyalist sums): every cut goes
// towards zero, the final rebel delta rounds halves up (floor of x + 0.5).
TEST(SalesModel, NegativeSumsMoveOpinionsDownAndCutTowardsZero) {
    const SalesOutcome out =
        SalesModel::calculateWeekData(input_for({article(30, 0, 0, 0, -20, -3)}, {0, 0, 0, 1},
                                                {DistrictData{0, 0.5}, {0, 0.5}, {0, 0.5}, {0.1, 0.5}}, 200000, 100));
    // South: 122591 buyers, all delivered; readership (92591 / 2 + 30000) / 300000.
    EXPECT_DOUBLE_EQ(out.week.soldSouth, 122591.0 / 300000.0);
    EXPECT_EQ(out.paperTokens, 61295 + 20000);
    const double s = 76295.5 / 300000.0;
    EXPECT_DOUBLE_EQ(out.districtsData[3].popularity, 0.1 + s);
    // Weight -200 x 0.2543 = -50.86 cuts to -50, all of it in the south.
    EXPECT_DOUBLE_EQ(out.districtsData[3].opinion, 0.0);
    EXPECT_DOUBLE_EQ(out.districtsData[0].opinion, 0.5);
    // Loyalist -30 x 0.2543 = -7.63 cuts to -7, doubled by the negative multiplier.
    EXPECT_EQ(out.week.loyalistDelta, -14);
    // Mean opinion 0.375 asks for 75: floor(75 - 100 + 0.5) is -25, not -24.
    EXPECT_EQ(out.week.rebelDelta, -25);
}

TEST(SalesModel, LoyalistMultiplierFollowsTheSignAndZeroTakesTheNegativeOne) {
    struct Case {
        double loyalistSum;
        int expected;  // 10 x sum x readership 0.38265, cut, times 0.5 or 2, cut
    };
    for (const Case& c : std::vector<Case>{{5, 9}, {0, 0}, {-5, -38}}) {
        SalesInput in = input_for({article(30, 0, 0, 0, 0, c.loyalistSum)}, {0, 0, 0, 1},
                                  {DistrictData{0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}}, 200000, 0);
        EXPECT_EQ(SalesModel::calculateWeekData(in).week.loyalistDelta, c.expected) << c.loyalistSum;
    }
    // An unset multiplier (NaN from a bad tuning file) gives 0, not undefined behaviour.
    SalesInput in = input_for({article(30, 0, 0, 0, 0, 5)}, {0, 0, 0, 1},
                              {DistrictData{0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}}, 200000, 0);
    in.tuning.loyalistPositiveMultiplier = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(SalesModel::calculateWeekData(in).week.loyalistDelta, 0);
}

TEST(SalesModel, NothingPrintedOrDeliveredSellsNothing) {
    const std::array<DistrictData, 4> districts{DistrictData{0, 0.4}, {0, 0.4}, {0, 0.4}, {0, 0.4}};
    // No papers: nobody buys, the print run falls back to the minimum, opinions
    // stay, and the rebel delta is still the gap to the mean opinion (80 - 70).
    SalesOutcome out = SalesModel::calculateWeekData(
        input_for({article(50, 50, 50, 50, 10, 10)}, {0.25, 0.25, 0.25, 0.25}, districts, 0, 70));
    EXPECT_EQ(out.paperTokens, 20000);
    EXPECT_DOUBLE_EQ(out.week.soldNorth + out.week.soldWest + out.week.soldEast + out.week.soldSouth, 0.0);
    EXPECT_EQ(out.week.loyalistDelta, 0);
    EXPECT_EQ(out.week.rebelDelta, 10);
    for (int d = 0; d < 4; ++d) EXPECT_DOUBLE_EQ(out.districtsData[d].opinion, 0.4) << d;

    // Shares below 1: the rest is neither sold nor counted; a share of 0 sells 0.
    out =
        SalesModel::calculateWeekData(input_for({article(50, 50, 50, 50, 0, 0)}, {0.1, 0, 0, 0}, districts, 50000, 80));
    EXPECT_DOUBLE_EQ(out.week.distributedNorth, 5000.0 / 75000.0);
    EXPECT_DOUBLE_EQ(out.week.soldNorth, 5000.0 / 75000.0);
    EXPECT_DOUBLE_EQ(out.week.distributedWest, 0.0);
    EXPECT_DOUBLE_EQ(out.week.soldWest, 0.0);
    EXPECT_EQ(out.paperTokens, 2500 + 20000);
}

TEST(SalesModel, APaperWithoutArticlesIsRefused) {
    for (const auto& pages : std::vector<std::vector<std::optional<SalesArticle>>>{{}, {std::nullopt, std::nullopt}}) {
        SalesInput in = input_for(pages, {0.25, 0.25, 0.25, 0.25}, {}, 80000, 0);
        try {
            SalesModel::calculateWeekData(in);
            ADD_FAILURE() << "an empty paper was scored";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Need at least 1 article in the paper!");
        }
    }
}

TEST(SalesModel, OpinionFitAndOpinionStep) {
    EXPECT_DOUBLE_EQ(SalesModel::calculateSalesFromOpinion(0.4, 0.4), 1.02);
    EXPECT_DOUBLE_EQ(SalesModel::calculateSalesFromOpinion(0.6, 0.4), 1.0);
    EXPECT_DOUBLE_EQ(SalesModel::calculateSalesFromOpinion(0.0, 1.0), 0.92);
    EXPECT_DOUBLE_EQ(SalesModel::calculateNewDistrictOpinion(0.5, 1, 4, 80), 0.7);
    EXPECT_DOUBLE_EQ(SalesModel::calculateNewDistrictOpinion(0.5, 1, 0, 80), 0.5);
}

TEST(SalesModel, PaperOrientationUsesThePreviewWeights) {
    const std::vector<std::optional<SalesArticle>> pages{article(20, 0, 0, 0, 0, 0), std::nullopt,
                                                         article(0, 10, 5, 0, 0, 0), article(0, 0, 0, 20, 0, 0),
                                                         article(20, 20, 20, 20, 0, 0)};
    using game::topicIndex;
    const game::PaperOrientation o = SalesModel::calculatePaperOrientation(pages, 1.0);
    EXPECT_DOUBLE_EQ(o[topicIndex("Social")], 1.0);
    EXPECT_DOUBLE_EQ(o[topicIndex("Crime")], 10 * 0.8 / 20);
    EXPECT_DOUBLE_EQ(o[topicIndex("Industrial")], 5 * 0.8 / 20);
    EXPECT_DOUBLE_EQ(o[topicIndex("Celebrity")], 20 * 0.7 / 20);
    for (const double fill : SalesModel::calculatePaperOrientation({std::nullopt}, 1.0)) EXPECT_DOUBLE_EQ(fill, 0.0);
    EXPECT_DOUBLE_EQ(SalesModel::calculatePaperOrientation(pages, 2.0)[topicIndex("Social")], 2.0);
}

// The profile is written in a fixed order: the sales sheet and the next week's
// score update read the slots the model fills.
TEST(SalesModel, StoringAnOutcomeWritesTheProfileInOrder) {
    struct Recorder {
        std::vector<std::string> calls;
        WeekRef weekly = std::make_shared<WeekData>();
        WeekRef last;
        void SetPaperTokenCount(int n) { calls.push_back("tokens " + std::to_string(n)); }
        void SetDistrictPopularity(int i, double) { calls.push_back("pop " + std::to_string(i)); }
        void SetDistrictOpinion(int i, double) { calls.push_back("op " + std::to_string(i)); }
        WeekRef GetWeeklyData() {
            calls.push_back("get weekly");
            return weekly;
        }
        void SetLastWeekData(WeekRef w) {
            calls.push_back("set last");
            last = w;
        }
        void SetWeeklyData(WeekRef w) {
            calls.push_back("set weekly");
            weekly = w;
        }
    } store;
    store.weekly->rebelDelta = 7;
    SalesOutcome out = SalesModel::calculateWeekData(
        input_for({article(20, 0, 10, 0, 30, 4)}, {0.25, 0.25, 0.25, 0.25}, {}, 80000, 0));
    SalesModel::storeWeekOutcome(out, store);
    EXPECT_EQ(store.calls, (std::vector<std::string>{"tokens " + std::to_string(out.paperTokens),
                                                     "pop 4",
                                                     "pop 5",
                                                     "pop 6",
                                                     "pop 7",
                                                     "pop 0",
                                                     "pop 1",
                                                     "pop 2",
                                                     "pop 3",
                                                     "op 4",
                                                     "op 0",
                                                     "op 5",
                                                     "op 1",
                                                     "op 6",
                                                     "op 2",
                                                     "op 7",
                                                     "op 3",
                                                     "get weekly",
                                                     "set last",
                                                     "set weekly"}));
    EXPECT_EQ(store.last->rebelDelta, 7);
    EXPECT_EQ(store.weekly->rebelDelta, out.week.rebelDelta);
}

}  // namespace

// --- Against the live run -----------------------------------------------------

namespace {

class SalesModelRun : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string text;
        for (const char* title : {"one", "two", "three", "four"}) text += articletables::story(title, 's', {}, 3);
        tables[ArticleManager::TABLE] = articletables::withHeader(text);
        GlobalVars::LOYALIST_POSITIVE_MULTIPLIER = 0.5;
        GlobalVars::LOYALIST_NEGATIVE_MULTIPLIER = 2.0;
        ArticleManager::Reset();
        ArticleManager::randomizeActiveArticles(4);
        for (int d = 0; d < 4; ++d) {
            Profile::SetDistrictPopularity(d, 0.1 * d);
            Profile::SetDistrictOpinion(d, 0.2 + 0.1 * d);
        }
        Profile::SetRebelScore(40);
    }
};

// One call reads the week's articles by index, the profile and the tuning
// values, and stores exactly what the pure computation gives for them.
TEST_F(SalesModelRun, RunningTheWeekStoresThePureOutcomeInTheProfile) {
    const std::array<double, 4> shares{0.1, 0.2, 0.3, 0.4};
    const std::vector<std::optional<int>> pages{2, std::nullopt, 99, 0};  // 99 names no article: an empty page

    SalesInput expected;
    for (const auto& index : pages) {
        const ArticleRef a = index ? ArticleManager::getActiveArticleDataByIndex(*index) : nullptr;
        if (a)
            expected.pages.emplace_back(
                article(a->socialSum, a->crimeSum, a->industrialSum, a->celebritySum, a->rebelSum, a->loyalistSum));
        else
            expected.pages.emplace_back();
    }
    expected.shares = shares;
    for (int d = 0; d < 4; ++d) expected.districts[d] = {0.1 * d, 0.2 + 0.1 * d};
    expected.paperTokens = Profile::GetPaperTokenCount();
    expected.rebelScore = 40;
    expected.tuning = {1.0, 0.5, 2.0};
    const SalesOutcome want = SalesModel::calculateWeekData(expected);
    ASSERT_GT(want.week.soldSouth, 0.0);

    const WeekRef before = Profile::GetWeeklyData();
    const WeekRef week = SalesModel::runWeek(pages, shares);
    EXPECT_EQ(week, Profile::GetWeeklyData());
    EXPECT_EQ(Profile::GetLastWeekData(), before);  // the same record, moved
    EXPECT_EQ(week->rebelDelta, want.week.rebelDelta);
    EXPECT_EQ(week->loyalistDelta, want.week.loyalistDelta);
    EXPECT_DOUBLE_EQ(week->soldSouth, want.week.soldSouth);
    EXPECT_DOUBLE_EQ(week->distributedWest, want.week.distributedWest);
    EXPECT_EQ(week->districtsOp, want.week.districtsOp);
    EXPECT_EQ(Profile::GetPaperTokenCount(), want.paperTokens);
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(Profile::GetDistrictPopularity(i), want.districtsData[i].popularity) << i;
        EXPECT_DOUBLE_EQ(Profile::GetDistrictOpinion(i), want.districtsData[i].opinion) << i;
    }
}

TEST_F(SalesModelRun, AnEmptyPaperLeavesTheProfileAsItWas) {
    const WeekRef before = Profile::GetWeeklyData();
    const int tokens = Profile::GetPaperTokenCount();
    EXPECT_THROW(SalesModel::runWeek({std::nullopt, 42}, {0.25, 0.25, 0.25, 0.25}), std::runtime_error);
    EXPECT_EQ(Profile::GetWeeklyData(), before);
    EXPECT_EQ(Profile::GetPaperTokenCount(), tokens);
    EXPECT_DOUBLE_EQ(Profile::GetDistrictOpinion(4), GlobalVars::NORTH_REBEL);
}

}  // namespace
