#pragma once
// The scripted player's run: it takes each frame, follows the screens, runs
// the queued steps and, when the queue is empty, asks the strategy driver
// for the next ones; it judges the run (a failure, a screen that offers
// nothing for too long, a run that makes no progress) and ends it. Its parts,
// each with a room of its own: the step queue (Steps.h), the screen check
// (ScreenCheck.h), the strategy driver that plays the weeks
// (StrategyDriver.h) with the explorer (Explorer.h), and the game view
// (GameView.h), all that any of them reads of the game but the drawn
// texts (LayoutCheck.h).

#include <memory>
#include <optional>
#include <string>

#include "autoplay/GameView.h"
#include "autoplay/ScreenCheck.h"
#include "autoplay/Steps.h"
#include "autoplay/Strategy.h"
#include "autoplay/StrategyDriver.h"
#include "autoplay/TimeAccount.h"

namespace zoro {
class States;
}

namespace game::autoplay {

class Player {
public:
    Player(std::shared_ptr<zoro::States> machine, Strategy strategy, std::string shots);
    // A program that ends before the player has (a quit request from outside,
    // a signal that the platform turns into one) has not played to its end.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // 0 once the run has passed; 1 for a failed run or one cut short.
    int status() const { return m_done && !m_failed ? 0 : 1; }
    void frame();
    // Runs after the frame is drawn, before it is shown. While the player
    // sits still nothing is read, so that the desk is left to itself.
    void postrender() {
        if (!m_sitting) m_check.postrender();
    }

    // What the driver and the explorer play with.
    Steps& steps() { return m_steps; }
    // The window's targets, the search's time on the run's account.
    Targets scan() const;
    void dump(const std::string& label, const Targets& targets) { m_check.dump(label, targets); }
    // Screenshots are named after what they show; each once.
    void shotOnce(const std::string& label) {
        if (m_check.firstShot(label)) m_steps.push(Step(Step::shot, 0, 0, 0, label));
    }
    bool shotAsked(const std::string& label) const { return m_check.shotAsked(label); }
    // A failed run names its screen and the time on it, saves a screenshot of
    // its last frame (beside the others, or in the current folder when no
    // folder was given) and ends; the program's status is then 1.
    void fail(const std::string& why);
    // For a decision that finds nothing to do yet: waits a little, and fails
    // when the screen has offered nothing for the idle limit.
    void idle(const std::string& why);
    // What the player is about, for the time account.
    void setActivity(std::string activity) { m_activity = std::move(activity); }
    // Leaves the desk alone for `seconds` of the engine's clock; `hasSat`
    // once it has.
    void sitAtDesk(double seconds);
    bool hasSat() const { return m_sat; }
    double onScreenSeconds() const;
    // "on <screen> after <seconds> s there", for the error lines.
    std::string onScreen() const;
    // "week<n>", the start of a week's shots' names.
    static std::string weekLabel();

private:
    void decide();
    // Runs a step the queue hands back: a shot, or the end of the run.
    void runOwn(const Step& step);
    void quit();

    std::shared_ptr<zoro::States> m_machine;
    mutable TimeAccount m_time;
    Steps m_steps;
    ScreenCheck m_check;
    StrategyDriver m_driver;
    long m_frame = 0;
    std::string m_screen;
    // When the screen was entered, on the engine's clock.
    double m_screenSince = 0;
    double m_lastFrameTime = 0;
    bool m_done = false;
    bool m_failed = false;
    // Sitting at the desk with nothing done (KESTLUND_AUTOPLAY_DESK_IDLE),
    // and whether this run has sat there yet.
    bool m_sitting = false;
    bool m_sat = false;
    // Since when the screen offered nothing to do, and whether this decision
    // found nothing either.
    std::optional<double> m_idleSince;
    bool m_idleNow = false;
    // When the run last came to a new screen or sat still; with the steps'
    // last press, when it last made progress.
    double m_progressAt = 0;
    std::string m_activity;
};

}  // namespace game::autoplay
