#pragma once
// The article records of the articles table. The article manager owns them;
// the desk, layout and distribution components hold references to the same
// records and change `scratched` and the sums in place.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One headline or content line of an article.
struct ArticleLine {
    std::string type;  // "headline" or "content"
    std::string text;
    int rebel = 0;
    int loyalist = 0;
    int crime = 0;
    int celebrity = 0;
    int industrial = 0;
    int social = 0;
    int north = 0;
    int south = 0;
    int west = 0;
    int east = 0;
    double sensation = 0.0;
    // Struck out: adds nothing to the article's sums and is left off the page.
    bool scratched = false;
    std::string id;
    // Read from the table but evaluated nowhere.
    std::string idReq;
    std::optional<std::string> rebelReq;
    int loyalistReq = -1;
    int weekReq = -1;
    int political = 0;
};

struct ArticleData {
    std::string title;
    std::vector<std::shared_ptr<ArticleLine>> content;
    int rebelSum = 0;
    int loyalistSum = 0;
    int crimeSum = 0;
    int celebritySum = 0;
    int industrialSum = 0;
    int socialSum = 0;
    int northSum = 0;
    int southSum = 0;
    int westSum = 0;
    int eastSum = 0;
    double sensationSum = 0.0;
    int politicalSum = 0;
    // The story id, recorded as happened once the article went to a journalist.
    std::string id;
    // Story-id expression that must hold; empty for none.
    std::string idReq;
    // Rebel-points expression: "-1" for none, ">N" at least N, "<N" at most N.
    // Nothing when the table row ends before its cell; the manager reads that as
    // "-1".
    std::optional<std::string> rebelReq;
    // Negative for none.
    int loyalistReq = -1;
    // The week the article is due in; negative for none.
    int weekReq = -1;
};

// Adds a line's value to an article's sum. A table can hold any integer in a
// cell, so the sum stops at the ends of the int range instead of wrapping.
inline void addScore(int& sum, int value) {
    const std::int64_t total = std::int64_t{sum} + value;
    sum = static_cast<int>(std::clamp<std::int64_t>(total, INT_MIN, INT_MAX));
}

using ArticleRef = std::shared_ptr<ArticleData>;
using ArticleList = std::vector<ArticleRef>;
