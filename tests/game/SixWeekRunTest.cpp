// Whole runs over the shipped content and the real model, with an editor who
// decides at random: strikes lines, hands articles to journalists, forces
// refused articles or gives in, lays the paper out in any order and splits the
// print run any way. Every run must fill each week, get through every coffee
// break and reach one of the four endings without an error; over all runs
// each of the four endings must be reached.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "ContentTables.h"
#include "autoplay/Strategy.h"
#include "base/Numbers.h"
#include "game/ArticleManager.h"
#include "game/DialogManager.h"
#include "game/GameRandom.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/NewGame.h"
#include "game/Profile.h"
#include "game/SalesModel.h"
#include "game/WeekFlow.h"
#include "game/WeekManager.h"
#include "game/importers/ArticleCSVImporter.h"
#include "zoro_support/utils/Random.h"

namespace {

struct RunResult {
    std::string ending;
    int weeksPlayed = 0;
    int dialogues = 0;
    int coffeeBreaks = 0;
    int rebel = 0;
    int loyalist = 0;
    // "rebel/loyalist" at every desk visit after the first.
    std::string scores;
    std::vector<std::string> problems;
};

bool present(int i) {
    const auto j = JournalistManager::Get(i);
    return j && !j->get_resigned();
}

// The editor's three decisions of a week.
class Policy {
public:
    virtual ~Policy() = default;
    // The desk: strike lines, then hand articles out. Returns the indexes of
    // the articles the journalists hold.
    virtual std::vector<int> workTheDesk() = 0;
    // The layout: one page entry per article held (an empty entry is an empty page).
    virtual std::vector<std::optional<int>> layOut(const std::vector<int>& held) = 0;
    virtual std::array<double, 4> shares() = 0;
};

// Each run's editor has a leaning: -1 sides with the government, 1 with the
// rebels, 0 with neither; a leaning editor mostly strikes the lines that pull
// the other way.
class Editor : public Policy {
public:
    explicit Editor(unsigned seed) : m_rng(seed), m_leaning(static_cast<int>(seed % 3) - 1) {}
    int leaning() const { return m_leaning; }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng) < p; }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    double share() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }
    template <class T>
    void shuffle(std::vector<T>& v) {
        std::shuffle(v.begin(), v.end(), m_rng);
    }
    std::vector<int> workTheDesk() override;
    std::vector<std::optional<int>> layOut(const std::vector<int>& held) override {
        std::vector<std::optional<int>> pages(held.begin(), held.end());
        shuffle(pages);
        for (std::size_t p = 1; p < pages.size(); ++p)
            if (chance(0.1)) pages[p].reset();
        return pages;
    }
    std::array<double, 4> shares() override {
        std::array<double, 4> shares{};
        double total = 0.0;
        for (double& s : shares) total += (s = share());
        const double spread = chance(0.2) ? share() : 1.0;  // sometimes not all of it
        for (double& s : shares) s = s / total * std::max(0.05, spread);
        return shares;
    }

private:
    std::mt19937 m_rng;
    int m_leaning;
};

// The scripted player's editor: the same decisions as the player makes on
// screen, with every refused article forced.
class StrategyEditor : public Policy {
public:
    explicit StrategyEditor(game::autoplay::Strategy strategy) : m_strategy(std::move(strategy)) {}
    std::vector<int> workTheDesk() override {
        const ArticleList& articles = ArticleManager::getActiveArticleArray();
        const auto rules =
            m_strategy.rules(Profile::GetRebelScore(), Profile::GetLoyalistScore(), WeekManager::getWeeksLeft());
        std::vector<int> journalists;
        for (int j = 0; j < 4; ++j)
            if (present(j) && JournalistManager::Get(j)->get_weekAbsence() == 0) journalists.push_back(j);
        const std::vector<int> picked =
            game::autoplay::Strategy::pickArticles(articles, rules, static_cast<int>(journalists.size()));
        for (std::size_t k = 0; k < picked.size(); ++k) {
            ArticleData& a = *articles[static_cast<std::size_t>(picked[k])];
            for (const std::size_t line : game::autoplay::Strategy::linesToToggle(a, rules))
                a.content[line]->scratched = !a.content[line]->scratched;
            WeekFlow::recountArticle(a);
            if (WeekFlow::offerArticle(journalists[k], picked[k]) == WeekFlow::Offer::Refused)
                WeekFlow::forceArticle(journalists[k], picked[k]);
        }
        return picked;
    }
    std::vector<std::optional<int>> layOut(const std::vector<int>& held) override { return {held.begin(), held.end()}; }
    std::array<double, 4> shares() override { return game::autoplay::Strategy::shares(); }

private:
    game::autoplay::Strategy m_strategy;
};

std::vector<int> Editor::workTheDesk() {
    Editor& editor = *this;
    const ArticleList& articles = ArticleManager::getActiveArticleArray();
    for (const ArticleRef& a : articles) {
        for (const auto& line : a->content) {
            if (line->type != "content") continue;
            const bool against = editor.leaning() * line->rebel < 0;
            if (editor.chance(editor.leaning() == 0 ? 0.25 : against ? 0.9 : 0.05)) line->scratched = !line->scratched;
        }
        WeekFlow::recountArticle(*a);
    }
    std::vector<int> free(articles.size());
    for (std::size_t i = 0; i < free.size(); ++i) free[i] = static_cast<int>(i);
    editor.shuffle(free);
    std::vector<int> order{0, 1, 2, 3};
    editor.shuffle(order);
    for (int j : order) {
        if (!present(j) || free.empty() || editor.chance(0.1)) continue;
        // A few drops until one sticks or the editor stops.
        for (int attempt = 0; attempt < 3 && !free.empty(); ++attempt) {
            const int a = free.back();
            const WeekFlow::Offer offer = WeekFlow::offerArticle(j, a);
            if (offer == WeekFlow::Offer::Refused && editor.chance(0.5)) {
                WeekFlow::forceArticle(j, a);
            } else if (offer != WeekFlow::Offer::Taken) {
                editor.shuffle(free);
                continue;
            }
            free.pop_back();
            break;
        }
    }
    // The paper cannot go out with nobody holding an article: the editor then
    // forces one on the first journalist present.
    std::vector<int> held;
    for (int j = 0; j < 4; ++j)
        if (present(j) && JournalistManager::Get(j)->get_articleIndex() != -1)
            held.push_back(JournalistManager::Get(j)->get_articleIndex());
    if (held.empty()) {
        for (int j = 0; j < 4 && held.empty() && !free.empty(); ++j)
            if (present(j)) {
                WeekFlow::forceArticle(j, free.back());
                held.push_back(free.back());
            }
    }
    return held;
}

RunResult playRun(unsigned seed, Policy& editor) {
    RunResult result;
    auto random = std::make_shared<zoro::utils::Random>(seed + 1.0);
    GameRandom::setSource(
        [random] { return static_cast<std::uint32_t>(base::to_int64(std::floor(random->get() * 4294967295.0))); });
    contenttables::loadVariables();
    Profile::Reset(true);  // each run on a profile of its own
    NewGame::BeginRun();
    NewGame::SetUp();
    const auto problem = [&](const std::string& what) {
        result.problems.push_back("week " + std::to_string(WeekManager::getWeek()) + ": " + what);
    };

    for (int visit = 0; visit <= NewGame::NUM_WEEKS + 1; ++visit) {
        // The desk.
        if (visit > 0) {
            WeekFlow::applyWeeklyScore();
            result.scores +=
                " " + std::to_string(Profile::GetRebelScore()) + "/" + std::to_string(Profile::GetLoyalistScore());
        }
        WeekFlow::openDesk();
        if (visit > 0) JournalistManager::ResetJournalistArticles();
        const std::size_t wanted = WeekManager::getWeek() == 0 ? 4 : 7;
        if (ArticleManager::getActiveArticleArray().size() != wanted) {
            problem(std::to_string(ArticleManager::getActiveArticleArray().size()) + " articles");
        }
        if (visit > 0 && WeekFlow::isGameOver()) {
            result.ending = WeekFlow::chooseEnding();
            result.rebel = Profile::GetRebelScore();
            result.loyalist = Profile::GetLoyalistScore();
            return result;
        }
        WeekFlow::deliverLetters();
        const std::vector<int> held = editor.workTheDesk();
        if (held.empty()) {
            problem("nobody can take an article");
            return result;
        }

        // Layout and distribution: one page per article held, some left empty.
        const std::vector<std::optional<int>> pages = editor.layOut(held);
        const WeekRef week = game::SalesModel::runWeek(pages, editor.shares());
        const double sold = week->soldNorth + week->soldWest + week->soldEast + week->soldSouth;
        if (!(sold >= 0.0) || week->soldSouth > week->distributedSouth) problem("sales out of bounds");
        WeekFlow::recordPrintedIds();
        ++result.weeksPlayed;

        // The coffee break.
        ++result.coffeeBreaks;
        if (WeekFlow::playCoffeeBreak()) ++result.dialogues;
    }
    problem("no ending after " + std::to_string(result.weeksPlayed) + " weeks");
    return result;
}

class SixWeekRun : public ::testing::Test {
protected:
    void SetUp() override { contenttables::serveAssets(); }
    void TearDown() override {
        GameRandom::setSource({});
        GlobalVars::RestoreDefaults();
        WeekManager::MAX_NUM_WEEKS = 10;
        Profile::Reset(true);
        importers::TableText::setFinder({});
    }
};

TEST_F(SixWeekRun, EveryRunReachesAnEnding) {
    constexpr unsigned RUNS = 200;
    std::map<std::string, int> endings{{WeekFlow::GOOD_WEEKS_OUT, 0},
                                       {WeekFlow::GOOD_EARLY, 0},
                                       {WeekFlow::BAD_WEEKS_OUT, 0},
                                       {WeekFlow::BAD_EARLY, 0}};
    int dialogues = 0, breaks = 0;
    int rebelLow = 1 << 30, rebelHigh = -1, loyalistLow = 1 << 30, loyalistHigh = -1;
    for (unsigned seed = 1; seed <= RUNS; ++seed) {
        RunResult r;
        try {
            Editor editor(seed);
            r = playRun(seed, editor);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "seed " << seed << ": " << e.what();
            continue;
        }
        for (const auto& p : r.problems) ADD_FAILURE() << "seed " << seed << ": " << p;
        EXPECT_TRUE(endings.count(r.ending)) << "seed " << seed << " ended with \"" << r.ending << "\"";
        ++endings[r.ending];
        // The weeks run out after six, unless the loyalists win first.
        if (r.ending == WeekFlow::GOOD_WEEKS_OUT || r.ending == WeekFlow::BAD_WEEKS_OUT)
            EXPECT_EQ(r.weeksPlayed, NewGame::NUM_WEEKS) << "seed " << seed;
        else
            EXPECT_LT(r.weeksPlayed, NewGame::NUM_WEEKS) << "seed " << seed;
        rebelLow = std::min(rebelLow, r.rebel);
        rebelHigh = std::max(rebelHigh, r.rebel);
        loyalistLow = std::min(loyalistLow, r.loyalist);
        loyalistHigh = std::max(loyalistHigh, r.loyalist);
        dialogues += r.dialogues;
        breaks += r.coffeeBreaks;
    }
    std::ostringstream line;
    line << "endings:";
    for (const auto& [name, count] : endings) line << " " << name << "=" << count;
    line << " (final rebel " << rebelLow << ".." << rebelHigh << ", loyalist " << loyalistLow << ".." << loyalistHigh
         << "; dialogues in " << dialogues << " of " << breaks << " coffee breaks)";
    std::cout << line.str() << "\n";
    // The content must leave every ending within an editor's reach.
    for (const auto& [name, count] : endings) EXPECT_GT(count, 0) << name << " was never reached";
}

}  // namespace

namespace {

// The scripted player's four editors each reach their own ending over the
// shipped content, whatever the content chooser draws. One case an ending, so
// that the test program's shards share the four.
class StrategyRun : public SixWeekRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(StrategyRun, ReachesItsEnding) {
    const std::string& ending = GetParam();
    int reached = 0;
    constexpr unsigned RUNS = 30;
    for (unsigned seed = 1; seed <= RUNS; ++seed) {
        StrategyEditor editor(*game::autoplay::Strategy::named(ending));
        const RunResult r = playRun(seed, editor);
        for (const auto& p : r.problems) ADD_FAILURE() << ending << " seed " << seed << ": " << p;
        if (r.ending == ending) ++reached;
        // Each run's weekly REB/SUS, as the gauge shows them: the margin an
        // editor has is read from them.
        std::cout << ending << " seed " << seed << " ended " << r.ending << ":" << r.scores << "\n";
    }
    EXPECT_EQ(reached, static_cast<int>(RUNS)) << ending;
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, StrategyRun,
                         ::testing::Values(WeekFlow::GOOD_WEEKS_OUT, WeekFlow::BAD_WEEKS_OUT, WeekFlow::GOOD_EARLY,
                                           WeekFlow::BAD_EARLY),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

namespace {

using game::autoplay::LineKind;

// The handbook teaches a player to read every line as one of four kinds, by
// its words (the scripted player reads them so), and says what each weighs:
// the Order's word calms the Bureau at least as much as it cools the city;
// hardship warms the city and never calms the Bureau; blame warms the city
// too but draws more suspicion than it warms; plain news weighs nothing
// either way. Every content line must weigh as its words read. A headline is
// not struck, only swapped: it weighs as one of the four kinds.
bool weighsAs(LineKind kind, int r, int l) {
    switch (kind) {
        case LineKind::OrdersWord: return r <= 0 && l < 0 && l <= r;
        case LineKind::Hardship: return r > 0 && l >= 0 && l <= r;
        case LineKind::Blame: return r > 0 && l > r;
        case LineKind::Plain: return r == 0 && l == 0;
    }
    return false;
}

TEST_F(SixWeekRun, EveryLineWeighsAsItsWordsRead) {
    std::map<LineKind, int> kinds;
    for (const ArticleRef& a : importers::ArticleCSVImporter::LoadFromCSV(ArticleManager::TABLE)) {
        for (const auto& line : a->content) {
            const int r = line->rebel, l = line->loyalist;
            const std::string where = a->id + " \"" + line->text + "\": " + std::to_string(r) + "/" + std::to_string(l);
            if (line->type != "content") {
                const bool some = weighsAs(LineKind::OrdersWord, r, l) || weighsAs(LineKind::Hardship, r, l) ||
                                  weighsAs(LineKind::Blame, r, l) || weighsAs(LineKind::Plain, r, l);
                EXPECT_TRUE(some) << where << " weighs as no kind";
                continue;
            }
            const LineKind kind = game::autoplay::readLine(line->text);
            ++kinds[kind];
            EXPECT_TRUE(weighsAs(kind, r, l)) << where << " reads as " << game::autoplay::kindName(kind);
        }
    }
    // The table holds lines of all four kinds.
    EXPECT_EQ(kinds.size(), 4u);
}

}  // namespace
