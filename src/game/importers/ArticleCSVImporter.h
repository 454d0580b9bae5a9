#pragma once

#include <string>
#include <string_view>

#include "game/ArticleData.h"

namespace importers {

// Reads the articles table. Its first row that holds anything is the header:
// the reader finds each column it reads there by name (the names of
// `COLUMN_NAMES`, and of each topic's and district's column in their tables),
// so the spreadsheet may order its columns as it likes; a header without one
// of them is an error naming it. Below it, a "Title" row starts an article;
// "headline" and "content" rows add lines to it; every other row is skipped.
class ArticleCSVImporter {
public:
    // The columns' places in the shipped table, in the letters the spreadsheet
    // gives them. The reader itself goes by the header's names.
    static constexpr int A = 0;   // row kind
    static constexpr int B = 1;   // title or line text
    static constexpr int C = 2;   // rebel
    static constexpr int D = 3;   // loyalist
    static constexpr int E = 4;   // crime
    static constexpr int F = 5;   // celebrity
    static constexpr int G = 6;   // industrial
    static constexpr int H = 7;   // social
    static constexpr int I = 8;   // north
    static constexpr int J = 9;   // south
    static constexpr int K = 10;  // west
    static constexpr int L = 11;  // east
    static constexpr int M = 12;  // sensation (decimal comma allowed)
    static constexpr int S = 13;  // political
    static constexpr int N = 14;  // story id
    static constexpr int O = 15;  // id requirement expression
    static constexpr int P = 16;  // rebel-points requirement expression
    static constexpr int Q = 17;  // loyalist requirement
    static constexpr int R = 18;  // week requirement

    // The header names of the columns that are neither a topic's nor a
    // district's, with their places above.
    struct Column {
        const char* name;
        int shipped;
    };
    static constexpr Column COLUMN_NAMES[] = {
        {"Type", A},      {"Text", B}, {"Rebel", C},          {"Loyalist", D},          {"Sensation", M},
        {"Political", S}, {"ID", N},   {"ID requirement", O}, {"Rebel requirement", P}, {"Loyalist requirement", Q},
        {"Week", R},
    };

    static ArticleList LoadFromCSV(const std::string& id);
    // `id` names the table in messages.
    static ArticleList parse(std::string_view text, const std::string& id);
    // Drops a leading and then a trailing double quote.
    static std::string trimQuotes(const std::string& text);
};

}  // namespace importers
