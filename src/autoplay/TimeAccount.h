/*
 * Splits wall time between activities by charging each gap between two frame() calls to the
 * activity named at the earlier one. Timed objects add their own spans through add(), into the
 * same map of rows. Those spans also lie within the frame gaps, so the printed rows overlap and
 * don't sum to the run's length.
 */
#pragma once
// Where a run's time goes: wall seconds and frames by what the player was
// doing, and the seconds of its own searches and screenshots within them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace game::autoplay {

inline double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class TimeAccount {
public:
    void frame(const std::string& activity) {
        const double now = secondsNow();
        // The first call only starts the clock: calls at 10.0 "a" and 10.5 "b" give "a" 0.5 s and
        // one frame, "b" nothing yet.
        if (m_last > 0) {
            auto& row = m_rows[m_activity];
            row.seconds += now - m_last;
            ++row.frames;
        }
        m_last = now;
        m_activity = activity;
    }
    void add(const std::string& what, double seconds) {
        auto& row = m_rows[what];
        row.seconds += seconds;
        ++row.frames;
    }
    void print() const {
        std::vector<std::pair<std::string, Row>> rows(m_rows.begin(), m_rows.end());
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
        for (const auto& [what, row] : rows) {
            char line[200];
            // Only names starting with "player " are counted as calls, so a Timed label needs that
            // prefix.
            std::snprintf(line, sizeof line, "autoplay: time %-28s %8.1f s %7ld %s", what.c_str(), row.seconds,
                          row.frames, what.rfind("player ", 0) == 0 ? "calls" : "frames");
            std::cout << line << std::endl;
        }
    }

private:
    struct Row {
        double seconds = 0;
        long frames = 0;
    };
    std::map<std::string, Row> m_rows;
    std::string m_activity;
    // Zero means no frame yet.
    double m_last = 0;
};

// Adds the seconds of its own lifetime to the account.
class Timed {
public:
    Timed(TimeAccount& account, std::string what)
        : m_account(account), m_what(std::move(what)), m_start(secondsNow()) {}
    ~Timed() { m_account.add(m_what, secondsNow() - m_start); }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    // Must outlive this object, whose destructor writes to it.
    TimeAccount& m_account;
    std::string m_what;
    double m_start;
};

}  // namespace game::autoplay
