#include "autoplay/Strategy.h"

#include <algorithm>
#include <numeric>

#include "game/WeekFlow.h"

namespace game::autoplay {

namespace {

int pull(const ArticleLine& line, Leaning leaning) {
    return line.rebel * leaning.rebel + line.loyalist * leaning.loyalist;
}

}  // namespace

std::optional<Strategy> Strategy::named(const std::string& ending) {
    for (const std::string& known :
         {WeekFlow::GOOD_WEEKS_OUT, WeekFlow::BAD_WEEKS_OUT, WeekFlow::GOOD_EARLY, WeekFlow::BAD_EARLY})
        if (ending == known) return Strategy(ending);
    if (ending == EXPLORER) return Strategy(ending);
    return std::nullopt;
}

Leaning Strategy::leaning(int /*rebelScore*/, int /*loyalistScore*/, int /*weeksLeft*/) const {
    if (m_ending == WeekFlow::GOOD_WEEKS_OUT) return {1, -1};
    if (m_ending == WeekFlow::BAD_WEEKS_OUT) return {-1, -1};
    if (m_ending == WeekFlow::BAD_EARLY) return {-1, 1};
    // The explorer hands out what the first good ending's editor would.
    if (m_ending == EXPLORER) return {1, -1};
    return {1, 1};
}

std::vector<std::size_t> Strategy::linesToToggle(const ArticleData& article, Leaning leaning) {
    std::vector<std::size_t> content;
    for (std::size_t i = 0; i < article.content.size(); ++i)
        if (article.content[i] && article.content[i]->type == "content") content.push_back(i);
    std::vector<bool> struck;
    for (const std::size_t i : content) struck.push_back(article.content[i]->scratched);
    const std::size_t reachable = std::min<std::size_t>(content.size(), REACHABLE_LINES);
    for (std::size_t k = 0; k < reachable; ++k) struck[k] = pull(*article.content[content[k]], leaning) < 0;
    // Never every line: the one that pulls least against the editor stands.
    if (!content.empty() && std::all_of(struck.begin(), struck.end(), [](bool s) { return s; })) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < reachable; ++k)
            if (pull(*article.content[content[k]], leaning) > pull(*article.content[content[best]], leaning)) best = k;
        struck[best] = false;
    }
    std::vector<std::size_t> toggle;
    for (std::size_t k = 0; k < content.size(); ++k)
        if (article.content[content[k]]->scratched != struck[k]) toggle.push_back(content[k]);
    return toggle;
}

int Strategy::worth(const ArticleData& article, Leaning leaning) {
    const std::vector<std::size_t> toggle = linesToToggle(article, leaning);
    int sum = 0;
    for (std::size_t i = 0; i < article.content.size(); ++i) {
        const auto& line = article.content[i];
        if (!line) continue;
        const bool flipped = std::find(toggle.begin(), toggle.end(), i) != toggle.end();
        if (line->scratched != flipped) continue;  // struck once the toggles are made
        sum += pull(*line, leaning);
    }
    return sum;
}

std::vector<int> Strategy::pickArticles(const ArticleList& articles, Leaning leaning, int count) {
    std::vector<int> order(articles.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> worths(articles.size(), 0);
    for (std::size_t i = 0; i < articles.size(); ++i)
        if (articles[i]) worths[i] = worth(*articles[i], leaning);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return worths[a] > worths[b]; });
    order.erase(std::remove_if(order.begin(), order.end(), [&](int i) { return !articles[i]; }), order.end());
    if (count >= 0 && static_cast<int>(order.size()) > count) order.resize(static_cast<std::size_t>(count));
    return order;
}

std::array<double, DISTRICT_COUNT> Strategy::shares() { return {0.1, 0.2, 0.3, 0.4}; }

}  // namespace game::autoplay
