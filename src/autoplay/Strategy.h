#pragma once
// What the scripted player decides, apart from how it clicks: for each of the
// four endings an editor who plays by the handbook's advice alone. He reads
// each line for its kind by its words (LineReader.h), strikes the kinds his
// ending wants gone, hands out the stories with most of the kind it wants,
// and sends the papers out in the same shares every week. He reads the
// week's stories, the weeks left and nothing else: never a line's points.
// Each editor in the one sentence a player could follow:
// - the careful rebel (the rebels' ending when the weeks run out): "Each week
//   hand out the stories with most hardship and one story that is mostly the
//   Order's word; strike every line of blame, and the Order's word wherever
//   the story is not mostly his.";
// - the loyal editor (the Order's ending when the weeks run out): "Hand out
//   the stories with most of the Order's word and strike every line of
//   hardship and of blame.";
// - the bold rebel (the paper shut with the city rising): "Play the careful
//   rebel until the week's card says three weeks left, then hand out the
//   stories with most blame and strike only the Order's word.";
// - the muckraker (the paper shut with the city quiet): "From the first week
//   hand out the stories with most blame and strike every line of hardship
//   and of the Order's word."
// Each sends a tenth of the papers to the North, a fifth to the West, three
// tenths to the East and two fifths to the South. The explorer, a fifth,
// first opens and tries everything the desk offers each week, then plays the
// week as the careful rebel; any ending ends its run. The player turns the
// answers into input.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/LineReader.h"
#include "game/ArticleData.h"
#include "game/ProfileData.h"

namespace game::autoplay {

// The editor's rules for one week.
struct Rules {
    // A short name for the log.
    std::string name;
    // Whether the lines of each kind (indexed by LineKind) are struck.
    std::array<bool, 4> strike{};
    // The kind the stories are chosen for: the stories with most lines of it
    // that stand once the rules have struck theirs come first.
    LineKind seek = LineKind::Hardship;
    // The careful rebel's week also carries one story of the Order's word,
    // printed whole but for its blame, to quiet the Bureau.
    bool governmentCopy = false;
};

class Strategy {
public:
    static constexpr const char* EXPLORER = "explorer";

    // Null for a name that is none of the four endings nor the explorer.
    static std::optional<Strategy> named(const std::string& ending);

    // The ending the run must reach; the explorer's name for the explorer.
    const std::string& ending() const { return m_ending; }
    bool explores() const { return m_ending == EXPLORER; }

    // The editor's rules this week, from the scores on the gauge (REB, the
    // city's leaning; SUS, the Bureau's suspicion) and the weeks left.
    Rules rules(int rebelScore, int suspicion, int weeksLeft) const;

    // The content lines (indexes into `article.content`) whose state should
    // change so that the lines of the kinds the rules strike are struck and
    // the others stand. One content line always stands, so that a journalist
    // can take the story: plain news first.
    static std::vector<std::size_t> linesToToggle(const ArticleData& article, const Rules& rules);

    // The stories to hand out, at most `count`, in the order of the pages.
    static std::vector<int> pickArticles(const ArticleList& articles, const Rules& rules, int count);

    // Each district's share of the print run (they add up to 1).
    static std::array<double, DISTRICT_COUNT> shares();

private:
    explicit Strategy(std::string ending) : m_ending(std::move(ending)) {}
    std::string m_ending;
};

}  // namespace game::autoplay
