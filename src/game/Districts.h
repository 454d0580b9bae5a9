#pragma once
// The city's districts, one row each, indexed 0 north, 1 west, 2 east,
// 3 south as the run state and the screens index them. Everything that names
// a district or says what it reads takes it from here: the sales model (its
// people and the topics it buys the paper for), the distribution screen's
// rows and information sheet, the orientation sheet's highlights, the
// articles table's district columns, and the start check of the texts that
// repeat it (the tooltip table; the handbook's page is checked by a test).

#include <array>

#include "game/ArticleData.h"
#include "game/ProfileData.h"
#include "game/Topics.h"

namespace game {

// Each district reads two topics.
inline constexpr int TOPICS_READ = 2;

struct DistrictRow {
    // Its key: the icon frame key + "_icon", the tooltip row "district_" + key.
    const char* key;
    // The header of its points column in the articles table.
    const char* column;
    // The people living there; the most papers it can buy.
    double people;
    // The topics its readers buy the paper for, in the order its sheet lists them.
    std::array<int, TOPICS_READ> reads;
    // The information sheet's texts; the map's caption.
    const char* name;
    const char* caption;
    const char* population;
    const char* mainIndustries;
    const char* background;
    // A line's points and an article's sum of them.
    int ArticleLine::*points;
    int ArticleData::*sum;
    // Its share of the people the week's papers reached and sold to.
    double WeekData::*distributed;
    double WeekData::*sold;
};

inline constexpr auto DISTRICTS = std::to_array<DistrictRow>({
    {"north",
     "North",
     75000.0,
     {topicIndex("Celebrity"), topicIndex("Industrial")},
     "The Northern Suburbs",
     "NORTHERN\nSUBURBS",
     "- About 75 000",
     "- Government sectors\n- Legal bureaus",
     "- The upper class district of Kestlund. Has very few inhabitants, but those who do live there has more money "
     "than most of the people of Kestlund could ever dream of.",
     &ArticleLine::north,
     &ArticleData::northSum,
     &WeekData::distributedNorth,
     &WeekData::soldNorth},
    {"west",
     "West",
     150000.0,
     {topicIndex("Crime"), topicIndex("Celebrity")},
     "The Western Districts",
     "WESTERN\nDISTRICTS",
     "- About 150 000",
     "- Cafes and restaurants\n- Bureaucratic agencies",
     "- The middle class district of Kestlund. While it is smaller and wealthier than the Eastern factories and the "
     "Southern docks, it is not as wealthy nor as small than the Northern suburbs.",
     &ArticleLine::west,
     &ArticleData::westSum,
     &WeekData::distributedWest,
     &WeekData::soldWest},
    {"east",
     "East",
     225000.0,
     {topicIndex("Social"), topicIndex("Industrial")},
     "The Eastern Factories",
     "EASTERN\nFACTORIES",
     "- About 225 000",
     "- Heavy industries\n- Steel mills",
     "- The industrial part of Kestlund, and also the dirtiest. The people who live here has it pretty harsh, but at "
     "least almost everyone has a job in the factories to support their families.",
     &ArticleLine::east,
     &ArticleData::eastSum,
     &WeekData::distributedEast,
     &WeekData::soldEast},
    {"south",
     "South",
     300000.0,
     {topicIndex("Social"), topicIndex("Crime")},
     "The Southern Docks",
     "SOUTHERN\nDOCKS",
     "- About 300 000",
     "- Shipping and Logistics\n- Fishing",
     "- The slums of Kestlund. The eastern factories may be the dirtiest part of Kestlund, but the Southern docks is "
     "by far the most run down. Here unemployment is high, and homelessness even higher. Despite this, a little over "
     "half of Kestlunds population lives here.",
     &ArticleLine::south,
     &ArticleData::southSum,
     &WeekData::distributedSouth,
     &WeekData::soldSouth},
});
static_assert(DISTRICTS.size() == DISTRICT_COUNT, "the run state keeps a value for each district of the table");

// Whether district `d` reads topic `t`.
constexpr bool districtReads(int d, int t) {
    for (const int r : DISTRICTS[static_cast<std::size_t>(d)].reads)
        if (r == t) return true;
    return false;
}

// The desk's recount of an article after lines were struck or restored: the
// topic, district and sensation sums start again from nothing and each
// standing line adds its values. The political sum is the manager's and stays.
inline void clearLineSums(ArticleData& a) {
    a.rebelSum = a.loyalistSum = 0;
    for (const TopicRow& t : TOPICS) a.*t.sum = 0;
    for (const DistrictRow& d : DISTRICTS) a.*d.sum = 0;
    a.sensationSum = 0.0;
}

inline void addLineSums(ArticleData& a, const ArticleLine& line) {
    addScore(a.rebelSum, line.rebel);
    addScore(a.loyalistSum, line.loyalist);
    for (const TopicRow& t : TOPICS) addScore(a.*t.sum, line.*t.points);
    for (const DistrictRow& d : DISTRICTS) addScore(a.*d.sum, line.*d.points);
    a.sensationSum += line.sensation;
}

}  // namespace game
