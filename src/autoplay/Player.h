#pragma once
// The scripted player's own room: the one class that plays a run, its queue
// of input steps and the waits and limits every one of its files shares. The
// class's work lies in files of its own: AutoPlayer.cpp runs the queue once a
// frame and finds the mouse router's targets, StrategyDriver.cpp plays a week
// as the strategy's editor, Explorer*.cpp try everything the desk offers,
// ScreenCheck.cpp takes the screenshots and checks the screen's texts, and
// GameView.h is all it reads of the game.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/GameView.h"
#include "autoplay/LayoutCheck.h"
#include "autoplay/Strategy.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/WeekManager.h"
#include "game/components/desk/Article.h"
#include "prism/Renderer.h"
#include "zoro/Entity.h"
#include "zoro/Screen.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"

namespace game::autoplay {

// The engine's clock: the sum of the frame steps the game's screens and tweens
// are updated with, in seconds. Every wait and limit of the player is measured
// on it, so that they mean the same on a machine of any speed.
inline double engineNow() { return zoro::Zoro::current_time(); }

struct Step {
    enum Kind { move, down, up, key, wait, shot, call, quit };
    Step(Kind kind, int x = 0, int y = 0, double seconds = 0, std::string label = {})
        : kind(kind), x(x), y(y), seconds(seconds), label(std::move(label)) {}
    Kind kind = wait;
    int x = 0;
    int y = 0;
    // A wait lasts this long on the engine's clock, and one frame at least
    // (each input of the player then meets a frame of its own).
    double seconds = 0;
    // When a wait is over; set on the frame that reaches it.
    std::optional<double> until;
    std::string label;
    SDL_Keycode keycode = 0;
    std::function<void()> then;
};

// A target of the mouse router as found on screen: the window pixel nearest to
// the middle of the pixels where it is the topmost target.
struct Target {
    std::shared_ptr<zoro::Entity> entity;
    std::string name;
    int x = 0;
    int y = 0;
    int count = 0;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

using Targets = std::vector<Target>;

inline const Target* find(const Targets& targets, const std::string& name) {
    for (const auto& t : targets)
        if (t.name == name) return &t;
    return nullptr;
}

inline const Target* findPrefix(const Targets& targets, const std::string& prefix) {
    for (const auto& t : targets)
        if (t.name.rfind(prefix, 0) == 0) return &t;
    return nullptr;
}

inline double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Where a run's time goes: wall seconds and frames by what the player was
// doing, and the seconds of its own searches and screenshots within them.
class TimeAccount {
public:
    void frame(const std::string& activity) {
        const double now = secondsNow();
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
    TimeAccount& m_account;
    std::string m_what;
    double m_start;
};

// Limits and waits. Those that wait on the game's tweens are tween seconds: at
// the tween scale of 1, multiplied by the scale (`tweenSeconds`); the others
// are seconds on the engine's clock as they stand.

// The screen is sampled this often for being one plain colour; a screen plain
// at every sample for the limit (a load, then a fade in or out, takes less)
// stays plain.
inline constexpr double PLAIN_SAMPLE_SECONDS = 1;
inline constexpr double PLAIN_LIMIT_SECONDS = 5;
inline constexpr double PLAIN_LIMIT_TWEEN_SECONDS = 8;
// A screen that offers nothing to do (a view still opening, a target that has
// not come) for this long has failed.
inline constexpr double IDLE_LIMIT_SECONDS = 5;
inline constexpr double IDLE_LIMIT_TWEEN_SECONDS = 100;
// A run is judged by its progress, not by its length: one that has neither
// come to a new screen nor pressed anything for this long has stalled. The
// player's own waits for a screen (its idle and settling limits) are a few
// seconds; the engine's clock advances a quarter of a second at most a frame,
// so a loaded machine's slow frames do not bring a healthy run near it.
inline constexpr double STALL_LIMIT_SECONDS = 90;
// A target is taken where it stood for this long (and three searches), and it
// is waited for up to the limit: its tween seconds, and as many seconds as
// they are, for a loaded machine's frames take a quarter of a second each
// (the engine's longest step) and a search needs frames. Nor is a target
// given up before a few searches.
inline constexpr double SETTLE_TWEEN_SECONDS = 0.3;
inline constexpr double SETTLE_LIMIT_SECONDS = 4;
inline constexpr double SETTLE_LIMIT_TWEEN_SECONDS = 20;
inline constexpr int SETTLE_LEAST_SEARCHES = 6;
// A screenshot waits at most this long for the screen to come to rest.
inline constexpr double REST_LIMIT_SECONDS = 0.5;
inline constexpr double REST_LIMIT_TWEEN_SECONDS = 2;
// After a click on a screen that is clicked through (splash, intro, coffee
// break, the start of a week), the player waits for what the click started:
// the splash's steps fade out and in for 4 tween seconds, its last fade takes
// 2, and a click during a fade starts it again, so a quicker click would hold
// the screen plain. Those screens also take no press for a while after one
// (their cooldown, unscaled), which the player reads off the screen.
inline constexpr double CLICK_THROUGH_TWEEN_SECONDS = 4.4;
inline constexpr double CLICK_THROUGH_LEAST_SECONDS = 0.05;

// The distribution rows' slider track, in design pixels.
inline constexpr double TRACK_WIDTH = 224;
inline constexpr double KNOB_WIDTH = 8;

// The run's settings from the environment (none when unset or unreadable).
// The window size a run asks for, KESTLUND_WINDOW=<width>x<height>.
std::optional<std::pair<int, int>> requestedWindow();
// The week whose desk is played in full screen, KESTLUND_FULLSCREEN_WEEK=<week>.
std::optional<int> fullScreenWeek();
// How long the player first sits at the week's desk doing nothing,
// KESTLUND_AUTOPLAY_DESK_IDLE=<seconds>.
std::optional<double> deskIdleSeconds();
// The weeks the explorer explores, KESTLUND_AUTOPLAY_EXPLORE_WEEKS=<week>,...
// (from 0); every week when not set.
std::optional<std::set<int>> exploredWeeks();

// The program's window, for the events the player pushes.
Uint32 windowId();
// Alt+Enter, as a player toggles full screen.
void pushAltEnter();
// The program's resident memory.
long residentKiB();

class Player {
public:
    Player(std::shared_ptr<zoro::States> machine, Strategy strategy, std::string shots)
        : m_machine(std::move(machine)), m_strategy(std::move(strategy)), m_shots(std::move(shots)) {}
    // A program that ends before the player has (a quit request from outside,
    // a signal that the platform turns into one) has not played to its end.
    ~Player() {
        if (m_done) return;
        std::cout << "autoplay: error the program ended " << onScreen() << " before the player was done" << std::endl;
        m_time.frame("");
        m_time.print();
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // 0 once the run has passed; 1 for a failed run or one cut short.
    int status() const { return m_done && !m_failed ? 0 : 1; }
    void frame();
    // Runs after the frame is drawn, before it is shown: the back buffer then
    // holds the whole frame.
    void postrender() {
        // The game skips drawing a frame that would show what the last one
        // showed, as it does for a player; such a frame leaves nothing new
        // in the back buffer. A reading that is due is made from the next
        // frame, which is then drawn for it. While the player sits still
        // nothing is read, so that the desk is left to itself.
        if (m_sitting) return;
        if (const auto& renderer = zoro::Zoro::renderer; renderer && renderer->frame_kept) {
            if (engineNow() >= m_nextPlainSample || !m_pendingShot.empty()) renderer->invalidate();
            return;
        }
        if (engineNow() >= m_nextPlainSample) {
            m_nextPlainSample = engineNow() + PLAIN_SAMPLE_SECONDS;
            samplePlain();
        }
        if (m_pendingShot.empty()) return;
        if (m_pendingShot != "failure" && !atRest()) return;
        const std::string label = m_pendingShot;
        m_pendingShot.clear();
        screenshot(label);
    }

private:
    // One desk visit's plan: who gets which article.
    struct Assignment {
        int journalist = -1;
        int article = -1;
        int attempts = 0;
    };

    std::shared_ptr<zoro::States> m_machine;
    Strategy m_strategy;
    std::string m_shots;
    std::deque<Step> m_steps;
    long m_frame = 0;
    std::string m_screen;
    // When the screen was entered, on the engine's clock.
    double m_screenSince = 0;
    double m_lastFrameTime = 0;
    std::map<std::string, std::pair<double, double>> m_lastSeenAt;
    int m_cardStill = 0;
    int m_shotCount = 0;
    std::set<std::string> m_shotLabels;
    std::set<std::string> m_dumped;
    int m_cursorX = 480;
    int m_cursorY = 320;
    bool m_done = false;
    bool m_failed = false;
    // Sitting at the desk with nothing done (KESTLUND_AUTOPLAY_DESK_IDLE),
    // and whether this run has sat there yet.
    bool m_sitting = false;
    bool m_sat = false;
    std::string m_pendingShot;
    // What the frames drawn while a shot waits showed, and since when it waits.
    std::optional<std::vector<LayoutBox>> m_restBoxes;
    std::optional<double> m_restSince;
    bool atRest();
    // Since when every sample of the screen was one plain colour (none: the
    // last was not).
    std::optional<double> m_plainSince;
    double m_nextPlainSample = 0;

    // The desk visit.
    int m_visitWeek = -1;
    // Whether the explorer explores the week of this visit.
    bool exploring() const;
    bool m_planned = false;
    Leaning m_leaning;
    std::vector<Assignment> m_plan;
    std::size_t m_next = 0;
    int m_openArticle = -1;
    int m_lineClicks = 0;
    std::set<std::pair<int, std::size_t>> m_unstruck;
    int m_startClicks = 0;
    // The sales sheet's tutorial notes in the order they came.
    std::vector<std::string> m_salesNotes;
    int m_sendClicks = 0;
    // The overlay of the visit.
    int m_placed = 0;
    int m_pageTurns = 0;
    bool m_distributionShown = false;
    int m_slidersDone = 0;
    int m_storeClicks = 0;
    // Since when the screen offered nothing to do, and whether this decision
    // found nothing either.
    std::optional<double> m_idleSince;
    bool m_idleNow = false;
    // When the run last came to a new screen or pressed something.
    double m_progressAt = 0;
    double m_lastClickLog = -1e9;
    // Where the article folder was last seen: an open article makes the
    // desk's objects inactive, so the folder is no target while it lies open.
    std::optional<std::pair<int, int>> m_folderAt;
    // The explorer's tries of the visit, each a chain of steps, run in turn
    // before the week is played; and what the desk offered before the current
    // one opened something.
    std::deque<std::function<void()>> m_probes;
    bool m_probesQueued = false;
    bool m_explored = false;
    Targets m_before;
    // The prompts that come again, each answered both ways over the run:
    // refusals given in to and forced (in turn, the first given in to).
    int m_gaveIn = 0;
    int m_forced = 0;
    // "Print anyway?", answered in this order over the run: declined with no
    // story handed out; accepted with none, which says why it cannot print;
    // accepted with a journalist left out, which prints.
    enum class PrintAnyway { notAsked, declinedWithNone, acceptedWithNone, acceptedWithOneLeftOut };
    PrintAnyway m_printAnyway = PrintAnyway::notAsked;
    // The journalist the plan leaves without a story this visit, to be asked.
    std::optional<int> m_leftOut;
    // The layout's "not full" prompt, declined first, later accepted.
    enum class NotFull { notMet, declined, accepted };
    NotFull m_notFull = NotFull::notMet;
    // The explorer's tour of the overlay this visit, in the order it goes:
    // TO THE STORES pressed on the layout view before any share, every page
    // filled and turned to, TO THE STORES pressed on the districts' view
    // before any share, and back to the layout by its tab.
    enum class OverlayTour { start, sentEmptyLayout, pagesTurned, sentEmptyDistribution, backToLayout };
    OverlayTour m_overlayTour = OverlayTour::start;
    std::map<int, long> m_memory;
    // What the player is about, for the time account.
    std::string m_activity;
    mutable TimeAccount m_time;

    std::string screenName() const {
        return m_machine && m_machine->current_state ? m_machine->current_state->name : std::string();
    }
    int width() const {
        const auto s = zoro::Zoro::screen();
        return s ? static_cast<int>(s->get_w()) : 960;
    }
    int height() const {
        const auto s = zoro::Zoro::screen();
        return s ? static_cast<int>(s->get_h()) : 540;
    }
    void log(const std::string& line) const { std::cout << "autoplay: " << line << std::endl; }
    // The engine's clock reads 0 once the core is gone, as it is when a run
    // cut short reports from the destructor: the last frame's time holds.
    double onScreenSeconds() const { return std::max(engineNow(), m_lastFrameTime) - m_screenSince; }
    // "on <screen> after <seconds> s there", for the error lines.
    std::string onScreen() const {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", onScreenSeconds());
        return "on " + (m_screen.empty() ? std::string("no screen") : m_screen) + " after " + seconds + " s there";
    }
    // A failed run names its screen and the time on it, saves a screenshot of
    // its last frame (beside the others, or in the current folder when no
    // folder was given) and ends; the program's status is then 1.
    void fail(const std::string& why) {
        if (m_failed) return;
        std::cout << "autoplay: error " << why << " (" << onScreen() << ")" << std::endl;
        m_failed = true;
        m_steps.clear();
        m_pendingShot.clear();
        m_steps.push_back(Step(Step::shot, 0, 0, 0, "failure"));
        pushPause(0.1);
        m_steps.push_back(Step(Step::quit));
    }
    // For a decision that finds nothing to do yet: waits a little, and fails
    // when the screen has offered nothing for the idle limit.
    void idle(const std::string& why) {
        m_idleNow = true;
        if (!m_idleSince) m_idleSince = engineNow();
        if (engineNow() - *m_idleSince > IDLE_LIMIT_SECONDS + tweenSeconds(IDLE_LIMIT_TWEEN_SECONDS)) return fail(why);
        pushWait(0.6);
    }

    void pushMove(int x, int y) { m_steps.push_back(Step(Step::move, x, y)); }
    // Waits for a target to stand still: from the next frame on, the window is
    // searched once a frame until `pick` has found the same place for the
    // settling time and three searches in a row, then `then` runs with it;
    // after the limit (SETTLE_LIMIT_SECONDS and `limit` tween seconds) without, `otherwise`. What moves under the
    // pointer (a folder fanning out its cards, a tray sliding in) is thus met
    // where it comes to rest, as soon as it does.
    using Pick = std::function<const Target*(const Targets&)>;
    struct Settling {
        double until = 0;
        std::optional<std::pair<int, int>> last;
        double since = 0;
        int still = 0;
        int searches = 0;
    };
    void pushSettled(Pick pick, double limit, std::function<void(const Target&)> then,
                     std::function<void()> otherwise) {
        pushSettling(std::move(pick),
                     Settling{engineNow() + SETTLE_LIMIT_SECONDS + tweenSeconds(limit), std::nullopt, 0, 0, 0},
                     std::move(then), std::move(otherwise));
    }
    void pushSettling(Pick pick, Settling s, std::function<void(const Target&)> then, std::function<void()> otherwise) {
        pushPause(0);
        pushCall([this, pick = std::move(pick), s, then = std::move(then), otherwise = std::move(otherwise)]() mutable {
            const Targets now = scan();
            const Target* t = pick(now);
            const std::optional<std::pair<int, int>> at = t ? std::optional(std::make_pair(t->x, t->y)) : std::nullopt;
            if (at && at == s.last) {
                ++s.still;
            } else {
                s.still = 0;
                s.since = engineNow();
            }
            s.last = at;
            ++s.searches;
            if (at && s.still >= 2 && engineNow() - s.since >= tweenSeconds(SETTLE_TWEEN_SECONDS)) return then(*t);
            if (engineNow() > s.until && s.searches >= SETTLE_LEAST_SEARCHES) {
                std::ostringstream line;
                line << "no target came to rest in time ("
                     << (s.last ? "last at " + std::to_string(s.last->first) + "," + std::to_string(s.last->second)
                                : std::string("none seen"))
                     << ", the same on " << s.still + 1 << " searches)";
                log(line.str());
                return otherwise();
            }
            pushSettling(std::move(pick), s, std::move(then), std::move(otherwise));
        });
    }
    // The same wait as a step of a sequence read top to bottom: the target
    // found is kept in `into` for the steps queued after it, and a target
    // that does not come to rest fails the run with `failure` (the steps
    // after it are then never run).
    void pushSettledInto(Pick pick, const std::shared_ptr<Target>& into, std::string failure) {
        pushSettledInto(std::move(pick), into, [this, failure = std::move(failure)] { fail(failure); });
    }
    // As above, with `failing` to run instead, which ends in a failure of
    // its own (after it has, say, dumped what the screen offered).
    void pushSettledInto(Pick pick, const std::shared_ptr<Target>& into, std::function<void()> failing) {
        pushSettled(
            std::move(pick), SETTLE_LIMIT_TWEEN_SECONDS, [into](const Target& t) { *into = t; }, std::move(failing));
    }
    // A click on the target a step before found, once it has.
    void pushClickOn(const std::shared_ptr<Target>& target) {
        pushCall([this, target] { pushClick(target->x, target->y); });
    }
    // Whether the named scene entity stands elsewhere than when last asked
    // (or is asked for the first time): asked once a step, false once it has
    // come to rest. An entity that is not there does not move.
    bool moved(const std::string& name) {
        const auto at = worldPos(sceneEntity(name));
        if (!at) return false;
        const auto seen = m_lastSeenAt.find(name);
        const bool same = seen != m_lastSeenAt.end() && seen->second.first == at->x && seen->second.second == at->y;
        m_lastSeenAt[name] = {at->x, at->y};
        return !same;
    }
    static Pick named(const std::string& name) {
        return [name](const Targets& targets) { return find(targets, name); };
    }
    static Pick prefixed(const std::string& prefix) {
        return [prefix](const Targets& targets) { return findPrefix(targets, prefix); };
    }
    // Tween seconds as seconds on the engine's clock.
    static double tweenSeconds(double seconds) { return seconds * GlobalVars::TWEEN_SCALE; }
    // A wait for the game's tweens: `seconds` at the tween scale of 1.
    void pushWait(double seconds) { pushPause(tweenSeconds(seconds)); }
    // A wait of seconds on the engine's clock as they stand (one frame at least).
    void pushPause(double seconds) { m_steps.push_back(Step(Step::wait, 0, 0, seconds)); }
    void pushCall(std::function<void()> then) {
        Step step(Step::call);
        step.then = std::move(then);
        m_steps.push_back(std::move(step));
    }
    void pushClick(int x, int y) {
        pushMove(x, y);
        pushWait(0.2);
        m_steps.push_back(Step(Step::down, x, y));
        pushWait(0.2);
        m_steps.push_back(Step(Step::up, x, y));
        pushWait(0.2);
    }
    // A pointer move in `steps` moves at the tween scale of 0.25 (fewer at a
    // quicker one, four at least), a short wait after each.
    void pushGlide(int x0, int y0, int x1, int y1, int steps = 12) {
        const double fewer = std::max(0.2, GlobalVars::TWEEN_SCALE / 0.25);
        const int n = std::max(4, static_cast<int>(std::lround(steps * fewer)));
        for (int i = 1; i <= n; ++i) {
            pushMove(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
            pushWait(0.05);
        }
    }
    void pushPress(int x, int y) {
        pushMove(x, y);
        pushWait(0.2);
        m_steps.push_back(Step(Step::down, x, y));
        pushWait(0.2);
    }
    void pushRelease() {
        pushWait(0.25);
        m_steps.push_back(Step(Step::up, m_cursorX, m_cursorY));
        pushWait(0.4);
    }
    void pushDrag(int x0, int y0, int x1, int y1) {
        pushPress(x0, y0);
        pushGlide(x0, y0, x1, y1);
        pushWait(0.2);
        m_steps.push_back(Step(Step::up, x1, y1));
        pushWait(0.4);
    }
    // Screenshots are named after what they show; each once.
    void shotOnce(const std::string& label) {
        if (m_shotLabels.insert(label).second) m_steps.push_back(Step(Step::shot, 0, 0, 0, label));
    }

    void run(const Step& step);
    void decide();
    void decideScreen();
    // A click on a screen that is clicked through, and the wait for what it started.
    void clickThrough(int x, int y);
    Targets scan() const;
    void dump(const std::string& label, const Targets& targets);
    void screenshot(const std::string& label);
    void samplePlain();
    std::vector<unsigned char> readFrame() const;
    void ending();
    void newVisit();
    void planDesk();
    // Leaves the desk alone for `seconds` of the engine's clock.
    void sitAtDesk(double seconds);
    void decideDesk(const Targets& targets);
    // The explorer.
    void explore();
    void queueProbes();
    // Where a put-away object goes, by the way tried.
    enum class Way { back, tray, staff, folder, mat };
    static const char* wayName(Way way);
    std::optional<std::pair<int, int>> wayPlace(Way way, const std::string& home) const;
    // Opens `source` by laying it on the mat, waits for `opened` to show, runs
    // `inside` on it (its chain of steps), puts it away by `way` and checks
    // that the desk offers again all it offered before.
    void probeOpen(const std::string& what, const std::string& source, const std::string& opened, Way way,
                   std::function<void(const Target&)> inside);
    void putAway(const std::string& what, const std::string& opened, Way way, const std::string& home, int tries);
    // The pointer to where it opens nothing: above both folders' open areas,
    // which keep a folder open while the pointer is anywhere in them (they
    // reach past the window's middle), and right of the letters.
    void pushRest() { pushMove(width() * 520 / 960, height() * 30 / 540); }
    void checkDeskRestored(const std::string& what, Way way);
    // Fails unless the desk offers again, within the time a target has to
    // come to rest, every steady target it offered before (`m_before`).
    void checkDeskAsBefore(const std::string& after, std::optional<double> since = std::nullopt);
    void turnHandbookPages(const Target& book);
    // The explorer's stories: each opened from the stories folder, its
    // headline swapped both ways, dropped on a journalist's label, taken out
    // of her folder onto the mat and laid in the stories folder again.
    void probeStory(int article, int journalist);
    void swapHeadline(int article);
    void dropOnLabel(int article, int journalist);
    void checkLabelDrop(int article, int journalist, bool refuses, const std::string& underPointer);
    void takeBackFromFolder(int article, int journalist);
    // Empty when the card of `article` lies in the folder of `journalist` as
    // a taken story does; else what is wrong.
    std::string cardInFolder(int article, int journalist) const;
    void returnStory(int article, const std::string& from);
    // The story the mat shows open (-1: none), and whether the stories folder
    // holds its card.
    int openStory() const;
    // Runs `then` once the open paper has stopped sliding: filled after it
    // came in, it slides on until its whole text is inside the window, on
    // its own clock, which a still target alone does not show.
    void whenArticleRests(std::function<void()> then) {
        whenArticleRests(std::move(then), engineNow() + SETTLE_LIMIT_SECONDS);
    }
    void whenArticleRests(std::function<void()> then, double until) {
        pushPause(0);
        pushCall([this, then = std::move(then), until]() mutable {
            const auto view = openArticle();
            if (view && view->sliding() && engineNow() < until) return whenArticleRests(std::move(then), until);
            then();
        });
    }
    bool inStoriesFolder(int article) const;
    // The explorer's prompts and overlay: true when it has queued steps.
    bool explorePrompt(const Targets& targets);
    // SEND TO PRINT with no story handed out, answered by the tour's stage.
    void askToPrint(const Target& send);
    // The buttons named `prefix...` of the prompt entity `prompt`.
    static Pick promptButton(const std::string& prompt, const std::string& prefix);
    // Waits for a prompt's answer `button`, shoots the prompt (`shot`, after
    // the week), logs the answer as `what` and presses it; fails the run with
    // `failure` when the button does not come to rest.
    void pushAnswer(Pick button, std::string failure, const std::string& shot, const std::string& what);
    bool overlayOpen() const;
    // The layout's "not full" prompt at MAP, declined first, later accepted.
    void answerLayoutNotFull(const Target& map);
    bool exploreOverlay(const Targets& targets);
    bool exploreDistribution(const Targets& targets);
    // Presses a button and fails unless `changed` holds after the wait.
    void pressExpecting(const Target& button, const std::string& what, std::function<std::string()> changed);
    void decideOverlay(const Targets& targets);
    void decideDistribution(const Targets& targets);
    bool answerPrompts(const Targets& targets);
    void workOpenArticle(const Targets& targets);
    void openNextArticle(const Targets& targets);
    void handToJournalist(const Target& article, int journalist);
    // The window steps: the size the run asks for, and full screen on a desk.
    void sizeWindow(int w, int h);
    void toggleFullScreen(const Targets& targets);
    void awaitResize(int w0, int h0, bool into, const std::set<std::string>& before, int tries);
    bool m_windowAsked = false;
    // The desk played in full screen: before it, in full screen, back in the window.
    enum class FullScreen { before, in, back };
    FullScreen m_fullScreen = FullScreen::before;
    std::string weekLabel() const { return "week" + std::to_string(WeekManager::getWeek()); }
};

}  // namespace game::autoplay
