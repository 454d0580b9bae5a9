#pragma once
// What the scripted player decides, apart from how it clicks: for each of the
// four endings an editor who leans one way, who strikes the lines that pull
// the other way, hands out the articles that pull hardest his way, and splits
// the print run. The explorer, a fifth, first opens and tries everything the
// desk offers each week, then plays the week as the first good ending's
// editor; any ending ends its run. It reads the week's articles and the run's scores only; the
// player turns its answers into input.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/ArticleData.h"
#include "game/ProfileData.h"

namespace game::autoplay {

struct Leaning {
    // +1 wants the points of that kind, -1 wants them gone, 0 does not care.
    int rebel = 0;
    int loyalist = 0;
};

class Strategy {
public:
    static constexpr const char* EXPLORER = "explorer";

    // Null for a name that is none of the four endings nor the explorer.
    static std::optional<Strategy> named(const std::string& ending);

    // The ending the run must reach; the explorer's name for the explorer.
    const std::string& ending() const { return m_ending; }
    bool explores() const { return m_ending == EXPLORER; }

    // The editor's leaning this week, from the run's scores and the weeks left.
    Leaning leaning(int rebelScore, int loyalistScore, int weeksLeft) const;

    // How many of an article's content lines, from the first, the open card
    // shows above the window's bottom edge: the editor can strike no other.
    static constexpr int REACHABLE_LINES = 1;

    // The content lines (indexes into `article.content`) whose state should
    // change: of the reachable ones, struck lines that pull the editor's way
    // are restored, standing lines that pull against it are struck. At least
    // one content line is always left standing, so that a journalist can take
    // the article.
    static std::vector<std::size_t> linesToToggle(const ArticleData& article, Leaning leaning);

    // The article's worth to the editor once its lines are as `linesToToggle`
    // leaves them: the pull of every line left standing.
    static int worth(const ArticleData& article, Leaning leaning);

    // The articles to hand out, at most `count`, the most worth first.
    static std::vector<int> pickArticles(const ArticleList& articles, Leaning leaning, int count);

    // Each district's share of the print run (they add up to 1).
    static std::array<double, DISTRICT_COUNT> shares();

private:
    explicit Strategy(std::string ending) : m_ending(std::move(ending)) {}
    std::string m_ending;
};

}  // namespace game::autoplay
