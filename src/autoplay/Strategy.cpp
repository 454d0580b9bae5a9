#include "autoplay/Strategy.h"

#include <algorithm>

#include "game/WeekFlow.h"

namespace game::autoplay {

namespace {

bool isContent(const ArticleLine* line) { return line && line->type == "content"; }

// The lines of a kind a story holds, as read from their words.
int count(const ArticleData& article, LineKind kind) {
    int n = 0;
    for (const auto& line : article.content)
        if (isContent(line.get()) && readLine(line->text) == kind) ++n;
    return n;
}

bool struckBy(const Rules& rules, LineKind kind) { return rules.strike[static_cast<std::size_t>(kind)]; }

// A story that speaks mostly in the Order's word.
int orderLead(const ArticleData& a) {
    return count(a, LineKind::OrdersWord) - count(a, LineKind::Hardship) - count(a, LineKind::Blame);
}

// How many lines of the sought kind a story prints under the rules.
int worth(const ArticleData& a, const Rules& rules) { return struckBy(rules, rules.seek) ? 0 : count(a, rules.seek); }

// The weeks left, as the week's title card counts them, from which the bold
// rebel lets the blame through.
constexpr int BOLD_WEEKS = 3;

Rules careful() {
    Rules r{"careful rebel", {}, LineKind::Hardship, true};
    r.strike[static_cast<std::size_t>(LineKind::Blame)] = true;
    return r;
}

}  // namespace

std::optional<Strategy> Strategy::named(const std::string& ending) {
    for (const std::string& known :
         {WeekFlow::GOOD_WEEKS_OUT, WeekFlow::BAD_WEEKS_OUT, WeekFlow::GOOD_EARLY, WeekFlow::BAD_EARLY})
        if (ending == known) return Strategy(ending);
    if (ending == EXPLORER) return Strategy(ending);
    return std::nullopt;
}

Rules Strategy::rules(int /*rebelScore*/, int /*suspicion*/, int weeksLeft) const {
    constexpr auto O = static_cast<std::size_t>(LineKind::OrdersWord);
    constexpr auto H = static_cast<std::size_t>(LineKind::Hardship);
    constexpr auto B = static_cast<std::size_t>(LineKind::Blame);
    if (m_ending == WeekFlow::BAD_WEEKS_OUT) {
        Rules r{"loyal", {}, LineKind::OrdersWord, false};
        r.strike[H] = r.strike[B] = true;
        return r;
    }
    if (m_ending == WeekFlow::BAD_EARLY) {
        Rules r{"muckraker", {}, LineKind::Blame, false};
        r.strike[H] = r.strike[O] = true;
        return r;
    }
    if (m_ending == WeekFlow::GOOD_EARLY && weeksLeft <= BOLD_WEEKS) {
        Rules r{"bold rebel", {}, LineKind::Blame, false};
        r.strike[O] = true;
        return r;
    }
    return careful();
}

std::vector<std::size_t> Strategy::linesToToggle(const ArticleData& article, const Rules& rules) {
    std::vector<std::size_t> content;
    for (std::size_t i = 0; i < article.content.size(); ++i)
        if (isContent(article.content[i].get())) content.push_back(i);
    std::vector<LineKind> kinds;
    std::vector<bool> struck;
    for (const std::size_t i : content) {
        kinds.push_back(readLine(article.content[i]->text));
        // The careful rebel prints the Order's word in its own stories only.
        const bool elsewhere = rules.governmentCopy && kinds.back() == LineKind::OrdersWord && orderLead(article) <= 0;
        struck.push_back(struckBy(rules, kinds.back()) || elsewhere);
    }
    // A story with every line struck cannot be handed out: one stands, plain
    // news before any other kind.
    if (!content.empty() && std::all_of(struck.begin(), struck.end(), [](bool s) { return s; })) {
        std::size_t keep = 0;
        for (std::size_t k = 0; k < kinds.size(); ++k)
            if (kinds[k] == LineKind::Plain) keep = k;
        struck[keep] = false;
    }
    std::vector<std::size_t> toggle;
    for (std::size_t k = 0; k < content.size(); ++k)
        if (article.content[content[k]]->scratched != struck[k]) toggle.push_back(content[k]);
    return toggle;
}

std::vector<int> Strategy::pickArticles(const ArticleList& articles, const Rules& rules, int count) {
    std::vector<int> order;
    for (std::size_t i = 0; i < articles.size(); ++i)
        if (articles[i]) order.push_back(static_cast<int>(i));
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return worth(*articles[a], rules) > worth(*articles[b], rules); });
    if (count < 0) count = static_cast<int>(order.size());
    std::vector<int> picked;
    if (rules.governmentCopy && count > 0 && !order.empty()) {
        const auto government = std::max_element(order.begin(), order.end(), [&](int a, int b) {
            return orderLead(*articles[a]) < orderLead(*articles[b]);
        });
        picked.push_back(*government);
        order.erase(government);
    }
    for (const int i : order)
        if (static_cast<int>(picked.size()) < count) picked.push_back(i);
    // The sought kind leads the paper; the government copy goes last.
    if (rules.governmentCopy && !picked.empty()) std::rotate(picked.begin(), picked.begin() + 1, picked.end());
    return picked;
}

std::array<double, DISTRICT_COUNT> Strategy::shares() { return {0.1, 0.2, 0.3, 0.4}; }

}  // namespace game::autoplay
