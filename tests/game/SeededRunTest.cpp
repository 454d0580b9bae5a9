// A run of three weeks over the fixture tables, driven the way the screens drive
// the model: the week's articles, the letters, the hand-over to the journalists,
// the printed story ids, the coffee-break dialogue and the end of the week.

#include <algorithm>
#include <cmath>
#include <set>

#include "GameTestSupport.h"
#include "base/Numbers.h"
#include "game/ArticleManager.h"
#include "game/DialogManager.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/NewGame.h"
#include "game/Profile.h"
#include "zoro_support/utils/Random.h"

namespace {

std::vector<std::string> playThreeWeeks(double seed) {
    auto random = std::make_shared<zoro::utils::Random>(seed);
    GameRandom::setSource(
        [random] { return static_cast<std::uint32_t>(base::to_int64(std::floor(random->get() * 4294967295.0))); });
    std::vector<std::string> log;
    Profile::Reset(true);  // each run on a profile of its own
    NewGame::BeginRun();
    NewGame::SetUp();
    for (int week = 0; week < 3; ++week) {
        log.push_back("week " + std::to_string(WeekManager::getWeek()));
        if (week > 0) JournalistManager::ResetJournalistArticles();
        ArticleManager::randomizeActiveArticles(week == 0 ? 4 : 7);
        for (const auto& a : ArticleManager::getActiveArticleArray()) log.push_back("article " + a->id);
        for (const auto& l : LetterManager::GetLettersByRequirements()) {
            log.push_back("letter " + l->id);
            if (auto j = JournalistManager::Get(LetterManager::getEmployeeFromSender(l->sender)))
                j->set_weekAbsence(std::max(0, l->week_absence));
        }
        // Each journalist present takes the article of their own index.
        for (int i = 0; i < 4; ++i) {
            const auto j = JournalistManager::Get(i);
            if (!j->get_resigned()) j->giveArticle(i);
        }
        // Printing: the ids of what went out, and the week's rebel points.
        for (int i = 0; i < 4; ++i) {
            const auto a = JournalistManager::Get(i)->get_article();
            if (!a || JournalistManager::Get(i)->get_resigned()) continue;
            Profile::PushID(a->id);
            for (const auto& line : a->content) Profile::PushID(line->scratched ? "!" + line->id : line->id);
            Profile::SetRebelScore(std::max(0, Profile::GetRebelScore() + a->rebelSum));
        }
        if (WeekManager::getWeek() == 0) DialogManager::Reset();
        if (const DialogRef d = DialogManager::GetPlayableDialog()) {
            log.push_back("dialog " + d->id);
            Profile::PushID(d->id);
            for (const auto& line : d->lines) {
                Profile::PushID(line->id);
                log.push_back("  " + DialogManager::GetActorFromString(line->actors) + ": " + line->text);
            }
        }
        WeekManager::endWeek();
        for (int i = 0; i < 4; ++i) {
            const auto j = JournalistManager::Get(i);
            if (!j->get_resigned()) j->calculateStats();
            j->checkWeekAbsence();
        }
    }
    log.push_back("rebel " + std::to_string(Profile::GetRebelScore()));
    return log;
}

}  // namespace

class SeededRun : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useFixture(ArticleManager::TABLE, "articles.csv");
        useFixture(LetterManager::TABLE, "letters.csv");
        useFixture(DialogManager::TABLE, "dialogs.csv");
        useFixture(JournalistManager::TABLE, "journalists.csv");
    }
};

TEST_F(SeededRun, TheSameSeedMakesTheSameChoices) {
    const auto first = playThreeWeeks(20260);
    const auto second = playThreeWeeks(20260);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, playThreeWeeks(31337));
}

TEST_F(SeededRun, ChoicesFollowTheRules) {
    const auto log = playThreeWeeks(20260);
    const auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    const auto week1 = at("week 1"), week2 = at("week 2");
    ASSERT_LT(week2, static_cast<std::ptrdiff_t>(log.size()));

    std::vector<std::string> articles;
    for (const auto& e : log)
        if (e.rfind("article ", 0) == 0) articles.push_back(e);
    EXPECT_EQ(articles.size(), 4u + 7u + 7u);
    EXPECT_EQ(std::set<std::string>(articles.begin(), articles.end()).size(), articles.size());  // none twice

    // The article due in week 1 is the crime slot of week 1.
    EXPECT_EQ(at("article r-due1"), week1 + 2);
    // Week-checked letters come in their week, the others in the first.
    EXPECT_GT(at("letter week1-note"), week1);
    EXPECT_LT(at("letter week1-note"), week2);
    EXPECT_LT(at("letter welcome"), week1);
    EXPECT_EQ(at("letter loyalists"), static_cast<std::ptrdiff_t>(log.size()));  // loyalist score stays 0
    // The full staff dialogue needs all four journalists: the first coffee break.
    EXPECT_LT(at("dialog d-staff"), week1);
    // The week-2 dialogue has a line for another week, so it is used up unplayed.
    EXPECT_EQ(at("dialog d-week2"), static_cast<std::ptrdiff_t>(log.size()));
}

TEST_F(SeededRun, FixtureTablesReadAsTheyAreMeant) {
    ArticleManager::Reset();
    const ArticleManager& m = *ArticleManager::instance();
    EXPECT_EQ(m.noReqArticles().size(), 22u);
    EXPECT_EQ(m.reqArticles().size(), 2u);
    EXPECT_EQ(m.floodgateArticles().size(), 1u);
    const ArticleData& first = *m.noReqArticles()[0];
    EXPECT_EQ(first.title, "Tram fares rise again");  // CR-LF line ends read like LF
    ASSERT_EQ(first.content.size(), 4u);
    EXPECT_DOUBLE_EQ(first.content[0]->sensation, 0.5);
    EXPECT_EQ(first.content[2]->text, "Our reporter writes about \"tram fares rise again\".");
    EXPECT_TRUE(first.content[1]->scratched);
    EXPECT_TRUE(first.content[3]->scratched);
    EXPECT_EQ(first.socialSum, 5);

    JournalistManager::Reset(4);
    EXPECT_DOUBLE_EQ(JournalistManager::Get(0)->get_alignment(), 0.25);
    EXPECT_EQ(JournalistManager::Get(2)->get_perks(), (std::vector<std::string>{"fast typist", "stubborn"}));
    EXPECT_EQ(LetterManager::getEmployeeFromSender("H:E"), 0);
    LetterManager::Reset();
    EXPECT_EQ(LetterManager::GetLetterByIndex(0)->text, "Dear editor,\nwelcome to the Clarion.");
}
