#pragma once
// The screen check: the screenshots of a run and the checks made on the drawn
// frame. A shot waits for the screen to come to rest, every shot's texts go
// to the text check (LayoutCheck.h), and a screen that stays one plain colour
// fails the run. It also logs each new list of targets a screen offers.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "autoplay/GameView.h"
#include "autoplay/LayoutCheck.h"
#include "autoplay/TimeAccount.h"

namespace game::autoplay {

class ScreenCheck {
public:
    // `shots` is the folder the shots go to (empty: none but the failure's);
    // `stayedPlain` fails the run with the seconds the screen has been plain.
    ScreenCheck(std::string shots, TimeAccount& time, std::function<void(double)> stayedPlain)
        : m_shots(std::move(shots)), m_time(time), m_stayedPlain(std::move(stayedPlain)) {}

    // Runs after the frame is drawn, before it is shown: the back buffer then
    // holds the whole frame, and the due sample or shot is read from it.
    void postrender();
    // Whether a shot with that label was asked for yet; asks for it now if not.
    bool firstShot(const std::string& label) { return m_shotLabels.insert(label).second; }
    bool shotAsked(const std::string& label) const { return m_shotLabels.count(label) > 0; }
    // A shot to take from the next frame at rest; what the player does next
    // waits for it.
    void take(const std::string& label) { m_pendingShot = label; }
    bool shotPending() const { return !m_pendingShot.empty(); }
    // The run has failed: a shot still waiting is dropped, and the failure's
    // shot is written even without a folder, into the current one.
    void failing() {
        m_failed = true;
        m_pendingShot.clear();
    }
    // Logs the targets a screen offers, each list once.
    void dump(const std::string& label, const Targets& targets);

private:
    void screenshot(const std::string& label);
    void samplePlain();
    std::vector<unsigned char> readFrame() const;
    bool atRest();

    std::string m_shots;
    TimeAccount& m_time;
    std::function<void(double)> m_stayedPlain;
    bool m_failed = false;
    int m_shotCount = 0;
    std::set<std::string> m_shotLabels;
    std::set<std::string> m_dumped;
    std::string m_pendingShot;
    // What the frames drawn while a shot waits showed, and since when it waits.
    std::optional<std::vector<LayoutBox>> m_restBoxes;
    std::optional<double> m_restSince;
    // Since when every sample of the screen was one plain colour (none: the
    // last was not).
    std::optional<double> m_plainSince;
    double m_nextPlainSample = 0;
};

}  // namespace game::autoplay
