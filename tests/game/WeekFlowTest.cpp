// The week's steps on the run state: the card's sums, the hand-over rule, the
// desk's weekly score and end test, and the choice of ending.

#include "game/WeekFlow.h"

#include "ArticleTables.h"
#include "GameTestSupport.h"
#include "game/ArticleManager.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/NewGame.h"

namespace {

using articletables::Col;
using articletables::row;

class WeekFlowTest : public GameTest {
protected:
    // The order matters: the three tables must be in place before NewGame::SetUp, and the articles
    // are drawn after it. The text holds exactly four articles and four are drawn, so all of them
    // are active, though in random order.
    void SetUp() override {
        GameTest::SetUp();
        useFixture(JournalistManager::TABLE, "journalists.csv");
        useFixture(LetterManager::TABLE, "letters.csv");
        // "calm": two lines of no politics; "firebrand": political lines far
        // from every journalist's leaning; "thin": a single content line.
        std::string text = row({{Col::A, "Type"}});
        // Column N carries the id, which is what the tests look up; the title in column B may
        // differ, as "firebrand" with the id "fire" does.
        text += row({{Col::A, "Title"}, {Col::B, "calm"}, {Col::N, "calm"}});
        text += row({{Col::A, "content"},
                     {Col::B, "a"},
                     {Col::C, "1"},
                     {Col::D, "2"},
                     {Col::H, "3"},
                     {Col::M, "0.5"},
                     {Col::N, "calm.1"}});
        text += row({{Col::A, "content"},
                     {Col::B, "b"},
                     {Col::C, "4"},
                     {Col::E, "5"},
                     {Col::I, "6"},
                     {Col::M, "0.25"},
                     {Col::N, "calm.2"}});
        text += row({{Col::A, "Title"}, {Col::B, "firebrand"}, {Col::N, "fire"}});
        for (const char* id : {"fire.1", "fire.2"})
            text += row({{Col::A, "content"}, {Col::B, id}, {Col::C, "30"}, {Col::S, "10"}, {Col::N, id}});
        text += row({{Col::A, "Title"}, {Col::B, "thin"}, {Col::N, "thin"}});
        text += row({{Col::A, "content"}, {Col::B, "only"}, {Col::N, "thin.1"}});
        text += row({{Col::A, "Title"}, {Col::B, "spare"}, {Col::N, "spare"}});
        for (const char* id : {"spare.1", "spare.2"}) text += row({{Col::A, "content"}, {Col::B, id}, {Col::N, id}});
        tables[ArticleManager::TABLE] = articletables::withHeader(text);
        NewGame::SetUp();
        ArticleManager::randomizeActiveArticles(4);
    }
    // The draw shuffles the articles, so tests find them by id instead of relying on a fixed
    // index. A missing id throws rather than returning an index that would quietly select another
    // article.
    static int indexOf(const std::string& id) {
        const auto& list = ArticleManager::getActiveArticleArray();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->id == id) return static_cast<int>(i);
        throw std::runtime_error("no active " + id);
    }
};

TEST_F(WeekFlowTest, TheCardCountsTheLinesLeftStandingOnce) {
    ArticleData& calm = *ArticleManager::getActiveArticleDataByIndex(indexOf("calm"));
    // A marker value that the lines do not add up to, to show that a recount leaves this sum
    // alone.
    calm.politicalSum = 9;
    // Each sum starts from zero, so counting again does not add to the earlier result. The two
    // lines give rebel 1 + 4 = 5 and sensation 0.5 + 0.25 = 0.75.
    WeekFlow::recountArticle(calm);
    EXPECT_EQ(calm.rebelSum, 5);
    EXPECT_EQ(calm.loyalistSum, 2);
    EXPECT_EQ(calm.socialSum, 3);
    EXPECT_EQ(calm.crimeSum, 5);
    EXPECT_EQ(calm.northSum, 6);
    EXPECT_DOUBLE_EQ(calm.sensationSum, 0.75);
    // Striking the second line takes away its rebel 4, crime 5 and sensation 0.25, leaving 1, 0
    // and 0.5.
    calm.content[1]->scratched = true;
    WeekFlow::recountArticle(calm);
    EXPECT_EQ(calm.rebelSum, 1);
    EXPECT_EQ(calm.crimeSum, 0);
    EXPECT_DOUBLE_EQ(calm.sensationSum, 0.5);
    EXPECT_EQ(calm.politicalSum, 9);  // as filed
}

TEST_F(WeekFlowTest, HandingOverTurnsAwayThinArticlesBusyJournalistsAndRefusesDistantOnes) {
    using Offer = WeekFlow::Offer;
    // One content line is too few to be handed over, and the journalist's index stays at -1, the
    // mark for no article.
    EXPECT_EQ(WeekFlow::offerArticle(0, indexOf("thin")), Offer::NoContent);
    EXPECT_EQ(JournalistManager::Get(0)->get_articleIndex(), -1);
    // |0.25 - 60| x 20 / 10 is far above the limit.
    EXPECT_EQ(WeekFlow::offerArticle(0, indexOf("fire")), Offer::Refused);
    EXPECT_EQ(JournalistManager::Get(0)->get_article(), nullptr);
    EXPECT_EQ(WeekFlow::offerArticle(0, indexOf("calm")), Offer::Taken);
    EXPECT_EQ(JournalistManager::Get(0)->get_articleIndex(), indexOf("calm"));
    EXPECT_EQ(WeekFlow::offerArticle(0, indexOf("spare")), Offer::Busy);
    // This hand-over gives no answer to check: "fire", which journalist 0 refused, simply ends up
    // with journalist 1.
    WeekFlow::forceArticle(1, indexOf("fire"));
    EXPECT_EQ(JournalistManager::Get(1)->get_articleIndex(), indexOf("fire"));
    EXPECT_THROW(WeekFlow::offerArticle(4, 0), std::out_of_range);
    EXPECT_THROW(WeekFlow::offerArticle(2, 99), std::out_of_range);
    // The rule alone, which the desk's folders ask, hands nothing over; a
    // folder nobody sits behind takes nothing.
    EXPECT_EQ(WeekFlow::judgeOffer(JournalistManager::Get(2).get(), indexOf("spare")), Offer::Taken);
    EXPECT_EQ(JournalistManager::Get(2)->get_article(), nullptr);
    EXPECT_EQ(WeekFlow::judgeOffer(nullptr, indexOf("spare")), Offer::Busy);
    // The article is looked at before the journalist, so a bad index gives NoContent even with
    // nobody there. Unlike offerArticle, which throws for index 99, the bare rule answers without
    // an exception.
    EXPECT_EQ(WeekFlow::judgeOffer(nullptr, 99), Offer::NoContent);

    // What went out: the ids of the articles held, struck lines marked.
    JournalistManager::Get(1)->get_article()->content[0]->scratched = true;
    // A struck line is recorded as its id with "!" in front and not under the plain id, so a later
    // lookup of "fire.1" finds nothing.
    WeekFlow::recordPrintedIds();
    for (const char* id : {"calm", "calm.1", "fire", "!fire.1", "fire.2"}) EXPECT_TRUE(Profile::FindID(id)) << id;
    EXPECT_FALSE(Profile::FindID("fire.1"));
}

TEST_F(WeekFlowTest, WeeklyScoreStaysAtOrAboveZeroAndSensationRecoversBeforeItIsSpent) {
    struct Case {
        int rebel, loyalist, rebelDelta, loyalistDelta;
        double sensation, loss;
        int wantRebel, wantLoyalist;
        double wantSensation;
    };
    // Sensation regains 0.2, is capped at 1 and then pays the week's loss. In the first case 0.95
    // goes to 1.0 and 1.0 - 0.3 = 0.7; paying first would give 0.85. In the second 0.4 + 0.2 =
    // 0.6, while 10 - 25 and 2 - 5 stop at 0. In the third a loss of 1.5 also stops at 0.
    const Case cases[] = {
        {80, 10, 15, -3, 0.95, 0.3, 95, 7, 0.7},
        {10, 2, -25, -5, 0.4, 0.0, 0, 0, 0.6},
        {0, 0, 0, 0, 1.0, 1.5, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        // A reference to the live profile, so the values set here are what applyWeeklyScore reads
        // and the results can be read back through it.
        ProfileData& p = Profile::Instance()->profileData;
        p.rebelScore = c.rebel;
        p.loyalistScore = c.loyalist;
        p.sensationScore = c.sensation;
        // A new week for each case keeps one case's changes out of the next.
        auto week = std::make_shared<WeekData>();
        week->rebelDelta = c.rebelDelta;
        week->loyalistDelta = c.loyalistDelta;
        week->sensationDelta = c.loss;
        Profile::SetWeeklyData(week);
        WeekFlow::applyWeeklyScore();
        EXPECT_EQ(p.rebelScore, c.wantRebel) << c.rebel;
        EXPECT_EQ(p.loyalistScore, c.wantLoyalist) << c.rebel;
        EXPECT_NEAR(p.sensationScore, c.wantSensation, 1e-12) << c.rebel;
    }
}

TEST_F(WeekFlowTest, EndTestAndEndingFollowTheWeeksTheScoresAndTheMoney) {
    struct Case {
        int weeksPlayed, rebel, loyalist, currency;
        bool over;
        std::string ending;
    };
    // With all 6 weeks played, a rebel score of 190 is enough for the good ending and 189 is not.
    // Before that, a loyalist score of 199 ends the game early and 198 does not; the rebel score
    // then picks between good and bad. The last case shows that the two functions differ: without
    // money the game is not over, yet chooseEnding still names an ending, so callers must ask
    // isGameOver first.
    const Case cases[] = {
        {6, 190, 0, 1, true, WeekFlow::GOOD_WEEKS_OUT},
        {6, 189, 0, 1, true, WeekFlow::BAD_WEEKS_OUT},
        {6, 100, 250, 1, true, WeekFlow::BAD_WEEKS_OUT},  // the calendar comes first
        {2, 250, 199, 1, true, WeekFlow::GOOD_EARLY},
        {2, 0, 199, 1, true, WeekFlow::BAD_EARLY},
        {2, 250, 198, 1, false, ""},
        {6, 250, 0, 0, false, WeekFlow::GOOD_WEEKS_OUT},  // no money: the desk plays on
    };
    for (const Case& c : cases) {
        articletables::goToWeek(c.weeksPlayed);
        // The limit is a static value shared by the whole program, so it is set here rather than
        // taken as found; 6 weeks played then means the calendar has run out.
        WeekManager::MAX_NUM_WEEKS = 6;
        ProfileData& p = Profile::Instance()->profileData;
        p.rebelScore = c.rebel;
        p.loyalistScore = c.loyalist;
        p.currency = c.currency;
        EXPECT_EQ(WeekFlow::isGameOver(), c.over) << c.weeksPlayed << " " << c.rebel << " " << c.loyalist;
        EXPECT_EQ(WeekFlow::chooseEnding(), c.ending) << c.weeksPlayed << " " << c.rebel << " " << c.loyalist;
    }
}

}  // namespace
