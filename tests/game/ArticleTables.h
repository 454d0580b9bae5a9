#pragma once
// Builds articles-table text for the tests: rows of 19 cells addressed by the
// reader's column constants.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/WeekManager.h"
#include "game/importers/ArticleCSVImporter.h"

namespace articletables {

using Col = importers::ArticleCSVImporter;

// The shipped table's header row: the reader finds its columns by these names,
// in the places of the reader's column constants.
inline const std::string HEADER =
    "Type;Text;Rebel;Loyalist;Crime;Celebrity;Industrial;Social;North;South;West;East;Sensation;Political;ID;"
    "ID requirement;Rebel requirement;Loyalist requirement;Week\n";

// A table of `rows` under the header.
inline std::string withHeader(const std::string& rows) { return HEADER + rows; }

inline std::string row(std::initializer_list<std::pair<int, std::string>> cells) {
    std::vector<std::string> c(19);
    for (const auto& [i, v] : cells) c[static_cast<std::size_t>(i)] = v;
    std::string out;
    for (std::size_t i = 0; i < c.size(); ++i) out += (i ? ";" : "") + c[i];
    return out + "\n";
}

struct Reqs {
    std::string idReq;
    std::string rebelReq;
    std::string loyalistReq;
    std::string weekReq;
};

// An article of one content line whose points make it of `type`: 's' societal,
// 'c' crime, 'i' industrial, 'e' celebrity, anything else all four (no points).
inline std::string story(const std::string& title, char type, const Reqs& r = {}, int rebel = 0) {
    const int column = type == 's' ? Col::H : type == 'c' ? Col::E : type == 'i' ? Col::G : type == 'e' ? Col::F : -1;
    std::string text = row({{Col::A, "Title"},
                            {Col::B, title},
                            {Col::N, title},
                            {Col::O, r.idReq},
                            {Col::P, r.rebelReq},
                            {Col::Q, r.loyalistReq},
                            {Col::R, r.weekReq}});
    if (column >= 0)
        text += row({{Col::A, "content"}, {Col::B, title + " text"}, {column, "5"}, {Col::C, std::to_string(rebel)}});
    else
        text += row({{Col::A, "content"}, {Col::B, title + " text"}, {Col::C, std::to_string(rebel)}});
    return text;
}

inline void goToWeek(int week) {
    WeekManager::Reset();
    for (int i = WeekManager::getWeek(); i < week; ++i) WeekManager::endWeek();
}

}  // namespace articletables
