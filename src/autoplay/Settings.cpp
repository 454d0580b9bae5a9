/*
 * Each reader parses its variable afresh on every call and keeps nothing, so an unset value and a
 * bad one look alike to the caller. reportUnreadableSettings tells them apart by checking the raw
 * variable beside the reader's empty answer.
 */
#include "autoplay/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace game::autoplay {

std::optional<std::pair<int, int>> requestedWindow() {
    const char* v = std::getenv("KESTLUND_WINDOW");
    int w = 0, h = 0;
    char rest = 0;
    // The trailing %c catches leftover text: "1280x720" fills two fields and passes, "1280x720p"
    // fills three and is refused.
    if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0) return std::nullopt;
    return std::make_pair(w, h);
}

std::optional<int> fullScreenWeek() {
    const char* v = std::getenv("KESTLUND_FULLSCREEN_WEEK");
    int week = 0;
    char rest = 0;
    if (!v || std::sscanf(v, "%d%c", &week, &rest) != 1 || week < 0) return std::nullopt;
    return week;
}

std::optional<double> deskIdleSeconds() {
    const char* v = std::getenv("KESTLUND_AUTOPLAY_DESK_IDLE");
    double seconds = 0;
    char rest = 0;
    // Written as a negation so that "nan", which %lf accepts, is refused too.
    if (!v || std::sscanf(v, "%lf%c", &seconds, &rest) != 1 || !(seconds > 0)) return std::nullopt;
    return seconds;
}

// The explorer plays the weeks it does not explore as it plays a week once
// explored.
std::optional<std::set<int>> exploredWeeks() {
    const char* v = std::getenv("KESTLUND_AUTOPLAY_EXPLORE_WEEKS");
    if (!v || !*v) return std::nullopt;
    std::set<int> weeks;
    std::istringstream list(v);
    std::string item;
    while (std::getline(list, item, ',')) {
        int week = -1;
        char rest = 0;
        // One bad item voids the whole list: "1,x" and "1,,2" both give none. A trailing comma
        // does no harm, as getline yields no item after it.
        if (std::sscanf(item.c_str(), "%d%c", &week, &rest) != 1 || week < 0) return std::nullopt;
        weeks.insert(week);
    }
    if (weeks.empty()) return std::nullopt;
    return weeks;
}

void reportUnreadableSettings() {
    if (const char* v = std::getenv("KESTLUND_WINDOW"); v && *v && !requestedWindow())
        std::cout << "autoplay: KESTLUND_WINDOW is no <width>x<height>: " << v << "; ignored" << std::endl;
    // Week 0 is a valid answer here, since the test is on the optional and not on the number in
    // it.
    if (const char* v = std::getenv("KESTLUND_FULLSCREEN_WEEK"); v && *v && !fullScreenWeek())
        std::cout << "autoplay: KESTLUND_FULLSCREEN_WEEK is no week number: " << v << "; ignored" << std::endl;
    if (const char* v = std::getenv("KESTLUND_AUTOPLAY_EXPLORE_WEEKS"); v && *v && !exploredWeeks())
        std::cout << "autoplay: KESTLUND_AUTOPLAY_EXPLORE_WEEKS is no list of weeks: " << v << "; every week explored"
                  << std::endl;
    if (const char* v = std::getenv("KESTLUND_AUTOPLAY_DESK_IDLE"); v && *v && !deskIdleSeconds())
        std::cout << "autoplay: KESTLUND_AUTOPLAY_DESK_IDLE is no number of seconds: " << v << "; ignored" << std::endl;
}

}  // namespace game::autoplay
