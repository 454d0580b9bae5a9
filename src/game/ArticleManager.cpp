/*
 * Loads the article table once per manager, files the articles into three pools, and draws each
 * week's articles out of them. A draw first opens the held-back articles whose rebel expression
 * now holds, then fills the slot plan one by one, looking in the required pool before the pool
 * without requirements. The pools and the active list share the same records by pointer, so a pick
 * stays alive after it leaves its pool. The static functions work on one shared manager, built on
 * first use and replaced by Reset.
 */
#include "game/ArticleManager.h"

#include <algorithm>
#include <stdexcept>

#include "game/GameRandom.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/importers/ArticleCSVImporter.h"
#include "game/importers/Table.h"

namespace {

// A row that ends before its rebel-points cell carries no rebel requirement.
const std::string& rebelReqOf(const ArticleData& a) {
    static const std::string none = "-1";
    return a.rebelReq ? *a.rebelReq : none;
}

// Returns at least one piece: text without the separator comes back whole, and empty text gives
// one empty piece. The separator must not be empty, or the search would never move forward.
std::vector<std::string> splitAll(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

bool dueThisWeek(const ArticleData& a) { return a.weekReq == -1 || a.weekReq == WeekManager::getWeek(); }

// Compares pointers, not contents, and keeps the order of the rest, which matters because the
// finders over the required pool return the first match.
void removeFrom(ArticleList& pool, const ArticleRef& article) {
    const auto it = std::find(pool.begin(), pool.end(), article);
    if (it != pool.end()) pool.erase(it);
}

}  // namespace

ArticleManager::ArticleManager() { sortArticlesByReq(importers::ArticleCSVImporter::LoadFromCSV(TABLE)); }

void ArticleManager::sortArticlesByReq(const ArticleList& articles) {
    for (const auto& article : articles) {
        for (const auto& line : article->content) {
            const auto pieces = splitAll(line->id, ".");
            // Only the second piece decides: "12.b" and "12.b.3" are struck out, "12" and "12.a"
            // are not.
            if (pieces.size() >= 2 && pieces[1] == "b") line->scratched = true;
        }
        // An article with a week, loyalist or id requirement goes here even if it also has a rebel
        // expression. The floodgate pool takes those whose rebel expression is their sole
        // requirement.
        if (article->weekReq >= 0 || article->loyalistReq >= 0 || !article->idReq.empty())
            m_reqArticles.push_back(article);
        else if (rebelReqOf(*article) != "-1")
            m_floodgateArticles.push_back(article);
        else
            m_noReqArticles.push_back(article);
    }
    // Runs after the variant lines are struck out, so they add nothing. It adds to the sums of
    // everything in the pools without clearing them first, so call this once per manager, as the
    // constructor does.
    for (const ArticleList* pool : {&m_noReqArticles, &m_reqArticles, &m_floodgateArticles}) {
        for (const auto& article : *pool) {
            for (const auto& line : article->content) {
                if (line->scratched) continue;
                addScore(article->rebelSum, line->rebel);
                addScore(article->loyalistSum, line->loyalist);
                for (const game::TopicRow& t : game::TOPICS) addScore((*article).*t.sum, (*line).*t.points);
                addScore(article->politicalSum, line->political);
            }
        }
    }
}

// The old list is replaced only once the new one is complete; if a slot cannot be filled, the
// exception leaves the active list as it was.
void ArticleManager::onRandomizeActiveArticles(int n) { m_activeArticles = getArticleArray(n); }

// Each of the n rounds tries the week, then the id, then the rebel points, then a random article;
// the empty types accept any topic. At most one article per call comes in through its rebel
// points. Articles still in the floodgate pool are not looked at.
void ArticleManager::getArticleDataByPriority(int n) {
    bool rebelTaken = false;
    for (int i = 0; i < n; ++i) {
        ArticleRef found = getArticleDataByWeek({});
        if (!found) found = getArticleDataById({});
        if (!found && !rebelTaken) {
            found = getArticleDataByRebelPoints({});
            rebelTaken = found != nullptr;
        }
        if (found) {
            removeFrom(m_reqArticles, found);
        } else {
            found = getArticleDataRandom({});
            // A round that finds nothing is skipped, so fewer than n articles may be added.
            if (!found) continue;
            removeFrom(m_noReqArticles, found);
        }
        m_activeArticles.push_back(found);
    }
}

// In week 0 the count n is ignored. With the four topics, n = 7 in a later week gives four topic
// slots and then three open ones, and n = 2 gives just the first two topics.
std::vector<ArticleSlot> ArticleManager::slotPlan(int week, int n) {
    const ArticleSlot any{{}, "No Type"};
    if (week == 0) return std::vector<ArticleSlot>(FIRST_WEEK_ARTICLES, any);
    std::vector<ArticleSlot> slots;
    // A negative n would turn into a huge size in the cast; held at 0, it gives an empty plan.
    slots.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        slots.push_back(i < game::TOPIC_COUNT
                            ? ArticleSlot{StoryTypes::only(i), game::TOPICS[static_cast<std::size_t>(i)].news}
                            : any);
    return slots;
}

ArticleList ArticleManager::getArticleArray(int n) {
    // Has to come before the slots are filled, so that an article opened by the current rebel
    // score can be picked in this same draw.
    checkFloodgateArticles();
    ArticleList list;
    for (const auto& slot : slotPlan(WeekManager::getWeek(), n)) {
        ArticleRef article = findArticleByType(slot.types);
        if (!article) throw std::runtime_error(std::string("ArticleManager:: Could not find ") + slot.name + " news");
        list.push_back(std::move(article));
    }
    return list;
}

// The move goes one way: once opened, an article stays available even if the rebel score later
// falls back. The ones that stay are gathered in a new list, so nothing is erased from the pool
// during the walk.
void ArticleManager::checkFloodgateArticles() {
    ArticleList staying;
    for (const auto& article : m_floodgateArticles) {
        const std::string& req = rebelReqOf(*article);
        if (req != "-1" && parseRebelPoints(req)) {
            const bool noOther = article->weekReq < 0 && article->loyalistReq < 0 && article->idReq.empty();
            (noOther ? m_noReqArticles : m_reqArticles).push_back(article);
        } else {
            staying.push_back(article);
        }
    }
    m_floodgateArticles = std::move(staying);
}

// Removing the pick here is what keeps one article from filling two slots of a week or coming back
// in a later one.
ArticleRef ArticleManager::findArticleByType(StoryTypes types) {
    if (ArticleRef a = getArticleDataByRequirements(types)) {
        removeFrom(m_reqArticles, a);
        return a;
    }
    if (ArticleRef a = getArticleDataRandom(types)) {
        removeFrom(m_noReqArticles, a);
        return a;
    }
    return nullptr;
}

// With sums of 3 social, 3 crime, 1 industrial and 0 celebrity, the article is both social and
// crime. One whose sums are all 0 counts as every topic.
bool ArticleManager::isOfTopic(const ArticleData& a, int topic) {
    const int own = a.*game::TOPICS[static_cast<std::size_t>(topic)].sum;
    for (const game::TopicRow& t : game::TOPICS)
        if (own < a.*t.sum) return false;
    return true;
}
bool ArticleManager::isSocietal(const ArticleData& a) { return isOfTopic(a, game::topicIndex("Social")); }
bool ArticleManager::isIndustrial(const ArticleData& a) { return isOfTopic(a, game::topicIndex("Industrial")); }
bool ArticleManager::isCelebrity(const ArticleData& a) { return isOfTopic(a, game::topicIndex("Celebrity")); }
bool ArticleManager::isCrime(const ArticleData& a) { return isOfTopic(a, game::topicIndex("Crime")); }

bool ArticleManager::passesTypes(const ArticleData& a, StoryTypes types) {
    if (!types.any()) return true;
    for (int t = 0; t < game::TOPIC_COUNT; ++t)
        if (types.wanted[static_cast<std::size_t>(t)] && isOfTopic(a, t)) return true;
    return false;
}

ArticleRef ArticleManager::getArticleDataByRequirements(StoryTypes types) const {
    for (const auto& a : m_reqArticles) {
        // The "-1" case is tested separately because parseRebelPoints returns false for it, which
        // would shut out articles without a rebel requirement.
        const std::string& rebelReq = rebelReqOf(*a);
        if (dueThisWeek(*a) && (a->idReq.empty() || parseIDCheck(a->idReq)) &&
            (rebelReq == "-1" || parseRebelPoints(rebelReq)) && passesTypes(*a, types))
            return a;
    }
    return nullptr;
}

// Needs an exact week, unlike dueThisWeek, which also accepts articles without one. Id and rebel
// requirements are not looked at.
ArticleRef ArticleManager::getArticleDataByWeek(StoryTypes types) const {
    for (const auto& a : m_reqArticles) {
        if (a->weekReq != -1 && a->weekReq == WeekManager::getWeek() && passesTypes(*a, types)) return a;
    }
    return nullptr;
}

// Articles without a rebel expression are passed over, since "-1" never holds.
ArticleRef ArticleManager::getArticleDataByRebelPoints(StoryTypes types) const {
    for (const auto& a : m_reqArticles) {
        if (parseRebelPoints(rebelReqOf(*a)) && passesTypes(*a, types)) return a;
    }
    return nullptr;
}

ArticleRef ArticleManager::getArticleDataById(StoryTypes types) const {
    for (const auto& a : m_reqArticles) {
        if (!a->idReq.empty() && parseIDCheck(a->idReq) && passesTypes(*a, types)) return a;
    }
    return nullptr;
}

ArticleRef ArticleManager::getArticleDataRandom(StoryTypes types) const {
    const ArticleList& pool = m_noReqArticles;
    // The drawing loop below ends only if some article passes. This test ensures that, and it also
    // returns early for an empty pool, where there is no index to draw.
    const bool anyPasses =
        std::any_of(pool.begin(), pool.end(), [&](const ArticleRef& a) { return passesTypes(*a, types); });
    if (!anyPasses) return nullptr;
    // Draw until an article of a wanted type comes up: a uniform choice among them.
    while (true) {
        const ArticleRef& a = pool[static_cast<std::size_t>(GameRandom::below(static_cast<int>(pool.size())))];
        if (passesTypes(*a, types)) return a;
    }
}

// The pieces are trimmed so that "a && b" looks up "a" and "b" without their blanks. A single id
// is looked up exactly as written.
bool ArticleManager::parseIDCheck(const std::string& expression) {
    auto pieces = splitAll(expression, "&&");
    if (pieces.size() >= 2) {
        trimTextArray(pieces);
        return Profile::FindID(pieces[0]) && Profile::FindID(pieces[1]);
    }
    pieces = splitAll(expression, "||");
    if (pieces.size() >= 2) {
        trimTextArray(pieces);
        return Profile::FindID(pieces[0]) || Profile::FindID(pieces[1]);
    }
    return Profile::FindID(expression);
}

bool ArticleManager::parseRebelPoints(const std::string& expression) {
    if (expression == "-1") return false;
    for (const char op : {'>', '<'}) {
        const auto at = expression.find(op);
        if (at == std::string::npos) continue;
        const auto next = expression.find(op, at + 1);
        // The limit runs to the next operator of the same kind or to the end of the text: ">10"
        // gives "10", which a score of 10 already meets.
        const std::string limitText = expression.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        // A limit that is no number never holds.
        const auto limitValue = importers::tryReadInt(limitText);
        if (!limitValue) return false;
        const int limit = *limitValue;
        const int rebel = Profile::GetRebelScore();
        return op == '>' ? rebel >= limit : rebel <= limit;
    }
    return false;
}

std::vector<std::string>& ArticleManager::trimTextArray(std::vector<std::string>& texts) {
    for (auto& t : texts) t = importers::trimCell(t);
    return texts;
}

std::shared_ptr<ArticleManager> ArticleManager::instance() {
    if (!m_instance) m_instance = std::make_shared<ArticleManager>();
    return m_instance;
}

// The new manager is built before the old one is let go, so if reading the table throws, the old
// one stays in place.
void ArticleManager::Reset() { m_instance = std::make_shared<ArticleManager>(); }
void ArticleManager::randomizeActiveArticles(int n) { instance()->onRandomizeActiveArticles(n); }
// The reference points into the current manager, so it must not be kept across a Reset; a new draw
// changes the list behind it.
const ArticleList& ArticleManager::getActiveArticleArray() { return instance()->m_activeArticles; }

ArticleRef ArticleManager::getActiveArticleDataByIndex(int index) {
    if (!m_instance || index < 0 || static_cast<std::size_t>(index) >= m_instance->m_activeArticles.size())
        return nullptr;
    return m_instance->m_activeArticles[static_cast<std::size_t>(index)];
}

// Hands the picks to the caller without touching the active list, but they still leave their
// pools.
ArticleList ArticleManager::GetArticleArray(int n) { return instance()->getArticleArray(n); }
