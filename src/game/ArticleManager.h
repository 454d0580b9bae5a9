#pragma once
// Owns every article of a run, files them by the kind of requirement they carry
// and picks each week's articles by story type. An article handed out leaves
// its pool for the rest of the run.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/ArticleData.h"
#include "game/Topics.h"

// The wanted story types of a query, one flag per topic in the topic table's
// order (societal, crime, industrial, celebrity); none set means any type.
struct StoryTypes {
    std::array<bool, game::TOPIC_COUNT> wanted{};

    static StoryTypes only(int topic) {
        StoryTypes t;
        t.wanted[static_cast<std::size_t>(topic)] = true;
        return t;
    }
    bool any() const {
        for (const bool w : wanted)
            if (w) return true;
        return false;
    }
};

// One slot of a week's articles: the type it asks for and the name its
// message gives when no article fills it.
struct ArticleSlot {
    StoryTypes types;
    std::string name;
};

class ArticleManager {
public:
    static inline const std::string TABLE = "assets/documents/articles/articles_eng.csv";
    // The desk lays out this many articles in the first week, and this many
    // in every later one.
    static constexpr int FIRST_WEEK_ARTICLES = 4;
    static constexpr int LATER_WEEK_ARTICLES = 7;
    static int articlesOfWeek(int week) { return week == 0 ? FIRST_WEEK_ARTICLES : LATER_WEEK_ARTICLES; }
    // The slot plan of `n` articles in `week`: the first week's articles are
    // of any type; a later week asks for one of each topic, in the topic
    // table's order, and fills the rest with any type.
    static std::vector<ArticleSlot> slotPlan(int week, int n);

    // Reads the articles table and files its articles.
    ArticleManager();

    // Strikes out "b" variant lines, files the articles into the pools and adds
    // up their sums.
    void sortArticlesByReq(const ArticleList& articles);
    void onRandomizeActiveArticles(int n);
    // A second way to fill the active list, by week, id and rebel requirements
    // first; appends to the active list.
    void getArticleDataByPriority(int n);
    // The week's articles by the slot plan; each leaves its pool. Throws when a
    // slot cannot be filled.
    ArticleList getArticleArray(int n);
    // Moves every holding article whose rebel-points expression now holds.
    void checkFloodgateArticles();
    // The first due required article of a wanted type, else a random one
    // without requirements; removed from its pool. Null when there is none.
    ArticleRef findArticleByType(StoryTypes types);

    // Of that topic: its sum is at least each other topic's (ties count for
    // every tied topic).
    static bool isOfTopic(const ArticleData& a, int topic);
    static bool isSocietal(const ArticleData& a);
    static bool isIndustrial(const ArticleData& a);
    static bool isCelebrity(const ArticleData& a);
    static bool isCrime(const ArticleData& a);
    static bool passesTypes(const ArticleData& a, StoryTypes types);

    // Finders over the required pool; none removes what it returns.
    ArticleRef getArticleDataByRequirements(StoryTypes types) const;
    ArticleRef getArticleDataByWeek(StoryTypes types) const;
    ArticleRef getArticleDataByRebelPoints(StoryTypes types) const;
    ArticleRef getArticleDataById(StoryTypes types) const;
    // A random article without requirements of a wanted type; stays in its pool.
    ArticleRef getArticleDataRandom(StoryTypes types) const;

    // "a && b", "a || b" or a single story id, against the ids that happened.
    static bool parseIDCheck(const std::string& expression);
    // "-1" never holds; ">N" holds for a rebel score of at least N, "<N" at most N.
    static bool parseRebelPoints(const std::string& expression);
    static std::vector<std::string>& trimTextArray(std::vector<std::string>& texts);

    const ArticleList& activeArticles() const { return m_activeArticles; }
    const ArticleList& noReqArticles() const { return m_noReqArticles; }
    const ArticleList& reqArticles() const { return m_reqArticles; }
    const ArticleList& floodgateArticles() const { return m_floodgateArticles; }

    static std::shared_ptr<ArticleManager> instance();
    // A new manager with full pools (the table is read again).
    static void Reset();
    static void randomizeActiveArticles(int n);
    static const ArticleList& getActiveArticleArray();
    // Null outside the week's list or before any manager exists; builds none.
    static ArticleRef getActiveArticleDataByIndex(int index);
    static ArticleList GetArticleArray(int n);

private:
    ArticleList m_activeArticles;
    ArticleList m_noReqArticles;
    ArticleList m_reqArticles;
    ArticleList m_floodgateArticles;
    static inline std::shared_ptr<ArticleManager> m_instance;
};
