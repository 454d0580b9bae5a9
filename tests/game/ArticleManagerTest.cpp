// Filing, requirement tests and the weekly choice of articles.

#include <algorithm>
#include <climits>

#include "ArticleTables.h"
#include "GameTestSupport.h"
#include "game/ArticleManager.h"
#include "game/WeekFlow.h"

using namespace articletables;

namespace {

// Keeps the list's order, so the expectations check order as well as membership.
std::vector<std::string> titles(const ArticleList& list) {
    std::vector<std::string> out;
    for (const auto& a : list) out.push_back(a->title);
    return out;
}

}  // namespace

// Each test supplies its own articles table and, where the choice depends on chance, its own
// source of random numbers.
class Articles : public GameTest {
protected:
    ArticleManager& load(const std::string& text) {
        // The table has to be in place before the reset, because the manager handed out afterwards
        // is filed from it.
        tables[ArticleManager::TABLE] = articletables::withHeader(text);
        ArticleManager::Reset();
        return *ArticleManager::instance();
    }
    // Draws that walk through the pools in order: 0, 1, 2, ...
    void countingDraws() {
        // The counter lives in the lambda, so it starts at 0 here and runs on across later picks
        // and loads.
        GameRandom::setSource([n = std::uint32_t(0)]() mutable { return n++; });
    }
};

// A story id, or a 0 or higher in the third or fourth cell (the fourth is the week), files an
// article as required, even beside a rebel condition. A rebel condition alone sends it to the
// floodgate list. With none of these it is free to draw, and negative numbers count as none, so
// "negative" ends up there.
TEST_F(Articles, FilesEachArticleByTheFirstRequirementItCarries) {
    ArticleManager& m =
        load(story("week and rebel", 's', {"", ">10", "", "3"}) + story("loyal", 's', {"", "", "0", ""}) +
             story("by id", 's', {"a", "", "", ""}) + story("held", 's', {"", "<5", "", ""}) + story("free", 's') +
             story("negative", 's', {"", "", "-4", "-2"}) +
             // A Title row that ends early reads 0 in its requirement cells: due in week 0.
             "Title;short\ncontent;text\n");
    EXPECT_EQ(titles(m.reqArticles()), (std::vector<std::string>{"week and rebel", "loyal", "by id", "short"}));
    EXPECT_EQ(titles(m.floodgateArticles()), (std::vector<std::string>{"held"}));
    EXPECT_EQ(titles(m.noReqArticles()), (std::vector<std::string>{"free", "negative"}));
    EXPECT_EQ(m.reqArticles()[3]->weekReq, 0);
    // The missing rebel cell stays unset, unlike the missing week cell, which reads as 0.
    EXPECT_EQ(m.reqArticles()[3]->rebelReq, std::nullopt);
    // Filing chooses nothing; the active list is filled by a separate call.
    EXPECT_TRUE(m.activeArticles().empty());
}

TEST_F(Articles, SumsCountOnlyLinesLeftStanding) {
    ArticleManager& m = load(row({{Col::A, "Title"}, {Col::B, "T"}}) +
                             row({{Col::A, "headline"},
                                  {Col::C, "1"},
                                  {Col::D, "2"},
                                  {Col::E, "3"},
                                  {Col::F, "4"},
                                  {Col::G, "5"},
                                  {Col::H, "6"},
                                  {Col::S, "7"},
                                  {Col::I, "9"},
                                  {Col::M, "2"}}) +
                             row({{Col::A, "headline"}, {Col::C, "100"}}) +  // alternative headline
                             row({{Col::A, "content"}, {Col::C, "10"}, {Col::N, "14.b"}}) +
                             row({{Col::A, "content"}, {Col::C, "10"}, {Col::N, "14.b.2"}}) +
                             row({{Col::A, "content"}, {Col::C, "1"}, {Col::N, "b"}}) +
                             row({{Col::A, "content"}, {Col::C, "1"}, {Col::N, "14.B"}}) +
                             row({{Col::A, "content"}, {Col::C, "1"}, {Col::N, "14.bb"}}) +
                             row({{Col::A, "content"}, {Col::C, "1"}, {Col::N, "14"}}));
    const ArticleData& a = *m.noReqArticles().at(0);
    // The second headline starts struck. A content line does when the second dot-separated part of
    // its column N is exactly "b": "14.b" and "14.b.2" match, while "b", "14.B", "14.bb" and "14"
    // do not.
    const bool scratched[] = {false, true, true, true, false, false, false, false};
    for (std::size_t i = 0; i < a.content.size(); ++i) EXPECT_EQ(a.content[i]->scratched, scratched[i]) << i;
    // 1 from the standing headline and 1 from each of the four standing content lines; the struck
    // 100, 10 and 10 are left out.
    EXPECT_EQ(a.rebelSum, 5);
    EXPECT_EQ(a.loyalistSum, 2);
    EXPECT_EQ(a.crimeSum, 3);
    EXPECT_EQ(a.celebritySum, 4);
    EXPECT_EQ(a.industrialSum, 5);
    EXPECT_EQ(a.socialSum, 6);
    EXPECT_EQ(a.politicalSum, 7);
    EXPECT_EQ(a.northSum, 0);  // district and sensation sums are the desk's
    EXPECT_DOUBLE_EQ(a.sensationSum, 0.0);
}

// Found by fuzzing the articles table: cells near the int limits summed past
// them. Filing and the desk's recount both stop at the ends of the range.
TEST_F(Articles, SumsOfExtremeCellsStopAtTheIntRange) {
    ArticleManager& m =
        load(row({{Col::A, "Title"}, {Col::B, "T"}}) +
             row({{Col::A, "content"}, {Col::C, "2147483647"}, {Col::D, "-2147483648"}, {Col::I, "6"}}) +
             row({{Col::A, "content"}, {Col::C, "6"}, {Col::D, "-6"}, {Col::I, "2147483647"}}));
    ArticleData& a = *m.noReqArticles().at(0);
    // 2147483647 + 6 would overflow, and so would -2147483648 - 6 for the loyalist sum; each stays
    // at its limit.
    EXPECT_EQ(a.rebelSum, INT_MAX);
    EXPECT_EQ(a.loyalistSum, INT_MIN);
    WeekFlow::recountArticle(a);
    EXPECT_EQ(a.rebelSum, INT_MAX);
    EXPECT_EQ(a.loyalistSum, INT_MIN);
    // The recount also writes the district sum, which filing leaves at 0: 6 + 2147483647 stops at
    // the limit.
    EXPECT_EQ(a.northSum, INT_MAX);
}

// Operands are looked up among the pushed ids. Spaces beside an operator are ignored, as in "a &&
// c", but a leading space belongs to the id, so " a" fails. A third && operand is not looked at:
// "a&&c&&zzz" holds although zzz was not pushed. An empty expression does not hold.
TEST_F(Articles, StoryIdExpressions) {
    Profile::PushID("a");
    Profile::PushID("c");
    Profile::PushID("b||c");
    const struct {
        const char* expression;
        bool holds;
    } cases[] =
        {
            {"a", true},       {"b", false},        {"a && c", true},  {"a&&b", false},
            {"b && a", false}, {"a || b", true},    {"b||c", true},    {"b || d", false},
            {" a", false},     {"a&&c&&zzz", true}, {"a&&b||c", true},  // "a" and the id "b||c"
            {"", false},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(ArticleManager::parseIDCheck(c.expression), c.holds);
    }
}

// Both comparisons include their bound, so ">40" and "<40" each hold at 40. A number without a
// sign, or a sign without a number after it, does not hold. A space before the number is accepted,
// and reading stops where the number ends: ">10>99" means 10 or more.
TEST_F(Articles, RebelPointExpressions) {
    const struct {
        const char* expression;
        int rebel;
        bool holds;
    } cases[] = {
        {">40", 40, true}, {">40", 39, false}, {"<40", 40, true},  {"<40", 41, false}, {"-1", -5, false},
        {">", 99, false},  {">x", 99, false},  {"<x5", 0, false},  {"40", 40, false},  {">10>99", 10, true},
        {"> 7", 7, true},  {"<-3", -3, true},  {"a>5<9", 7, true},  // '>' is looked at first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression + std::string(" at ") + std::to_string(c.rebel));
        // The expression is tested against the profile's current score, so the score must be set
        // before each check.
        Profile::SetRebelScore(c.rebel);
        EXPECT_EQ(ArticleManager::parseRebelPoints(c.expression), c.holds);
    }
}

TEST_F(Articles, HeldArticlesMoveOnceTheirRebelConditionHolds) {
    ArticleManager& m = load(story("free", 's') + story("low1", 's', {"", "<5", "", ""}) +
                             story("high", 's', {"", ">50", "", ""}) + story("low2", 's', {"", "<5", "", ""}));
    // One above the bound of "<5", so neither low article moves, and 6 is far short of ">50".
    Profile::SetRebelScore(6);
    m.checkFloodgateArticles();
    EXPECT_EQ(m.floodgateArticles().size(), 3u);
    // Exactly on the bound, which counts. Both low articles must move in the same pass although
    // "high" sits between them, and they join the end of the free pool in their old order.
    Profile::SetRebelScore(5);
    m.checkFloodgateArticles();
    EXPECT_EQ(titles(m.noReqArticles()), (std::vector<std::string>{"free", "low1", "low2"}));
    EXPECT_EQ(titles(m.floodgateArticles()), (std::vector<std::string>{"high"}));
    Profile::SetRebelScore(60);
    m.checkFloodgateArticles();
    // The low articles stay in the free pool although 60 no longer meets "<5": the move is not
    // undone.
    EXPECT_EQ(titles(m.noReqArticles()), (std::vector<std::string>{"free", "low1", "low2", "high"}));
    EXPECT_TRUE(m.floodgateArticles().empty());
}

TEST_F(Articles, RequiredArticlesPassOnlyWhenEveryConditionHolds) {
    ArticleManager& m = load(story("due3", 's', {"", ">10", "", "3"}) + story("never", 's', {"", "", "0", "-2"}));
    const struct {
        int week;
        int rebel;
        bool passes;
    } cases[] = {{3, 10, true}, {3, 9, false}, {2, 10, false}, {4, 50, false}};
    // "due3" needs week 3 and a score of at least 10. The last case shows that the week must match
    // exactly: in week 4 the article is no longer due, however high the score.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "week " << c.week << " rebel " << c.rebel);
        goToWeek(c.week);
        Profile::SetRebelScore(c.rebel);
        const ArticleRef found = m.getArticleDataByRequirements({});
        EXPECT_EQ(found != nullptr, c.passes);
        if (found) {
            EXPECT_EQ(found->title, "due3");
        }
    }
    // No score is set here, so the search by rebel condition below relies on the one left by the
    // last case.
    goToWeek(3);
    EXPECT_EQ(m.getArticleDataByWeek({})->title, "due3");
    EXPECT_EQ(m.getArticleDataByRebelPoints({})->title, "due3");  // looks at nothing but the rebel condition
    EXPECT_EQ(m.reqArticles().size(), 2u);                        // finders remove nothing
}

// The four flags ask for societal, crime, industrial and celebrity stories in that order, and
// leaving them all out accepts any type.
TEST_F(Articles, FindersByWeekIdAndRebelPoints) {
    ArticleManager& m = load(story("id crime", 'c', {"x || y", "", "", ""}) +
                             story("id social", 's', {"y", "", "", ""}) + story("week1", 'i', {"", "", "", "1"}));
    goToWeek(1);
    EXPECT_EQ(m.getArticleDataById({}), nullptr);
    Profile::PushID("y");
    // One known id satisfies "x || y", so both id articles qualify and the earlier one in the
    // table is returned.
    EXPECT_EQ(m.getArticleDataById({})->title, "id crime");
    EXPECT_EQ(m.getArticleDataById({true, false, false, false})->title, "id social");
    EXPECT_EQ(m.getArticleDataByWeek({})->title, "week1");
    // "week1" is due but is an industrial story, and a crime story was asked for.
    EXPECT_EQ(m.getArticleDataByWeek({false, true, false, false}), nullptr);
    // An article without a rebel condition is not a match for this search, so nothing is found.
    EXPECT_EQ(m.getArticleDataByRebelPoints({}), nullptr);
}

// A type applies when its sum equals the highest of the four. Here social and crime tie at 5, so
// both apply, while 2 and -1 fall short.
TEST_F(Articles, StoryTypesCountTiesForEveryTiedType) {
    ArticleData a;
    a.socialSum = 5;
    a.crimeSum = 5;
    a.industrialSum = 2;
    a.celebritySum = -1;
    EXPECT_TRUE(ArticleManager::isSocietal(a));
    EXPECT_TRUE(ArticleManager::isCrime(a));
    EXPECT_FALSE(ArticleManager::isIndustrial(a));
    EXPECT_FALSE(ArticleManager::isCelebrity(a));
    // With all sums at 0 the four types tie, so such an article fits any slot.
    const ArticleData none;
    EXPECT_TRUE(ArticleManager::isSocietal(none) && ArticleManager::isCrime(none) &&
                ArticleManager::isIndustrial(none) && ArticleManager::isCelebrity(none));
    // No flags means no restriction; otherwise one matching flag is enough.
    EXPECT_TRUE(ArticleManager::passesTypes(a, {}));
    EXPECT_TRUE(ArticleManager::passesTypes(a, {false, false, true, true}) == false);
    EXPECT_TRUE(ArticleManager::passesTypes(a, {false, true, false, false}));
}

TEST_F(Articles, FirstWeekTakesFourArticlesWhateverIsAsked) {
    load(story("a", 's') + story("b", 'c') + story("c", 'i') + story("d", 'e') + story("e", 's'));
    // In week 0 four are taken although seven are asked for, which leaves one of the five in the
    // pool.
    ArticleManager::randomizeActiveArticles(7);
    EXPECT_EQ(ArticleManager::getActiveArticleArray().size(), 4u);
    EXPECT_EQ(ArticleManager::instance()->noReqArticles().size(), 1u);
}

TEST_F(Articles, LaterWeeksFillOneSlotPerTypeThenAny) {
    countingDraws();
    load(story("any1", 'x') + story("cel", 'e') + story("ind", 'i') + story("cri", 'c') + story("soc", 's') +
         story("any2", 'x') + story("any3", 'x') + story("spare", 's'));
    goToWeek(2);
    // The first four places go to one type each, in the order checked below, and the other three
    // take whatever is drawn. Seven of the eight articles leave the pool.
    ArticleManager::randomizeActiveArticles(7);
    const ArticleList& week = ArticleManager::getActiveArticleArray();
    ASSERT_EQ(week.size(), 7u);
    EXPECT_TRUE(ArticleManager::isSocietal(*week[0]));
    EXPECT_TRUE(ArticleManager::isCrime(*week[1]));
    EXPECT_TRUE(ArticleManager::isIndustrial(*week[2]));
    EXPECT_TRUE(ArticleManager::isCelebrity(*week[3]));
    EXPECT_EQ(ArticleManager::instance()->noReqArticles().size(), 1u);
    EXPECT_EQ(ArticleManager::getActiveArticleDataByIndex(6), week[6]);
    // The valid indexes are 0 to 6; either side of them the lookup gives null instead of failing.
    EXPECT_EQ(ArticleManager::getActiveArticleDataByIndex(7), nullptr);
    EXPECT_EQ(ArticleManager::getActiveArticleDataByIndex(-1), nullptr);

    load(story("soc", 's') + story("cri", 'c') + story("ind", 'i'));
    goToWeek(1);
    // A count below four cuts the type slots short, so only the societal and crime ones are
    // filled.
    ArticleManager::randomizeActiveArticles(2);
    EXPECT_EQ(titles(ArticleManager::getActiveArticleArray()), (std::vector<std::string>{"soc", "cri"}));
}

TEST_F(Articles, DueRequiredArticlesComeFirstInTheirSlot) {
    countingDraws();
    load(story("soc", 's') + story("cri", 'c') + story("ind", 'i') + story("cel", 'e') +
         story("due crime", 'c', {"", "", "", "2"}) +
         // Societal and crime at once: takes the first slot it fits.
         row({{Col::A, "Title"}, {Col::B, "due tie"}, {Col::R, "2"}}) +
         row({{Col::A, "content"}, {Col::H, "5"}, {Col::E, "5"}}));
    goToWeek(2);
    ArticleManager::randomizeActiveArticles(4);
    // "due tie" beats the free "soc" to the societal slot, which leaves the crime slot to "due
    // crime". Nothing required fits the last two, so they are drawn from the free pool.
    EXPECT_EQ(titles(ArticleManager::getActiveArticleArray()),
              (std::vector<std::string>{"due tie", "due crime", "ind", "cel"}));
}

// Each week takes one societal and one crime story, so two weeks use up all four. Ending the week
// must not put the first pair back.
TEST_F(Articles, AnArticleIsNeverOfferedTwiceInARun) {
    countingDraws();
    load(story("s1", 's') + story("s2", 's') + story("c1", 'c') + story("c2", 'c'));
    goToWeek(1);
    ArticleManager::randomizeActiveArticles(2);
    const auto first = titles(ArticleManager::getActiveArticleArray());
    WeekManager::endWeek();
    ArticleManager::randomizeActiveArticles(2);
    const auto second = titles(ArticleManager::getActiveArticleArray());
    std::vector<std::string> all = first;
    all.insert(all.end(), second.begin(), second.end());
    // Which article of a pair comes first depends on the draws, so only the combined set is
    // compared.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"c1", "c2", "s1", "s2"}));

    ArticleManager::Reset();  // a new run has every article again
    EXPECT_EQ(ArticleManager::instance()->noReqArticles().size(), 4u);
    EXPECT_TRUE(ArticleManager::getActiveArticleArray().empty());
}

TEST_F(Articles, AnUnfillableSlotRaisesItsMessage) {
    countingDraws();
    // A required celebrity article that is not due does not fill the slot either.
    load(story("soc", 's') + story("cri", 'c') + story("ind", 'i') + story("late cel", 'e', {"", "", "", "5"}) +
         story("more", 's'));
    goToWeek(1);
    try {
        ArticleManager::randomizeActiveArticles(7);
        // Reached only if nothing was thrown; without it the test would pass silently.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ArticleManager:: Could not find Celebrity news");
    }
    EXPECT_TRUE(ArticleManager::getActiveArticleArray().empty());       // the active list was not replaced
    // Four articles were free. The first three slots took a societal, a crime and an industrial
    // one before the celebrity slot failed, so one societal story remains.
    EXPECT_EQ(ArticleManager::instance()->noReqArticles().size(), 1u);  // what was picked has left its pool

    load("");
    try {
        ArticleManager::randomizeActiveArticles(4);
        FAIL();
    } catch (const std::runtime_error& e) {
        // With an empty table the very first slot fails, so its message is the one raised.
        EXPECT_STREQ(e.what(), "ArticleManager:: Could not find Societal news");
    }
    // The fixed four of the first week cannot be filled from an empty pool either.
    goToWeek(0);
    EXPECT_THROW(ArticleManager::randomizeActiveArticles(4), std::runtime_error);
}

TEST_F(Articles, RandomDrawIsUniformAmongArticlesOfTheWantedType) {
    // Draws that land on an article of another type are drawn again.
    ArticleManager& m = load(story("s0", 's') + story("c1", 'c') + story("s2", 's') + story("c3", 'c'));
    std::vector<std::uint32_t> draws = {0, 2, 1, 4, 6, 7};
    // The sequence starts over after six values, so the third search below begins at draw 0 again
    // and gets "s0" at once.
    GameRandom::setSource([&draws, i = std::size_t(0)]() mutable { return draws[i++ % draws.size()]; });
    EXPECT_EQ(m.getArticleDataRandom({false, true, false, false})->title, "c1");  // 0 and 2 are redrawn
    EXPECT_EQ(m.getArticleDataRandom({false, true, false, false})->title, "c3");  // 4 and 6 are redrawn, 7 % 4 = 3
    EXPECT_EQ(m.getArticleDataRandom({true, false, false, false})->title, "s0");
    // No industrial article exists, so the search has to give up instead of drawing forever.
    EXPECT_EQ(m.getArticleDataRandom({false, false, true, false}), nullptr);
    EXPECT_EQ(m.noReqArticles().size(), 4u);
}

TEST_F(Articles, PriorityFillAppendsWeekIdRebelThenRandom) {
    countingDraws();
    // The 0 in the third cell makes both rebel articles required ones; with the rebel condition
    // alone they would be held in the floodgate list.
    ArticleManager& m = load(story("free", 's') + story("rebel1", 's', {"", ">0", "0", ""}) +
                             story("rebel2", 's', {"", ">0", "0", ""}) + story("id", 's', {"seen", "", "", ""}) +
                             story("week", 's', {"", "", "", "0"}));
    Profile::PushID("seen");
    // Five are asked for but four arrive, one from each stage: "rebel1" is taken in the rebel
    // stage and "rebel2", which meets the same condition, stays behind in the required list.
    m.getArticleDataByPriority(5);
    EXPECT_EQ(titles(m.activeArticles()), (std::vector<std::string>{"week", "id", "rebel1", "free"}));
    EXPECT_EQ(titles(m.reqArticles()), (std::vector<std::string>{"rebel2"}));
}
