/*
 * Drives one scripted run from the engine's frame callbacks. A frame first notes a change of
 * screen, then judges progress, and last runs the queued steps, asking the driver for more once
 * the queue is empty. A pending screenshot stops it short of the steps, so nothing is pressed
 * until the picture is taken. Failure replaces the queue with a closing sequence, and `m_done`
 * marks an end the run reached itself.
 */
#include "autoplay/Player.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "autoplay/Run.h"
#include "zoro/Zoro.h"

namespace game::autoplay {

// The screen check is handed `m_time` and the driver `m_machine`, so both must stay declared
// before them.
Player::Player(std::shared_ptr<zoro::States> machine, Strategy strategy, std::string shots)
    : m_machine(std::move(machine)),
      m_steps([this] { return scan(); }, [this](const std::string& why) { fail(why); }),
      m_check(std::move(shots), m_time,
              [this](double plainFor) {
                  char seconds[32];
                  std::snprintf(seconds, sizeof seconds, "%.1f", plainFor);
                  fail("the screen stays plain on " + screenName(m_machine) + " for " + seconds + " s");
              }),
      m_driver(*this, std::move(strategy), m_machine) {}

Player::~Player() {
    if (m_done) return;
    std::cout << "autoplay: error the program ended " << onScreen() << " before the player was done" << std::endl;
    m_time.frame("");
    m_time.print();
}

Targets Player::scan() const {
    const Timed timed(m_time, "player search");
    return findTargets();
}

// The engine's clock reads 0 once the core is gone, as it is when a run
// cut short reports from the destructor: the last frame's time holds.
double Player::onScreenSeconds() const { return std::max(engineNow(), m_lastFrameTime) - m_screenSince; }

std::string Player::onScreen() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", onScreenSeconds());
    return "on " + (m_screen.empty() ? std::string("no screen") : m_screen) + " after " + seconds + " s there";
}

std::string Player::weekLabel() { return "week" + std::to_string(currentWeek()); }

// The first failure wins, since later ones would restart the closing steps. `m_failed` also keeps
// `frame` from clearing those steps when the screen changes.
void Player::fail(const std::string& why) {
    if (m_failed) return;
    std::cout << "autoplay: error " << why << " (" << onScreen() << ")" << std::endl;
    m_failed = true;
    m_steps.clear();
    m_check.failing();
    m_steps.push(Step(Step::shot, 0, 0, 0, "failure"));
    m_steps.pushPause(0.1);
    m_steps.push(Step(Step::quit));
}

// Idle time runs across decisions until one finds something to do or the screen changes. At a
// tween scale of 0.1 the limit is 5 + 100 * 0.1 = 15 s. The queued wait spaces out the decisions.
void Player::idle(const std::string& why) {
    m_idleNow = true;
    if (!m_idleSince) m_idleSince = engineNow();
    if (engineNow() - *m_idleSince > IDLE_LIMIT_SECONDS + tweenSeconds(IDLE_LIMIT_TWEEN_SECONDS)) return fail(why);
    m_steps.pushWait(0.6);
}

// Sitting stops `postrender`, so a shot still pending would never be taken, and `frame` would wait
// on it for ever with the stall check off. Hence the call queues itself again until the shot is
// done.
void Player::sitAtDesk(double seconds) {
    m_sat = true;
    m_steps.pushCall([this, seconds] {
        // The desk's screenshot is taken from a drawn frame first.
        if (m_check.shotPending()) {
            m_steps.pushPause(0);
            sitAtDesk(seconds);
            return;
        }
        char line[96];
        std::snprintf(line, sizeof line, "desk idle for %.1f s from %.1f s", seconds, engineNow());
        log(line);
        m_sitting = true;
        m_steps.pushPause(seconds);
        m_steps.pushCall([this] {
            m_sitting = false;
            // Counts the sit as progress: after 120 s at the desk the 90 s stall limit would
            // otherwise trip on the next frame.
            m_progressAt = engineNow();
            log("desk idle over");
        });
    });
}

void Player::runOwn(const Step& step) {
    if (step.kind == Step::shot) return m_check.take(step.label);
    if (step.kind == Step::quit) quit();
}

// `m_done` is set before the shutdown, so that a later `frame` does nothing and the destructor
// reports no early end.
void Player::quit() {
    m_time.frame("");
    m_time.print();
    m_done = true;
    zoro::Zoro::shutdown();
}

// `idle` raises `m_idleNow` during the decision; if it stays false, the idle clock starts afresh.
void Player::decide() {
    m_idleNow = false;
    m_driver.decideScreen();
    if (!m_idleNow) m_idleSince.reset();
}

void Player::frame() {
    if (m_done) return;
    ++m_frame;
    m_lastFrameTime = engineNow();
    const std::string name = screenName(m_machine);
    if (name != m_screen) {
        char at[64];
        std::snprintf(at, sizeof at, " at frame %ld, %.1f s", m_frame, engineNow());
        log("screen " + name + at);
        m_screen = name;
        m_screenSince = engineNow();
        m_progressAt = engineNow();
        m_idleSince.reset();
        m_activity.clear();
        // Steps queued for the old screen would press targets that may be gone. The wait below
        // keeps the queue filled, so no decision is made in this frame.
        if (!m_failed) m_steps.clear();
        m_steps.pushWait(3);
    }
    m_time.frame(name + (m_activity.empty() ? "" : "/" + m_activity));
    // The failure's own steps (its screenshot, then the end) run on.
    const double progressAt = std::max(m_progressAt, m_steps.pressedAt());
    if (!m_failed && !m_sitting && engineNow() - progressAt > STALL_LIMIT_SECONDS) {
        char stalled[96];
        std::snprintf(stalled, sizeof stalled, "the run makes no progress: no new screen and no input for %.0f s",
                      engineNow() - progressAt);
        fail(stalled);
    }
    // A screenshot holds what comes after it until it is taken.
    if (m_check.shotPending()) return;
    if (m_steps.empty()) {
        if (m_failed) return quit();
        decide();
    }
    m_steps.runDue([this](const Step& step) { runOwn(step); });
}

}  // namespace game::autoplay
