// The journalists: defaults, absence, the opinion difference and the weekly update.

#include "ArticleTables.h"
#include "GameTestSupport.h"
#include "game/ArticleManager.h"
#include "game/JournalistManager.h"

using personality::Journalist;

namespace {

// Checks how a journalist's happiness, suspicion and resignation follow from the week's article,
// and how the managers supply articles and journalists. The helper sets only an article's three
// sums, which is all calculateStats needs; that call uses the article and then lets go of it. The
// later tests go through ArticleManager and JournalistManager, which keep their state between
// calls, so a table must be in place before the Reset that loads it.
ArticleRef articleWith(int rebel, int political, int loyalist) {
    auto a = std::make_shared<ArticleData>();
    a->rebelSum = rebel;
    a->politicalSum = political;
    a->loyalistSum = loyalist;
    return a;
}

}  // namespace

class Journalists : public GameTest {};

TEST_F(Journalists, NewJournalistDefaults) {
    const Journalist j;
    EXPECT_DOUBLE_EQ(j.get_happiness(), 50);
    EXPECT_DOUBLE_EQ(j.get_alignment(), 0);
    EXPECT_DOUBLE_EQ(j.get_suspicion(), 0);
    EXPECT_EQ(j.get_name(), "Bram Oakes");
    EXPECT_TRUE(j.get_perks().empty());
    EXPECT_EQ(j.get_article(), nullptr);
    EXPECT_EQ(j.get_articleIndex(), -1);
    EXPECT_EQ(j.get_weekAbsence(), 0);
    EXPECT_FALSE(j.get_resigned());
    EXPECT_EQ(j.toString(), "Name: Bram Oakes\nSuspicion: 0\nHappiness: 50\n");
}

TEST_F(Journalists, AbsenceCountsAsResignedUntilItRunsOut) {
    Journalist j;
    j.set_weekAbsence(2);
    // True while weeks of absence remain or the resigned flag is set, so two weeks take two checks
    // to clear.
    EXPECT_TRUE(j.get_resigned());
    j.checkWeekAbsence();
    EXPECT_TRUE(j.get_resigned());
    j.checkWeekAbsence();
    EXPECT_FALSE(j.get_resigned());
    // A further check leaves the count at 0 instead of taking it below.
    j.checkWeekAbsence();
    EXPECT_EQ(j.get_weekAbsence(), 0);
    j.set_resigned(true);
    EXPECT_TRUE(j.get_resigned());
}

TEST_F(Journalists, WeeklyUpdateMovesHappinessAndSuspicion) {
    // Happiness changes by (20 - |alignment - rebel| x political / 10) x 0.5, and suspicion by the
    // loyalist sum. The opposed article gives (20 - 40 x 10 / 10) x 0.5 = -10, so 50 becomes 40.
    // Happiness at 0 or suspicion at 100 is enough to resign. A negative loyalist sum can take
    // suspicion below 0.
    const struct {
        const char* name;
        double alignment, happiness, suspicion;
        int rebel, political, loyalist;
        double newHappiness, newSuspicion;
        bool resigns;
    } cases[] = {
        {"agreeing article", 40, 50, 0, 40, 10, 0, 60, 0, false},
        {"opposed article", 0, 50, 0, 40, 10, 30, 40, 30, false},
        {"real division", 0, 50, 0, 3, 5, 0, 59.25, 0, false},  // (20 - 3 x 5 / 10) x 0.5
        {"suspicion reaches 100", 0, 50, 90, 0, 0, 10, 60, 100, true},
        {"happiness falls to 0", 0, 5, 0, 30, 10, 0, 0, 0, true},       // (20 - 30) x 0.5 = -5
        {"negative alignment", -10, 50, 0, 10, 10, -5, 50, -5, false},  // |−10 − 10| x 10 / 10 = 20
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journalist j;
        j.set_alignment(c.alignment);
        j.set_happiness(c.happiness);
        j.set_suspicion(c.suspicion);
        j.set_article(articleWith(c.rebel, c.political, c.loyalist));
        j.set_articleIndex(2);
        j.calculateStats();
        EXPECT_DOUBLE_EQ(j.get_happiness(), c.newHappiness);
        EXPECT_DOUBLE_EQ(j.get_suspicion(), c.newSuspicion);
        EXPECT_EQ(j.get_resigned(), c.resigns);
        EXPECT_EQ(j.get_article(), nullptr);
        EXPECT_EQ(j.get_articleIndex(), -1);
    }
}

TEST_F(Journalists, WeeklyUpdateWithoutAnArticleChangesNothing) {
    Journalist j;
    // The index stays at 3 because without an article the update does not get as far as clearing
    // it.
    j.set_articleIndex(3);
    j.calculateStats();
    EXPECT_DOUBLE_EQ(j.get_happiness(), 50);
    EXPECT_EQ(j.get_articleIndex(), 3);
}

TEST_F(Journalists, HandsOverAndWeighsTheWeeksActiveArticles) {
    using articletables::Col;
    std::string table;
    // All four articles carry the same figures, so the expected difference holds whichever of them
    // the random choice puts at index 2.
    for (const char* title : {"a", "b", "c", "d"})
        table += articletables::row({{Col::A, "Title"}, {Col::B, title}}) +
                 articletables::row({{Col::A, "content"}, {Col::C, "30"}, {Col::S, "5"}, {Col::D, "7"}});
    tables[ArticleManager::TABLE] = articletables::withHeader(table);
    ArticleManager::Reset();
    ArticleManager::randomizeActiveArticles(4);

    Journalist j;
    j.set_alignment(10);
    EXPECT_DOUBLE_EQ(j.calculateOpinionDifference(2), 10.0);  // |10 - 30| x 5 / 10
    EXPECT_DOUBLE_EQ(j.calculateOpinionDifference(9), 0.0);   // no article there
    EXPECT_TRUE(j.giveArticle(2));
    EXPECT_EQ(j.get_article(), ArticleManager::getActiveArticleDataByIndex(2));
    EXPECT_EQ(j.get_articleIndex(), 2);
    try {
        j.giveArticle(7);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Tried to give Journalist(Bram Oakes) null article(7)");
    }
    // The refused call has already stored its index but left the article alone, so the journalist
    // now holds index 7 with the article of index 2.
    EXPECT_EQ(j.get_articleIndex(), 7);
    EXPECT_EQ(j.get_article(), ArticleManager::getActiveArticleDataByIndex(2));
}

TEST_F(Journalists, ManagerHoldsTheTablesJournalistsInRowOrder) {
    tables[JournalistManager::TABLE] = "Name;A;S;P\nEdda;1;0;x\nOlric;2;0;y\nRuud;3;0;z\nMaren;4;0;w\n";
    JournalistManager::Reset(4);
    ASSERT_EQ(JournalistManager::Instance()->get_journalists().size(), 4u);
    EXPECT_EQ(JournalistManager::Get(3)->get_name(), "Maren");
    // An index outside the rows, on either side, gives nullptr and no exception.
    EXPECT_EQ(JournalistManager::Get(4), nullptr);
    EXPECT_EQ(JournalistManager::Get(-1), nullptr);

    auto edda = JournalistManager::Get(0);
    edda->set_article(articleWith(1, 1, 1));
    edda->set_articleIndex(1);
    edda->set_resigned(true);
    JournalistManager::ResetJournalistArticles();
    EXPECT_EQ(edda->get_articleIndex(), -1);
    EXPECT_NE(edda->get_article(), nullptr);  // only the index is cleared

    JournalistManager::Reset(4);  // reloaded: fresh from the table
    // Reset builds new journalists, so the resignation set above does not carry over, and a
    // pointer obtained earlier no longer refers to the manager's current one.
    EXPECT_NE(JournalistManager::Get(0), edda);
    EXPECT_FALSE(JournalistManager::Get(0)->get_resigned());
    EXPECT_DOUBLE_EQ(JournalistManager::Get(0)->get_alignment(), 1.0);
}
