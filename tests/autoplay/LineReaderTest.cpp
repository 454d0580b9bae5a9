// The scripted player's reading of a line's kind from its words: the order of
// the readings (blame over the Order's word over hardship) and how a cue is
// matched (whole words; a starred cue's every ending; any case).

#include <gtest/gtest.h>

#include <string>

#include "autoplay/LineReader.h"

namespace {

using game::autoplay::LineKind;
using game::autoplay::readLine;

TEST(LineReader, ReadsEachKindAndPutsBlameFirst) {
    const struct {
        const char* text;
        LineKind kind;
    } cases[] = {
        // The Order speaks, acts as the subject, or is thanked.
        {"The Ministry says the bridge will open in May.", LineKind::OrdersWord},
        {"Guards closed the market at noon.", LineKind::OrdersWord},
        {"The market, the palace announced, will open at noon.", LineKind::OrdersWord},
        {"Shopkeepers thanked the patrol with a cake.", LineKind::OrdersWord},
        // Blame wins over the Order speaking and over hardship.
        {"The Guard says nothing, but critics say it was paid by the mill.", LineKind::Blame},
        {"Mothers queued in the cold and accused the council of lying.", LineKind::Blame},
        {"The dockers DEFIED the curfew.", LineKind::Blame},
        {"The ledger shows bribes to three clerks.", LineKind::Blame},
        // Hardship, when neither blame nor the Order's word.
        {"Mothers queued in the cold for bread.", LineKind::Hardship},
        {"Weavers will lose their wages.", LineKind::Hardship},
        // Plain news: no cue, or a cue only inside another word.
        {"The circus opens on Friday.", LineKind::Plain},
        {"The debate on the bridge went on until dawn.", LineKind::Plain},
        {"The old guardhouse is now a bakery.", LineKind::Plain},
        {"Scolding children, the teacher kept them in.", LineKind::Plain},
    };
    for (const auto& c : cases) EXPECT_EQ(readLine(c.text), c.kind) << c.text;
}

}  // namespace
