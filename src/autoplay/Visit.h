#pragma once
// One desk visit as the strategy driver plays it: the week, the plan (who
// gets which story) and how far the visit has come. The driver owns it and
// starts it afresh each week; the explorer reads it to know what the driver
// has done, and sends the driver back to the layout view when its tour does.

#include <cstddef>
#include <string>
#include <vector>

#include "autoplay/Strategy.h"

namespace game::autoplay {

struct Visit {
    // Who gets which story.
    struct Assignment {
        int journalist = -1;
        int article = -1;
        int attempts = 0;
    };

    int week = -1;
    bool planned = false;
    Rules rules;
    std::vector<Assignment> plan;
    // The first assignment of the plan not yet handed out.
    std::size_t next = 0;
    int openArticle = -1;
    // The line of the open story last clicked, and the clicks it has had.
    static constexpr std::size_t NO_LINE = static_cast<std::size_t>(-1);
    std::size_t clickedLine = NO_LINE;
    int lineClicks = 0;
    int startClicks = 0;
    // The sales sheet's tutorial notes in the order they came.
    std::vector<std::string> salesNotes;
    int sendClicks = 0;
    // The overlay: stories laid out, whether the districts' view was shown,
    // the sliders set and the presses of TO THE STORES.
    int placed = 0;
    bool distributionShown = false;
    int slidersDone = 0;
    int storeClicks = 0;
};

}  // namespace game::autoplay
