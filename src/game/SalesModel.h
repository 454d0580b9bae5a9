#pragma once
// The weekly sales and opinion model: turns the laid-out paper, the share of the
// print run given to each district and the run state into papers sold, next
// week's print run, new district popularity and opinion, and the week's record.
//
// The computation itself is pure, over plain values, so that it can be run and
// checked without any screen: `calculateWeekData` turns a `SalesInput` into a
// `SalesOutcome`, and `storeWeekOutcome` writes that into a run state in the
// order the game relies on. `runWeek` does both against the live run: it
// gathers the input from the week's active articles, the profile and the
// tuning values, and stores the outcome in the profile. The records are the
// profile's own (game/ProfileData.h).

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "game/Districts.h"
#include "game/ProfileData.h"
#include "game/Topics.h"

namespace game {

// The point sums of one placed article that the model reads (the sums of the
// article's lines left standing, as the desk's article card keeps them).
struct SalesArticle {
    // Its topic sums, in the topic table's order.
    TopicValues topicSums{};
    double rebelSum = 0.0;
    double loyalistSum = 0.0;
};

// The tuning values the model reads. The two loyalist multipliers start unset
// (0.0) like their statics, until the tuning file gives them.
struct SalesTuning {
    double districtMultiplier = 1.0;
    double loyalistPositiveMultiplier = 0.0;
    double loyalistNegativeMultiplier = 0.0;
};

// Everything one week computation reads. Districts are indexed 0 north,
// 1 west, 2 east, 3 south.
struct SalesInput {
    // The layout paper's page list in order. An entry without a value stands for
    // an empty page or a page whose index names no article of the week; it
    // still takes up its position.
    std::vector<std::optional<SalesArticle>> pages;
    // The share of the print run given to each district (its row's slider, 0..1).
    std::array<double, DISTRICT_COUNT> shares{};
    // The current popularity and opinion of each district (profile indexes 0..3).
    std::array<DistrictData, DISTRICT_COUNT> districts{};
    int paperTokens = 0;  // papers printed this week
    int rebelScore = 0;   // the run's rebel score
    SalesTuning tuning;
};

// What one week computation produces.
struct SalesOutcome {
    WeekData week;
    // In the profile's layout: 0..3 the new values, 4..7 the values before the week.
    std::array<DistrictData, 2 * DISTRICT_COUNT> districtsData{};
    int paperTokens = 0;  // next week's print run
};

// The live article-type mix of a layout, a fraction per topic in the topic
// table's order (1 fills its bar).
using PaperOrientation = TopicValues;

class SalesModel {
public:
    static constexpr double NORTH_PEOPLE = DISTRICTS[0].people;
    static constexpr double WEST_PEOPLE = DISTRICTS[1].people;
    static constexpr double EAST_PEOPLE = DISTRICTS[2].people;
    static constexpr double SOUTH_PEOPLE = DISTRICTS[3].people;
    static constexpr double NUM_PEOPLE = 750000.0;
    static constexpr double NORTH_LOSS = 0.025;
    static constexpr double WEST_LOSS = 0.05;
    static constexpr double EAST_LOSS = 0.1;
    static constexpr double SOUTH_LOSS = 0.2;
    static constexpr double MAX_REBEL_POINTS = 300.0;
    static constexpr double MAX_ARTICLE_TYPE_POINTS = 100.0;
    static constexpr double OPINION_THRESHOLD = 0.2;
    static constexpr int MINIMUM_TOKEN_COUNT = 20000;

    static constexpr std::array<double, DISTRICT_COUNT> PEOPLE = [] {
        std::array<double, DISTRICT_COUNT> people{};
        for (std::size_t d = 0; d < people.size(); ++d) people[d] = DISTRICTS[d].people;
        return people;
    }();

    // Weight of the article at page position `position` in the week computation
    // and in the orientation preview; 0 from position 4 on.
    static double weekPageWeight(int position, double districtMultiplier);
    static double orientationPageWeight(int position, double districtMultiplier);

    // Computes the week. Throws std::runtime_error "Need at least 1 article in
    // the paper!" when no page holds an article.
    static SalesOutcome calculateWeekData(const SalesInput& input);

    // How well a district's opinion fits the paper's political lean: 1.02 when
    // they are equal, 1.0 when they differ by the threshold.
    static double calculateSalesFromOpinion(double opinion, double paperRebel);

    // The district's new opinion when `value` of `total` readers carry the
    // week's rebel `weight`.
    static double calculateNewDistrictOpinion(double opinion, double value, double total, double weight);

    // The live run's input: the sums of the active articles that `pageIndexes`
    // names (an empty entry, or an index naming no active article, is an empty
    // page), the shares, and the profile's districts, print run and rebel score
    // with the current tuning values.
    static SalesInput gatherInput(const std::vector<std::optional<int>>& pageIndexes,
                                  const std::array<double, DISTRICT_COUNT>& shares);

    // The end-of-turn week computation: gathers the input, computes the week and
    // stores it in the profile. Returns the new weekly record. Throws, leaving
    // the profile unchanged, when no page holds an article.
    static WeekRef runWeek(const std::vector<std::optional<int>>& pageIndexes,
                           const std::array<double, DISTRICT_COUNT>& shares);

    static PaperOrientation calculatePaperOrientation(const std::vector<std::optional<SalesArticle>>& pages,
                                                      double districtMultiplier);

    // Writes an outcome into the run state, in this order: the print run; the
    // previous popularity (4..7) of every district, then the new popularity
    // (0..3); for each district its previous opinion and then its new one; the
    // weekly record moves to the last-week slot; the new record becomes the
    // weekly record. `Store` offers the profile's operations by their names
    // (the profile facade itself, whose static members can be called through an
    // instance, or an adapter over it).
    template <class Store>
    static void storeWeekOutcome(const SalesOutcome& outcome, Store& store) {
        store.SetPaperTokenCount(outcome.paperTokens);
        for (int d = 0; d < DISTRICT_COUNT; ++d)
            store.SetDistrictPopularity(d + DISTRICT_COUNT, outcome.districtsData[d + DISTRICT_COUNT].popularity);
        for (int d = 0; d < DISTRICT_COUNT; ++d) store.SetDistrictPopularity(d, outcome.districtsData[d].popularity);
        for (int d = 0; d < DISTRICT_COUNT; ++d) {
            store.SetDistrictOpinion(d + DISTRICT_COUNT, outcome.districtsData[d + DISTRICT_COUNT].opinion);
            store.SetDistrictOpinion(d, outcome.districtsData[d].opinion);
        }
        store.SetLastWeekData(store.GetWeeklyData());
        store.SetWeeklyData(std::make_shared<WeekData>(outcome.week));
    }
};

}  // namespace game
