/*
 * Computes what a finished paper does to the city: copies sold, readership, opinions and scores.
 * runWeek drives it in three steps: gatherInput copies what is needed from the articles, the
 * profile and the tuning values, calculateWeekData works on that copy alone, and storeWeekOutcome
 * writes the result back. The calculation can thus be run on made-up input without a profile.
 * calculatePaperOrientation stands apart and only sums the topics of a set of pages.
 */
#include "game/SalesModel.h"

#include <cmath>
#include <stdexcept>

#include "base/Numbers.h"
#include "game/ArticleManager.h"
#include "game/GlobalVars.h"
#include "game/Profile.h"

namespace game {

namespace {

// Below 0 gives 0, above `high` gives `high`; a negative `high` gives 0.
double clamp_to(double value, double high) {
    if (value > high) value = high;
    if (value < 0.0) value = 0.0;
    return value;
}

}  // namespace

// The first page weighs most and each later one 0.5 less. A position outside 0 to 3 weighs
// nothing.
double SalesModel::weekPageWeight(int position, double districtMultiplier) {
    switch (position) {
        case 0: return 5.0 * districtMultiplier;
        case 1: return 4.5 * districtMultiplier;
        case 2: return 4.0 * districtMultiplier;
        case 3: return 3.5 * districtMultiplier;
        default: return 0.0;
    }
}

// Each weight is a fifth of the one weekPageWeight gives, so the two tables keep the same
// proportions between pages.
double SalesModel::orientationPageWeight(int position, double districtMultiplier) {
    switch (position) {
        case 0: return 1.0 * districtMultiplier;
        case 1: return 0.9 * districtMultiplier;
        case 2: return 0.8 * districtMultiplier;
        case 3: return 0.7 * districtMultiplier;
        default: return 0.0;
    }
}

double SalesModel::calculateSalesFromOpinion(double opinion, double paperRebel) {
    // The factor is exactly 1 when the gap between district and paper equals OPINION_THRESHOLD. A
    // gap smaller by 0.1 raises it by 0.01, a larger one lowers it likewise.
    return (OPINION_THRESHOLD - std::fabs(opinion - paperRebel)) / 10.0 + 1.0;
}

double SalesModel::calculateNewDistrictOpinion(double opinion, double value, double total, double weight) {
    // With no readership at all the share is 0 and the opinion stays as it was. For value 0.2,
    // total 0.8 and weight 8 the share is 0.25 and the opinion rises by 0.02.
    const double share = total > 0.0 ? value / total : 0.0;
    const double change = share * weight / 100.0;
    return opinion + change;
}

SalesOutcome SalesModel::calculateWeekData(const SalesInput& input) {
    SalesOutcome out;
    WeekData& week = out.week;
    for (const DistrictData& district : input.districts) {
        week.districtsPop.push_back(district.popularity);
        week.districtsOp.push_back(district.opinion);
    }

    // The placed articles. Every entry takes up a position, empty or not. The
    // record's two deltas gather the raw sums first and are cut to whole
    // numbers only when the readership scales them.
    TopicValues topics{};
    double rebel = 0.0;
    double n = 0.0;
    double rebelDelta = 0.0, loyalistDelta = 0.0;
    int position = -1;
    for (const auto& page : input.pages) {
        ++position;
        if (!page) continue;
        const SalesArticle& a = *page;
        const double w = weekPageWeight(position, input.tuning.districtMultiplier);
        // Only the topics depend on the page's position; the rebel and loyalist sums count the
        // same on every page.
        for (std::size_t t = 0; t < topics.size(); ++t) topics[t] += a.topicSums[t] * w;
        rebel += a.rebelSum;
        n += 1.0;
        rebelDelta += a.rebelSum;
        loyalistDelta += a.loyalistSum;
    }
    rebelDelta *= 10.0;
    loyalistDelta *= 10.0;
    // Must come before the divisions by n below. Nothing has been stored at this point, so the
    // profile is unchanged when this throws.
    if (n == 0.0) throw std::runtime_error("Need at least 1 article in the paper!");

    for (double& topic : topics) topic = topic / n / MAX_ARTICLE_TYPE_POINTS;
    const double paperRebel = rebel / n / MAX_REBEL_POINTS;

    // Buyers per district: interest (the topics it reads), opinion fit,
    // standing, population.
    std::array<double, DISTRICT_COUNT> interest{};
    for (std::size_t d = 0; d < interest.size(); ++d)
        for (const int t : DISTRICTS[d].reads) interest[d] += topics[static_cast<std::size_t>(t)];
    std::array<double, DISTRICT_COUNT> v{};
    for (int d = 0; d < DISTRICT_COUNT; ++d) {
        const double popularity = input.districts[d].popularity;
        v[d] = interest[d];
        // The fit scales the interest alone. Popularity is added afterwards, so a district with
        // known readers still buys when no topic interests it.
        v[d] *= calculateSalesFromOpinion(input.districts[d].opinion, paperRebel);
        v[d] += popularity * 0.25;
        v[d] *= PEOPLE[d];
        // Example with 1000 people, interest 1.4, fit 1 and popularity 0.2: (1.4 + 0.05) * 1000 is
        // 1450, and 1.2 * 1450 / 7 gives about 248.6.
        v[d] = (popularity + 1.0) * (v[d] / 7.0);
    }
    std::array<double, DISTRICT_COUNT> reach{};
    for (int d = 0; d < DISTRICT_COUNT; ++d) reach[d] = v[d] / PEOPLE[d];
    for (int d = 0; d < DISTRICT_COUNT; ++d) {
        // Continuing the example, the reach is about 0.249, so 248.6 * 1.751 gives about 435.3,
        // floored to 435. The curve lifts a small reach most and peaks at the whole population
        // when the reach is 1.
        v[d] = v[d] * (2.0 - reach[d]);
        v[d] = std::floor(clamp_to(v[d], PEOPLE[d]));
    }

    // Papers delivered and sold. The delivery uses this week's print run.
    const double printed = input.paperTokens;
    std::array<double, DISTRICT_COUNT> delivered{};
    for (int d = 0; d < DISTRICT_COUNT; ++d) {
        // 500 printed papers and a share of 0.25 deliver 125. Sales are then capped at that
        // number, however many buyers there are.
        delivered[d] = printed * input.shares[d];
        v[d] = std::floor(clamp_to(v[d], delivered[d]));
    }
    for (int d = 0; d < DISTRICT_COUNT; ++d) week.*DISTRICTS[d].distributed = delivered[d] / PEOPLE[d];
    // The next print run is half the copies sold plus a fixed minimum. It has to be computed here,
    // while v still counts copies; further down v holds shares of the population.
    out.paperTokens = base::to_int(0.5 * (v[0] + v[1] + v[2] + v[3])) + MINIMUM_TOKEN_COUNT;
    for (int d = 0; d < DISTRICT_COUNT; ++d) week.*DISTRICTS[d].sold = v[d] / PEOPLE[d];

    // New readership share: the mean of last week's readers and this week's
    // buyers, or the buyers alone where the paper had no readers yet.
    std::array<double, DISTRICT_COUNT> readers{};
    for (int d = 0; d < DISTRICT_COUNT; ++d) readers[d] = input.districts[d].popularity * PEOPLE[d];
    for (int d = 0; d < DISTRICT_COUNT; ++d) {
        // With 1000 people, popularity 0.2 and 300 buyers, the 200 earlier readers and the 300
        // average to 250, so v becomes 0.25.
        v[d] = readers[d] != 0.0 ? ((v[d] - readers[d]) * 0.5 + readers[d]) / PEOPLE[d] : v[d] / PEOPLE[d];
    }
    // Entries 4 to 7 keep the values from before the week, entries 0 to 3 take the new ones.
    for (int d = 0; d < DISTRICT_COUNT; ++d) {
        out.districtsData[d + DISTRICT_COUNT].popularity = input.districts[d].popularity;
        out.districtsData[d].popularity = input.districts[d].popularity + v[d];
    }

    // The week's weights, scaled by the readership.
    const double total = v[0] + v[1] + v[2] + v[3];
    // Cut to a whole number before and after scaling: 37.9 becomes 37, and 37 * 0.9 = 33.3 becomes
    // 33, where a single cut at the end would give 34.
    const double weight = base::to_int(base::to_int(rebelDelta) * total);
    int loyalist = base::to_int(base::to_int(loyalistDelta) * total);
    // The sign picks the multiplier. Zero takes the negative one but stays zero.
    loyalist = base::to_int(
        loyalist * (loyalist > 0 ? input.tuning.loyalistPositiveMultiplier : input.tuning.loyalistNegativeMultiplier));
    week.loyalistDelta = loyalist;

    for (int d = 0; d < DISTRICT_COUNT; ++d) {
        const double opinion = input.districts[d].opinion;
        out.districtsData[d + DISTRICT_COUNT].opinion = opinion;
        out.districtsData[d].opinion = calculateNewDistrictOpinion(opinion, v[d], total, weight);
    }

    // The rebel score the new mean opinion calls for, halves going up, minus the
    // current score.
    const double opinions =
        (((0.0 + out.districtsData[0].opinion) + out.districtsData[1].opinion) + out.districtsData[2].opinion) +
        out.districtsData[3].opinion;
    // A mean opinion of 0.3 calls for a score of 60, so a current score of 55 gives a delta of 5.
    // A difference of -2.5 becomes -2.
    week.rebelDelta = base::to_int(std::floor(opinions / DISTRICT_COUNT * 200.0 - input.rebelScore + 0.5));
    return out;
}

SalesInput SalesModel::gatherInput(const std::vector<std::optional<int>>& pageIndexes,
                                   const std::array<double, DISTRICT_COUNT>& shares) {
    SalesInput in;
    for (const auto& index : pageIndexes) {
        const ArticleRef a = index ? ArticleManager::getActiveArticleDataByIndex(*index) : nullptr;
        if (!a) {
            // An unfilled slot or an article that is not found still adds an empty page, so that
            // later pages keep their position and weight.
            in.pages.emplace_back();
            continue;
        }
        SalesArticle page;
        for (std::size_t t = 0; t < TOPICS.size(); ++t) page.topicSums[t] = (*a).*TOPICS[t].sum;
        page.rebelSum = a->rebelSum;
        page.loyalistSum = a->loyalistSum;
        in.pages.emplace_back(page);
    }
    in.shares = shares;
    for (int d = 0; d < DISTRICT_COUNT; ++d)
        in.districts[static_cast<std::size_t>(d)] =
            DistrictData{Profile::GetDistrictPopularity(d), Profile::GetDistrictOpinion(d)};
    in.paperTokens = Profile::GetPaperTokenCount();
    in.rebelScore = Profile::GetRebelScore();
    in.tuning = SalesTuning{GlobalVars::DISTRICT_MULTIPLIER, GlobalVars::LOYALIST_POSITIVE_MULTIPLIER,
                            GlobalVars::LOYALIST_NEGATIVE_MULTIPLIER};
    return in;
}

WeekRef SalesModel::runWeek(const std::vector<std::optional<int>>& pageIndexes,
                            const std::array<double, DISTRICT_COUNT>& shares) {
    // Gathering and calculating finish before anything is written, so an exception in either
    // leaves the profile as it was.
    const SalesOutcome outcome = calculateWeekData(gatherInput(pageIndexes, shares));
    Profile& profile = *Profile::Instance();
    storeWeekOutcome(outcome, profile);
    return Profile::GetWeeklyData();
}

// Unlike the week's calculation this does not average over the articles, and an empty paper gives
// zeros instead of throwing.
PaperOrientation SalesModel::calculatePaperOrientation(const std::vector<std::optional<SalesArticle>>& pages,
                                                       double districtMultiplier) {
    TopicValues sums{};
    int position = -1;
    for (const auto& page : pages) {
        ++position;
        if (!page) continue;
        // With a multiplier of 1, 20 points on the second page give 20 * 0.9 / 20 = 0.9. Sums are
        // not capped, so several pages on one topic can pass 1.
        const double w = orientationPageWeight(position, districtMultiplier);
        for (std::size_t t = 0; t < sums.size(); ++t) sums[t] += page->topicSums[t] * w;
    }
    // A topic of 20 points on the first page fills its bar.
    for (double& sum : sums) sum /= 20.0;
    return sums;
}

}  // namespace game
