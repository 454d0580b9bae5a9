#pragma once
// The story topics, one row each. Everything that names a topic reads this
// table: the articles table's point columns, an article's sums, the weekly
// slot plan and its messages, what each district reads (game/Districts.h),
// the bars of the orientation sheet and the district sheet's texts. A new
// topic is a row here, its column (and values) in the articles table and its
// bar in the orientation sheet's art.

#include <array>
#include <string_view>

#include "game/ArticleData.h"

namespace game {

struct TopicRow {
    // The header of its points column in the articles table.
    const char* column;
    // The kind of news, as the weekly choice's messages ("Could not find
    // Societal news") and the district sheet ("- Societal news") name it.
    const char* news;
    // The word for it in running text (the tooltips, the handbook).
    const char* word;
    // A line's points and an article's sum of them.
    int ArticleLine::*points;
    int ArticleData::*sum;
    // The x of its bar on the orientation sheet, in the sheet's units; the
    // bars stand left to right in the order of these places.
    double barX;
};

// In the order of the weekly slots and of an article query's type flags.
inline constexpr auto TOPICS = std::to_array<TopicRow>({
    {"Social", "Societal", "society", &ArticleLine::social, &ArticleData::socialSum, 20},
    {"Crime", "Crime", "crime", &ArticleLine::crime, &ArticleData::crimeSum, 128},
    {"Industrial", "Industrial", "industry", &ArticleLine::industrial, &ArticleData::industrialSum, 54},
    {"Celebrity", "Celebrity", "celebrity", &ArticleLine::celebrity, &ArticleData::celebritySum, 94},
});
inline constexpr int TOPIC_COUNT = static_cast<int>(TOPICS.size());

// The index of the topic whose column is `column`; a name of no topic does
// not compile.
consteval int topicIndex(std::string_view column) {
    for (int t = 0; t < TOPIC_COUNT; ++t)
        if (std::string_view(TOPICS[static_cast<std::size_t>(t)].column) == column) return t;
    throw "no such topic";
}

// The topics in the order of their bars on the orientation sheet, left to right.
consteval std::array<int, TOPIC_COUNT> topicsByBar() {
    std::array<int, TOPIC_COUNT> order{};
    for (int t = 0; t < TOPIC_COUNT; ++t) order[static_cast<std::size_t>(t)] = t;
    for (std::size_t i = 1; i < order.size(); ++i)
        for (std::size_t j = i; j > 0 && TOPICS[static_cast<std::size_t>(order[j])].barX <
                                             TOPICS[static_cast<std::size_t>(order[j - 1])].barX;
             --j)
            std::swap(order[j], order[j - 1]);
    return order;
}
inline constexpr std::array<int, TOPIC_COUNT> TOPICS_BY_BAR = topicsByBar();

// One value per topic, in the table's order.
using TopicValues = std::array<double, TOPIC_COUNT>;

}  // namespace game
