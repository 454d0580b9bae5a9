#include "autoplay/AutoPlayer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "autoplay/LayoutCheck.h"
#include "autoplay/Strategy.h"
#include "game/ArticleManager.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/components/Handbook.h"
#include "game/components/LayoutPaper.h"
#include "game/components/MouseEvents.h"
#include "game/components/desk/Article.h"
#include "game/components/desk/ArticleDeskFolder.h"
#include "game/components/desk/Letter.h"
#include "game/components/desk/LetterDeskBundle.h"
#include "game/personality/Journalist.h"
#include "prism/Matrix.h"
#include "prism/Renderer.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/State.h"
#include "zoro/States.h"
#include "zoro/Text.h"
#include "zoro/Visual.h"
#include "zoro/Zoro.h"
#include "zoro_support/Emitter.h"
#include "zoro_support/utils/GeometryUtils.h"

#include <zlib.h>

namespace {

// The screenshots' deflate stream, by zlib at its quickest: the writer's own
// compressor costs a run more time than all its clicking.
unsigned char* quickDeflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS quickDeflate
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace game::autoplay {

namespace {

// The engine's clock: the sum of the frame steps the game's screens and tweens
// are updated with, in seconds. Every wait and limit of the player is measured
// on it, so that they mean the same on a machine of any speed.
double engineNow() { return zoro::Zoro::current_time(); }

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

const Target* find(const Targets& targets, const std::string& name) {
    for (const auto& t : targets)
        if (t.name == name) return &t;
    return nullptr;
}

const Target* findPrefix(const Targets& targets, const std::string& prefix) {
    for (const auto& t : targets)
        if (t.name.rfind(prefix, 0) == 0) return &t;
    return nullptr;
}

std::shared_ptr<zoro::Entity> sceneEntity(const std::string& name) {
    return zoro::Zoro::scene ? zoro::Zoro::scene->get(name) : nullptr;
}

// The paper that opens on the mat.
std::shared_ptr<components::desk::Article> openArticle() {
    const auto host = sceneEntity("article");
    return host ? std::dynamic_pointer_cast<components::desk::Article>(host->get("Article")) : nullptr;
}

// The entity of that name, or of that name made unique by the engine
// ("<name>.<id>"), the first of those in name order.
std::shared_ptr<zoro::Entity> sceneEntityNamed(const std::string& name) {
    if (auto exact = sceneEntity(name)) return exact;
    if (!zoro::Zoro::scene) return nullptr;
    const auto& all = zoro::Zoro::scene->entities;
    const std::string prefix = name + ".";
    const auto it = all.lower_bound(prefix);
    return it != all.end() && it->first.rfind(prefix, 0) == 0 ? it->second : nullptr;
}

// The names of the tutorial notes (not their pointers) that show now.
std::vector<std::string> shownTutorialNotes() {
    std::vector<std::string> out;
    if (!zoro::Zoro::scene) return out;
    for (const auto& [name, entity] : zoro::Zoro::scene->entities) {
        if (name.rfind("tutorial_", 0) != 0 || name.rfind("tutorial_pointer", 0) == 0) continue;
        const auto v = std::dynamic_pointer_cast<zoro::Visual>(entity);
        if (v && v->get_visible()) out.push_back(name);
    }
    return out;
}

// Where an entity's own origin lies in the window.
std::optional<prism::Vector> worldPos(const std::shared_ptr<zoro::Entity>& entity) {
    if (!entity || !entity->get_transform()) return std::nullopt;
    const auto& world = entity->get_transform()->get_world();
    if (!world || !world->get_pos()) return std::nullopt;
    return prism::Vector(world->get_pos()->x, world->get_pos()->y);
}

bool shown(const std::string& name) {
    const auto v = std::dynamic_pointer_cast<zoro::Visual>(sceneEntity(name));
    return v && v->get_visible();
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double secondsNow() {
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
constexpr double PLAIN_SAMPLE_SECONDS = 1;
constexpr double PLAIN_LIMIT_SECONDS = 5;
constexpr double PLAIN_LIMIT_TWEEN_SECONDS = 8;
// A screen that offers nothing to do (a view still opening, a target that has
// not come) for this long has failed.
constexpr double IDLE_LIMIT_SECONDS = 5;
constexpr double IDLE_LIMIT_TWEEN_SECONDS = 100;
// A run is judged by its progress, not by its length: one that has neither
// come to a new screen nor pressed anything for this long has stalled. The
// player's own waits for a screen (its idle and settling limits) are a few
// seconds; the engine's clock advances a quarter of a second at most a frame,
// so a loaded machine's slow frames do not bring a healthy run near it.
constexpr double STALL_LIMIT_SECONDS = 90;
// A target is taken where it stood for this long (and three searches), and it
// is waited for up to the limit: its tween seconds, and as many seconds as
// they are, for a loaded machine's frames take a quarter of a second each
// (the engine's longest step) and a search needs frames. Nor is a target
// given up before a few searches.
constexpr double SETTLE_TWEEN_SECONDS = 0.3;
constexpr double SETTLE_LIMIT_SECONDS = 4;
constexpr double SETTLE_LIMIT_TWEEN_SECONDS = 20;
constexpr int SETTLE_LEAST_SEARCHES = 6;
// A screenshot waits at most this long for the screen to come to rest.
constexpr double REST_LIMIT_SECONDS = 0.5;
constexpr double REST_LIMIT_TWEEN_SECONDS = 2;
// After a click on a screen that is clicked through (splash, intro, coffee
// break, the start of a week), the player waits for what the click started:
// the splash's steps fade out and in for 4 tween seconds, its last fade takes
// 2, and a click during a fade starts it again, so a quicker click would hold
// the screen plain. Those screens also take no press for a while after one
// (their cooldown, unscaled), which the player reads off the screen.
constexpr double CLICK_THROUGH_TWEEN_SECONDS = 4.4;
constexpr double CLICK_THROUGH_LEAST_SECONDS = 0.05;

// The distribution rows' slider track, in design pixels.
constexpr double TRACK_WIDTH = 224;
constexpr double KNOB_WIDTH = 8;

bool available(int j) {
    const auto journalist = JournalistManager::Get(j);
    return journalist && !journalist->get_resigned() && journalist->get_weekAbsence() == 0;
}

const char* const JOURNALIST_NAMES[] = {"EDDA", "OLRIC", "RUUD", "MAREN"};

// Whether journalist `j` refuses story `article` as it stands.
bool leansAway(int article, int j) {
    const auto journalist = JournalistManager::Get(j);
    return journalist && journalist->calculateOpinionDifference(article) >
                             static_cast<double>(personality::Journalist::REFUSAL_THRESHOLD);
}

int heldArticle(int j) {
    const auto journalist = JournalistManager::Get(j);
    return journalist ? journalist->get_articleIndex() : -1;
}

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
    // "Print anyway?": 0 not asked yet; 1 declined with no story handed out;
    // 2 accepted with no story handed out, which says why it cannot print;
    // 3 accepted with a journalist left out, which prints.
    int m_printTour = 0;
    // The journalist the plan leaves without a story this visit, to be asked.
    std::optional<int> m_leftOut;
    // The layout's "not full" prompt: 0 not met, 1 declined, 2 accepted.
    int m_layoutPromptTour = 0;
    // How far the explorer's tour of the overlay has come this visit.
    int m_overlayTour = 0;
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
    // What is left of the current screen's press cooldown, in seconds (0 for a
    // screen without one).
    double pressCooldown() const;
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
    // 0 before the full-screen desk, 1 in full screen, 2 back in the window.
    int m_fullScreen = 0;
    std::string weekLabel() const { return "week" + std::to_string(WeekManager::getWeek()); }
};

Uint32 windowId() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

// The window size a run asks for, KESTLUND_WINDOW=<width>x<height>.
std::optional<std::pair<int, int>> requestedWindow() {
    const char* v = std::getenv("KESTLUND_WINDOW");
    int w = 0, h = 0;
    char rest = 0;
    if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0) return std::nullopt;
    return std::make_pair(w, h);
}

// The week whose desk is played in full screen, KESTLUND_FULLSCREEN_WEEK=<week>.
std::optional<int> fullScreenWeek() {
    const char* v = std::getenv("KESTLUND_FULLSCREEN_WEEK");
    int week = 0;
    char rest = 0;
    if (!v || std::sscanf(v, "%d%c", &week, &rest) != 1 || week < 0) return std::nullopt;
    return week;
}

// How long the player first sits at the week's desk doing nothing,
// KESTLUND_AUTOPLAY_DESK_IDLE=<seconds>.
std::optional<double> deskIdleSeconds() {
    const char* v = std::getenv("KESTLUND_AUTOPLAY_DESK_IDLE");
    double seconds = 0;
    char rest = 0;
    if (!v || std::sscanf(v, "%lf%c", &seconds, &rest) != 1 || !(seconds > 0)) return std::nullopt;
    return seconds;
}

// The weeks the explorer explores, KESTLUND_AUTOPLAY_EXPLORE_WEEKS=<week>,...
// (from 0); every week when not set. It plays the others as it plays a week
// once explored.
std::optional<std::set<int>> exploredWeeks() {
    const char* v = std::getenv("KESTLUND_AUTOPLAY_EXPLORE_WEEKS");
    if (!v || !*v) return std::nullopt;
    std::set<int> weeks;
    std::istringstream list(v);
    std::string item;
    while (std::getline(list, item, ',')) {
        int week = -1;
        char rest = 0;
        if (std::sscanf(item.c_str(), "%d%c", &week, &rest) != 1 || week < 0) return std::nullopt;
        weeks.insert(week);
    }
    if (weeks.empty()) return std::nullopt;
    return weeks;
}

bool Player::exploring() const {
    if (!m_strategy.explores()) return false;
    static const std::optional<std::set<int>> weeks = exploredWeeks();
    return !weeks || weeks->count(m_visitWeek) > 0;
}

// Alt+Enter, as a player toggles full screen.
void pushAltEnter() {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event k{};
        k.type = type;
        k.key.windowID = windowId();
        k.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        k.key.keysym.sym = SDLK_RETURN;
        k.key.keysym.scancode = SDL_SCANCODE_RETURN;
        k.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&k);
    }
}

void Player::run(const Step& step) {
    SDL_Event e{};
    switch (step.kind) {
        case Step::move:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId();
            e.motion.x = step.x;
            e.motion.y = step.y;
            e.motion.xrel = step.x - m_cursorX;
            e.motion.yrel = step.y - m_cursorY;
            e.motion.state = 0;
            m_cursorX = step.x;
            m_cursorY = step.y;
            SDL_PushEvent(&e);
            break;
        case Step::down:
        case Step::up:
            m_progressAt = engineNow();
            e.type = step.kind == Step::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = step.kind == Step::down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = step.x;
            e.button.y = step.y;
            SDL_PushEvent(&e);
            break;
        case Step::key:
            m_progressAt = engineNow();
            for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                SDL_Event k{};
                k.type = type;
                k.key.windowID = windowId();
                k.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                k.key.keysym.sym = step.keycode;
                k.key.keysym.scancode = SDL_GetScancodeFromKey(step.keycode);
                SDL_PushEvent(&k);
            }
            break;
        case Step::shot: m_pendingShot = step.label; break;
        case Step::call:
            if (step.then) step.then();
            break;
        case Step::quit:
            m_time.frame("");
            m_time.print();
            m_done = true;
            zoro::Zoro::shutdown();
            break;
        case Step::wait: break;
    }
}

Targets Player::scan() const {
    const Timed timed(m_time, "player search");
    Targets out;
    const int w = width();
    const int h = height();
    // The router's candidates as it would weigh them (input on, entity active),
    // each hit shape carried into the window once for the whole search: the
    // deepest first, equal depths in the order registered, as the router
    // decides them. A shape is only tested at the pixels within its bounds.
    struct Candidate {
        std::shared_ptr<zoro::Entity> entity;
        double depth = 0;
        std::vector<zoro::utils::Vec4> corners;
        double left = 0, right = 0, top = 0, bottom = 0;
        std::vector<std::pair<int, int>> points;
    };
    std::vector<Candidate> candidates;
    for (const auto& weak : MouseEventHandler::Instance().listeners()) {
        const auto listener = weak.lock();
        if (!listener || !listener->get_allowInput()) continue;
        auto entity = listener->get_entity();
        if (!entity || !entity->get_active()) continue;
        std::shared_ptr<prism::geometry::Geometry> shape = listener->get_geometry();
        if (!shape)
            if (const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(entity)) shape = sprite->get_geometry();
        if (!shape || shape->vertices.empty()) continue;
        Candidate c{std::move(entity), listener->depth(), {}, 0, 0, 0, 0, {}};
        const prism::Matrix* world = nullptr;
        if (shape->transform)
            if (const auto& frame = shape->transform->get_world()) world = frame->get_matrix().get();
        for (const auto& vertex : shape->vertices) {
            prism::Vector p(vertex->pos->x, vertex->pos->y, vertex->pos->z);
            if (world) p.transform(*world);
            c.corners.push_back(zoro::utils::Vec4{p.x, p.y, p.z, 0});
        }
        c.left = c.right = c.corners.front().x;
        c.top = c.bottom = c.corners.front().y;
        for (const auto& p : c.corners) {
            c.left = std::min(c.left, p.x), c.right = std::max(c.right, p.x);
            c.top = std::min(c.top, p.y), c.bottom = std::max(c.bottom, p.y);
        }
        candidates.push_back(std::move(c));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
    const zoro::utils::GeometryUtils test;
    // Finer than the smallest target (a knob, 16 by 20 window pixels).
    const int stepPx = 12;
    for (int y = stepPx / 2; y < h; y += stepPx)
        for (int x = stepPx / 2; x < w; x += stepPx)
            for (auto& c : candidates) {
                if (x < c.left || x > c.right || y < c.top || y > c.bottom) continue;
                if (!test.point_in_polygon(zoro::utils::Vec4{double(x), double(y), 0, 0}, c.corners)) continue;
                c.points.emplace_back(x, y);
                break;
            }
    // Targets in the order of the first pixel found, as before: top row first.
    std::vector<const Candidate*> order;
    for (const auto& c : candidates)
        if (!c.points.empty()) order.push_back(&c);
    std::sort(order.begin(), order.end(), [](const Candidate* a, const Candidate* b) {
        return std::make_pair(a->points.front().second, a->points.front().first) <
               std::make_pair(b->points.front().second, b->points.front().first);
    });
    for (const Candidate* c : order) {
        double cx = 0, cy = 0;
        int top = h, bottom = 0, left = w, right = 0;
        for (const auto& [x, y] : c->points) {
            cx += x, cy += y;
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
        cx /= static_cast<double>(c->points.size());
        cy /= static_cast<double>(c->points.size());
        std::pair<int, int> best = c->points.front();
        double bestD = 1e18;
        for (const auto& p : c->points) {
            const double d = (p.first - cx) * (p.first - cx) + (p.second - cy) * (p.second - cy);
            if (d < bestD) bestD = d, best = p;
        }
        out.push_back({c->entity, c->entity->get_name(), best.first, best.second, static_cast<int>(c->points.size()),
                       top, bottom, left, right});
    }
    return out;
}

void Player::dump(const std::string& label, const Targets& targets) {
    std::ostringstream line;
    line << "targets " << label << ":";
    for (const auto& t : targets) line << " " << t.name << "@" << t.x << "," << t.y << "#" << t.count;
    if (m_dumped.insert(line.str()).second) log(line.str());
}

void Player::screenshot(const std::string& label) {
    const Timed timed(m_time, "player screenshot");
    const int w = width();
    const int h = height();
    // The writer turns the rows, which come bottom up, the right way round.
    const std::vector<unsigned char> pixels = readFrame();
    // Up to eight colours, from the top row on.
    std::set<std::uint32_t> colours;
    for (int y = h - 1; y >= 0 && colours.size() < 8; --y)
        for (int x = 0; x < w && colours.size() < 8; ++x) {
            const unsigned char* px = &pixels[(static_cast<std::size_t>(y) * w + x) * 3];
            colours.insert(px[0] << 16 | px[1] << 8 | px[2]);
        }
    ++m_shotCount;
    char name[160];
    std::snprintf(name, sizeof name, "%03d-%s.png", m_shotCount, label.c_str());
    const std::string seen = std::string(name) + " colours " + std::to_string(colours.size());
    LayoutCheck::run().shot(name, w, h);
    // Without a folder only the failure's screenshot is written, into the
    // current folder.
    std::string folder = m_shots;
    if (folder.empty() && m_failed) {
        char cwd[4096];
        folder = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    if (folder.empty()) return log("screen " + seen + " (not written: KESTLUND_AUTOPLAY_SHOTS is not set)");
    const std::string path = folder + "/" + name;
    // One filter for every row: choosing among the five costs more than it saves.
    stbi_write_force_png_filter = 1;
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), w, h, 3, pixels.data(), w * 3))
        return log("screen " + seen + " (could not write " + path + ")");
    log("screenshot " + seen + " written to " + path);
    // A fade passes through plain frames; a screen that stays plain is caught by
    // the sampling in `postrender`.
}

bool Player::atRest() {
    // A shot shows the screen at rest: every text and picture where the frame
    // before drew it. Slides run on tween time, and some on a clock of their
    // own, so a target standing still for a few searches does not show that
    // everything else has arrived; a hint that bobs for ever is shot once
    // the wait is over.
    std::vector<LayoutBox> boxes = drawnTexts();
    if (!m_restSince) m_restSince = engineNow();
    const auto same = [](const LayoutBox& a, const LayoutBox& b) {
        return a.name == b.name && a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    const bool still =
        m_restBoxes && std::equal(m_restBoxes->begin(), m_restBoxes->end(), boxes.begin(), boxes.end(), same);
    m_restBoxes = std::move(boxes);
    if (!still && engineNow() - *m_restSince < REST_LIMIT_SECONDS + tweenSeconds(REST_LIMIT_TWEEN_SECONDS)) {
        // The next frame is drawn to be compared, even where nothing moves.
        if (const auto& renderer = zoro::Zoro::renderer) renderer->invalidate();
        return false;
    }
    m_restBoxes.reset();
    m_restSince.reset();
    return true;
}

std::vector<unsigned char> Player::readFrame() const {
    // Opaque pixels of the frame just drawn, straight from the buffer.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width()) * height() * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width(), height(), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void Player::samplePlain() {
    const Timed timed(m_time, "player plain-screen sample");
    // Every pixel: the splash's thin lines of text fall between the points of
    // any sparse grid.
    const std::vector<unsigned char> pixels = readFrame();
    bool plain = true;
    for (std::size_t i = 3; i < pixels.size() && plain; i += 3)
        plain = pixels[i] == pixels[0] && pixels[i + 1] == pixels[1] && pixels[i + 2] == pixels[2];
    if (!plain) {
        m_plainSince.reset();
        return;
    }
    if (!m_plainSince) m_plainSince = engineNow();
    const double plainFor = engineNow() - *m_plainSince;
    if (plainFor >= PLAIN_LIMIT_SECONDS + tweenSeconds(PLAIN_LIMIT_TWEEN_SECONDS)) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", plainFor);
        fail("the screen stays plain on " + screenName() + " for " + seconds + " s");
    }
}

void Player::ending() {
    static const char* const endings[] = {"bankrupt_ending", "good_ending_1", "good_ending_2", "bad_ending_1",
                                          "bad_ending_2"};
    std::string chosen;
    for (const char* name : endings)
        if (shown(name)) chosen = name;
    const auto& p = Profile::Instance()->profileData;
    std::ostringstream line;
    line << "ending " << (chosen.empty() ? "none" : chosen) << " rebel " << p.rebelScore << " loyalist "
         << p.loyalistScore << " weeks_left " << WeekManager::getWeeksLeft();
    log(line.str());
    shotOnce("ending-" + (chosen.empty() ? std::string("none") : chosen));
    pushWait(0.2);
    const bool reached = m_strategy.explores() ? !chosen.empty() : chosen == m_strategy.ending();
    if (!reached) {
        pushCall([this, chosen] { fail("the ending is " + chosen + ", not " + m_strategy.ending()); });
        return;
    }
    pushCall([this] {
        if (m_strategy.explores()) {
            // Every prompt that can come again was answered both ways.
            std::string unmet;
            if (m_gaveIn == 0) unmet += " gave in to a refusal,";
            if (m_forced == 0) unmet += " forced a refused story,";
            if (m_printTour < 2) unmet += " answered \"Print anyway?\" both ways with no story out,";
            if (m_printTour < 3) unmet += " printed after \"Print anyway?\",";
            if (m_layoutPromptTour < 2) unmet += " answered the layout's \"not full\" prompt both ways,";
            if (!unmet.empty())
                return fail("over the whole run the explorer never" + unmet.substr(0, unmet.size() - 1));
        }
        if (FAULTS_FAIL_RUN && !LayoutCheck::run().total().clean())
            return fail("the text check found faults (" + LayoutCheck::run().summary() + ")");
        log("passed");
    });
    m_steps.push_back(Step(Step::quit));
}

void Player::newVisit() {
    m_visitWeek = WeekManager::getWeek();
    m_planned = false;
    m_plan.clear();
    m_next = 0;
    m_openArticle = -1;
    m_lineClicks = 0;
    m_startClicks = 0;
    m_salesNotes.clear();
    m_sendClicks = 0;
    m_placed = 0;
    m_pageTurns = 0;
    m_distributionShown = false;
    m_slidersDone = 0;
    m_storeClicks = 0;
    m_probes.clear();
    m_probesQueued = false;
    m_explored = false;
    m_leftOut.reset();
    m_overlayTour = 0;
    const int week = m_visitWeek;
    if (week == 1 || week == 6) {
        m_memory[week] = residentKiB();
        log("memory week " + std::to_string(week) + " start resident " + std::to_string(m_memory[week]) + " KiB");
        if (m_memory.count(1) && m_memory.count(6)) {
            const double change = (static_cast<double>(m_memory[6]) / static_cast<double>(m_memory[1]) - 1) * 100;
            std::ostringstream line;
            line << "memory week 6 against week 1: " << (change >= 0 ? "+" : "") << change << " % ("
                 << (std::abs(change) <= 10 ? "within" : "beyond") << " 10 %)";
            log(line.str());
        }
    }
}

void Player::sitAtDesk(double seconds) {
    m_sat = true;
    pushCall([this, seconds] {
        // The desk's screenshot is taken from a drawn frame first.
        if (!m_pendingShot.empty()) {
            pushPause(0);
            sitAtDesk(seconds);
            return;
        }
        char line[96];
        std::snprintf(line, sizeof line, "desk idle for %.1f s from %.1f s", seconds, engineNow());
        log(line);
        m_sitting = true;
        pushPause(seconds);
        pushCall([this] {
            m_sitting = false;
            m_progressAt = engineNow();
            log("desk idle over");
        });
    });
}

void Player::planDesk() {
    const auto& p = Profile::Instance()->profileData;
    m_leaning = m_strategy.leaning(p.rebelScore, p.loyalistScore, WeekManager::getWeeksLeft());
    std::vector<int> journalists;
    for (int j = 0; j < 4; ++j)
        if (available(j)) journalists.push_back(j);
    const std::vector<int> picked = Strategy::pickArticles(ArticleManager::getActiveArticleArray(), m_leaning,
                                                           static_cast<int>(journalists.size()));
    for (std::size_t k = 0; k < picked.size(); ++k) m_plan.push_back({journalists[k], picked[k], 0});
    std::ostringstream line;
    line << "week " << m_visitWeek << " rebel " << p.rebelScore << " loyalist " << p.loyalistScore << " leaning "
         << m_leaning.rebel << "/" << m_leaning.loyalist << " plan";
    for (const auto& a : m_plan) line << " article " << a.article << "->journalist " << a.journalist;
    log(line.str());
    m_planned = true;
}

bool Player::answerPrompts(const Targets& targets) {
    // A journalist's refusal is overruled: the editor wants this article
    // printed. The buttons' names carry a suffix of their own; a hidden
    // prompt's button is left alone.
    struct Prompt {
        const char* prompt;
        const char* button;
    };
    if (exploring() && explorePrompt(targets)) return true;
    for (const Prompt p : {Prompt{"refuse_prompt", "force_btn"}, Prompt{"no_content_prompt", "ok_btn"},
                           Prompt{"not_every_employee_prompt", "yes_btn"}}) {
        if (!shown(p.prompt)) continue;
        const Target* t = findPrefix(targets, p.button);
        if (!t) continue;
        log(std::string("prompt ") + p.prompt + ": " + p.button);
        shotOnce(weekLabel() + "-" + p.prompt);
        pushWait(0.2);
        pushClick(t->x, t->y);
        pushWait(0.8);
        return true;
    }
    return false;
}

double Player::pressCooldown() const {
    const auto state = m_machine ? m_machine->current_state : nullptr;
    if (!state) return 0;
    for (const char* field : {"m_currentMouseCooldown", "m_currentMouseTime"})
        if (state->has_field(field)) {
            const base::Dynamic left = state->get_field(field);
            if (left.is_number()) return left.as_float();
        }
    return 0;
}

void Player::decide() {
    m_idleNow = false;
    decideScreen();
    if (!m_idleNow) m_idleSince.reset();
}

void Player::clickThrough(int x, int y) {
    pushClick(x, y);
    pushPause(CLICK_THROUGH_LEAST_SECONDS);
    pushWait(CLICK_THROUGH_TWEEN_SECONDS);
}

void Player::decideScreen() {
    const std::string name = screenName();
    // The splash, the intro and the coffee break take no press for a while
    // after the last one (0.7 s of the engine's clock, which no tween scale
    // shortens): the player presses once that is over.
    if (const double cooldown = pressCooldown(); cooldown > 0) return pushPause(cooldown);
    const auto targets = scan();
    dump(name, targets);
    const int cx = width() / 2, cy = height() / 2;
    if (name == "EndState") {
        if (onScreenSeconds() < tweenSeconds(2.7)) return pushWait(0.6);
        return ending();
    }
    if (name == "MenuState") {
        if (const auto size = requestedWindow(); size && (width() != size->first || height() != size->second))
            return sizeWindow(size->first, size->second);
        for (const auto& t : targets)
            if (t.name.find("new") != std::string::npos || t.name.find("start") != std::string::npos) {
                if (!m_shotLabels.count("menu"))
                    log("window " + std::to_string(width()) + "x" + std::to_string(height()));
                shotOnce("menu");
                return pushClick(t.x, t.y), pushWait(1.2);
            }
    }
    if (name == "DeskState") return decideDesk(targets);
    const std::string label = name == "CoffeeState" ? weekLabel() + "-coffee-break" : name;
    // A screen clicked through for long is shown again every ten seconds.
    shotOnce(label + "-" + std::to_string(static_cast<long>(onScreenSeconds() / 10)));
    if (engineNow() - m_lastClickLog >= 5) {
        m_lastClickLog = engineNow();
        log("click through " + name + " " + onScreen());
    }
    clickThrough(cx, cy);
}

void Player::decideDesk(const Targets& targets) {
    if (m_visitWeek != WeekManager::getWeek()) newVisit();
    if (answerPrompts(targets)) return;
    if (find(targets, "send_to_stores") || find(targets, "distribution_button") ||
        find(targets, "layout_paper_picked_up")) {
        m_activity = "overlay";
        return decideOverlay(targets);
    }
    if (const Target* book = find(targets, "handbook_picked_up")) {
        // The week's card slides in beside the handbook; on a fast build the
        // shot came while it still stood partly outside the window.
        // A wait is a frame or two at a small tween scale: the card counts as
        // at rest once it has stood still for longer than its slide takes.
        if (moved("opinion_small")) m_cardStill = 0;
        if (++m_cardStill < 4) return pushWait(0.5);
        shotOnce(weekLabel() + "-handbook");
        log("put the handbook away");
        pushDrag(book->x, book->y, width() / 2, height() / 5);
        pushWait(1.2);
        return;
    }
    if (find(targets, "article")) {
        m_activity = "open article";
        return workOpenArticle(targets);
    }
    m_activity = "desk";
    if (!find(targets, "desk")) {
        m_activity = "start of week";
        // The start-of-week sequence: the week's title, last week's sales
        // sheet and the opinion sheet, each waiting for a click.
        if (onScreenSeconds() < tweenSeconds(2)) return pushWait(0.6);
        std::string what = "start";
        // The sheet stands on its bottom edge: in the window once that edge is.
        const auto salesSheet = std::dynamic_pointer_cast<zoro::Visual>(sceneEntityNamed("sales_bg"));
        if (salesSheet && salesSheet->get_visible() && salesSheet->get_pos() &&
            salesSheet->get_pos()->y <= height() + 1) {
            what = "sales-sheet";
            // In the first weeks each click shows the next note on the sheet:
            // one shot of each.
            for (const auto& note : shownTutorialNotes()) {
                auto seen = std::find(m_salesNotes.begin(), m_salesNotes.end(), note);
                if (seen == m_salesNotes.end()) seen = m_salesNotes.insert(seen, note);
                what += "-note-" + std::to_string(seen - m_salesNotes.begin() + 1);
            }
        } else if (sceneEntity("opinion_window") && m_startClicks > 0)
            what = "opinion-window";
        shotOnce(weekLabel() + "-" + what);
        if (++m_startClicks > 60) return fail("the start of the week does not end");
        pushWait(0.2);
        clickThrough(width() / 2, height() / 2);
        return;
    }
    if (!m_planned) {
        planDesk();
        shotOnce(weekLabel() + "-desk");
        if (const auto seconds = deskIdleSeconds(); seconds && !m_sat) return sitAtDesk(*seconds);
    }
    if (const auto week = fullScreenWeek(); week && *week == m_visitWeek && m_fullScreen == 0)
        return toggleFullScreen(targets);
    if (exploring() && !m_explored) {
        m_activity = "explore";
        return explore();
    }
    if (exploring() && m_printTour < 2 && m_next == 0) {
        bool handedOut = false;
        for (int j = 0; j < 4; ++j) handedOut = handedOut || heldArticle(j) >= 0;
        if (const Target* send = find(targets, "send_to_print"); send && !handedOut) return askToPrint(*send);
    }
    if (exploring() && m_printTour == 2 && !m_leftOut && m_next == 0 && m_plan.size() >= 2) {
        // One journalist goes without a story, so that SEND TO PRINT asks.
        m_leftOut = m_plan.back().journalist;
        m_plan.pop_back();
        log(std::string("explorer: ") + JOURNALIST_NAMES[*m_leftOut] + " is left without a story this week");
    }
    // Articles that were handed out count; a hand-out that did not stick is
    // tried again, a few times.
    while (m_next < m_plan.size() && heldArticle(m_plan[m_next].journalist) == m_plan[m_next].article) ++m_next;
    if (m_next < m_plan.size()) return openNextArticle(targets);
    if (m_fullScreen == 1) return toggleFullScreen(targets);
    if (const Target* send = find(targets, "send_to_print")) {
        if (++m_sendClicks > 5) return fail("the paper does not go to print");
        log("send to print");
        pushMove(send->x, send->y);
        pushSettled(
            named("send_to_print"), SETTLE_LIMIT_TWEEN_SECONDS,
            [this](const Target& button) {
                shotOnce(weekLabel() + "-send-to-print");
                pushClick(button.x, button.y);
                pushWait(1.6);
            },
            [] {});
        return;
    }
    idle("nothing to do on the desk");
}

void Player::sizeWindow(int w, int h) {
    if (m_windowAsked) {
        if (onScreenSeconds() > 10)
            return fail("the window does not take the size " + std::to_string(w) + "x" + std::to_string(h));
    } else {
        m_windowAsked = true;
        log("size the window " + std::to_string(w) + "x" + std::to_string(h));
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), w, h);
    }
    pushPause(0.2);
}

// Alt+Enter on the desk, and again once the week's stories are handed out:
// the desk is laid out for each size the window takes, and every object it
// offered before a change is offered after it.
void Player::toggleFullScreen(const Targets& targets) {
    const bool into = m_fullScreen == 0;
    m_fullScreen = into ? 1 : 2;
    std::set<std::string> before;
    for (const auto& t : targets) before.insert(t.name);
    const int w0 = width(), h0 = height();
    log(std::string(into ? "full screen" : "back to the window") + " from " + std::to_string(w0) + "x" +
        std::to_string(h0));
    pushCall(pushAltEnter);
    pushPause(0.1);
    pushCall([this, before = std::move(before), w0, h0, into] { awaitResize(w0, h0, into, before, 0); });
}

void Player::awaitResize(int w0, int h0, bool into, const std::set<std::string>& before, int tries) {
    if (width() == w0 && height() == h0) {
        if (tries > 50) return fail(std::string("the window does not go ") + (into ? "full screen" : "back"));
        pushPause(0.1);
        pushCall([this, w0, h0, into, before, tries] { awaitResize(w0, h0, into, before, tries + 1); });
        return;
    }
    log("window " + std::to_string(width()) + "x" + std::to_string(height()));
    pushWait(1.2);
    pushCall([this, before, into] {
        shotOnce(weekLabel() + (into ? "-desk-fullscreen" : "-desk-windowed"));
        std::set<std::string> now;
        for (const auto& t : scan()) now.insert(t.name);
        std::string missing;
        for (const auto& name : before)
            if (!now.count(name)) missing += " " + name;
        if (!missing.empty())
            fail(std::string("the desk no longer offers after ") +
                 (into ? "going full screen:" : "leaving full screen:") + missing);
    });
}

void Player::openNextArticle(const Targets& targets) {
    Assignment& a = m_plan[m_next];
    const Target* folder = findPrefix(targets, "folder_small");
    const Target* mat = find(targets, "deskmat");
    if (!folder || !mat) {
        // The folder stays open under the pointer.
        pushMove(width() / 2, height() / 3);
        return idle("the article folder or the mat is not on the desk");
    }
    if (++a.attempts > 4)
        return fail("article " + std::to_string(a.article) + " does not reach journalist " +
                    std::to_string(a.journalist));
    const int article = a.article;
    const int matX = mat->x, matY = mat->y;
    m_folderAt = std::make_pair(folder->x, folder->y);
    log("open article " + std::to_string(article));
    pushMove(folder->x, folder->y);
    pushSettled(
        named("paper_" + std::to_string(article)), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, article, matX, matY](const Target& card) {
            shotOnce(weekLabel() + "-article-folder");
            m_openArticle = article;
            m_lineClicks = 0;
            pushDrag(card.x, card.y, matX, matY);
            pushWait(1.2);
        },
        [this, article] {
            log("no card paper_" + std::to_string(article) + " in the open folder");
            pushMove(width() / 2, height() / 3);
            pushWait(0.8);
        });
}

void Player::workOpenArticle(const Targets& targets) {
    const Target* card = find(targets, "article");
    const auto view = openArticle();
    if (!view || !view->get_articleData()) return pushWait(0.4);
    // Lines are struck and the paper is shown once it has come to rest.
    if (view->sliding()) return pushWait(0.1);
    // The card under the pointer may have been another than the one aimed
    // at (the folder's cards move as it opens): the open one is worked on
    // when the plan has it, else it goes back to the folder.
    const ArticleList& active = ArticleManager::getActiveArticleArray();
    const auto open = std::find(active.begin(), active.end(), view->get_articleData());
    const int index = open == active.end() ? -1 : static_cast<int>(open - active.begin());
    std::size_t planned = m_plan.size();
    for (std::size_t k = m_next; k < m_plan.size(); ++k)
        if (m_plan[k].article == index) planned = k;
    if (planned == m_plan.size()) {
        const Target* folder = findPrefix(targets, "folder_small");
        if (folder) m_folderAt = std::make_pair(folder->x, folder->y);
        if (!card || !m_folderAt) return idle("article " + std::to_string(index) + " lies open, not one of the plan");
        log("article " + std::to_string(index) + " goes back to the folder");
        pushDrag(card->x, card->y, m_folderAt->first, m_folderAt->second);
        pushWait(1.2);
        return;
    }
    if (planned != m_next) std::swap(m_plan[planned].article, m_plan[m_next].article);
    m_openArticle = index;
    const auto article = view->get_articleData();
    std::vector<std::size_t> toggle = Strategy::linesToToggle(*article, m_leaning);
    // A line that three clicks have not changed is left as it stands.
    std::erase_if(toggle, [this](std::size_t line) { return m_unstruck.count({m_openArticle, line}) > 0; });
    if (!toggle.empty()) {
        if (++m_lineClicks > 3) {
            log("missed line " + std::to_string(toggle.front()) + " of article " + std::to_string(m_openArticle) +
                " does not change under the pointer; it stays as it is");
            m_unstruck.insert({m_openArticle, toggle.front()});
            m_lineClicks = 0;
            return pushWait(0.1);
        }
        // Content line k of the article is the card's text "content_<k>".
        int k = 0;
        for (std::size_t i = 0; i < toggle.front(); ++i)
            if (article->content[i] && article->content[i]->type == "content") ++k;
        const auto fields = view->fields();
        const auto it = fields.find("content_" + std::to_string(k));
        const auto at = it == fields.end() ? std::nullopt : worldPos(it->second);
        if (!at) return fail("the open article shows no line content_" + std::to_string(k));
        const auto ratio = it->second->get_transform()->get_world()->get_scale();
        const int x = static_cast<int>(at->x + 40 * (ratio ? ratio->x : 2));
        const int y = static_cast<int>(at->y + 4 * (ratio ? ratio->y : 2));
        log("strike/restore line " + std::to_string(toggle.front()) + " of article " + std::to_string(m_openArticle));
        pushClick(x, y);
        pushWait(0.4);
        return;
    }
    shotOnce(weekLabel() + "-article-" + std::to_string(m_openArticle));
    handToJournalist(*card, m_plan[m_next].journalist);
}

void Player::handToJournalist(const Target& article, int journalist) {
    log("hand article " + std::to_string(m_openArticle) + " to journalist " + std::to_string(journalist));
    const int w = width(), h = height();
    pushPress(article.x, article.y);
    pushGlide(article.x, article.y, w - 24, h - 40, 16);
    const auto missing = [this, journalist] {
        shotOnce(weekLabel() + "-staff-folders");
        log("folder of journalist " + std::to_string(journalist) + " not found; the article goes back");
        pushRelease();
        pushWait(0.8);
    };
    pushSettled(
        named("employee_folder_front_" + std::to_string(journalist)), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, journalist](const Target& folder) {
            // Up the right edge and onto the folder's upper strip: the cards
            // that other journalists hold rise under a pointer that crosses them
            // and would take the drop.
            const int x = width() - 24, y = folder.top + 10;
            pushGlide(m_cursorX, m_cursorY, x, y, 8);
            pushWait(0.6);
            pushRelease();
            pushWait(0.8);
            pushCall([this, journalist] {
                // The open folders with the article let go: carried, the
                // article hangs under the pointer, past the window's bottom
                // edge in a window no taller than the design.
                shotOnce(weekLabel() + "-staff-folders");
                log("journalist " + std::to_string(journalist) + " holds article " +
                    std::to_string(heldArticle(journalist)) + (shown("refuse_prompt") ? ", refuses" : "") +
                    (shown("no_content_prompt") ? ", no content" : ""));
                if (heldArticle(journalist) != m_openArticle)
                    shotOnce(weekLabel() + "-hand-" + std::to_string(m_openArticle));
            });
            // Away from the folders, which close behind the pointer.
            pushGlide(x, y, width() / 2, height() / 3, 6);
            pushWait(1.2);
        },
        missing);
}

void Player::decideOverlay(const Targets& targets) {
    // A notice of the overlay closes with a click.
    for (const char* notice : {"no_distribution_prompt", "no_map_prompt", "no_papers_prompt", "no_articles_in_paper"})
        if (shown(notice)) {
            log(std::string("notice ") + notice);
            shotOnce(weekLabel() + "-" + notice);
            pushClick(width() / 2, height() / 2);
            pushWait(0.8);
            return;
        }
    if (exploring() && exploreOverlay(targets)) return;
    if (find(targets, "send_to_stores") && m_distributionShown) return decideDistribution(targets);
    std::vector<int> held;
    for (int j = 0; j < 4; ++j)
        if (heldArticle(j) >= 0) held.push_back(heldArticle(j));
    if (m_placed < static_cast<int>(held.size())) {
        shotOnce(weekLabel() + "-overlay-layout");
        const Target* tray = find(targets, "ArticleTray");
        const Target* paper = find(targets, "layout_paper_picked_up");
        if (!tray || !paper) {
            return idle("the layout view has no tray or paper");
        }
        if (m_placed > 20) return fail("the articles do not go onto the paper");
        const int px = paper->x, py = paper->y;
        pushMove(tray->x, tray->y);
        pushSettled(
            prefixed("article_small"), SETTLE_LIMIT_TWEEN_SECONDS,
            [this, px, py](const Target& small) {
                shotOnce(weekLabel() + "-article-tray");
                log("lay out " + small.name + " on page " + std::to_string(m_placed));
                pushDrag(small.x, small.y, px, py);
                ++m_placed;
                // On to the next, empty page.
                pushSettled(
                    prefixed("next_page"), SETTLE_LIMIT_TWEEN_SECONDS,
                    [this](const Target& next) {
                        pushClick(next.x, next.y);
                        pushWait(1.2);
                    },
                    [] {});
            },
            [this] { fail("the article tray holds no article"); });
        return;
    }
    const Target* button = find(targets, "distribution_button");
    if (!button) {
        return idle("the layout view has no distribution button");
    }
    shotOnce(weekLabel() + "-overlay-layout-done");
    log("to the distribution view");
    // The tray overlaps the button's upper part.
    pushClick(button->x, button->bottom - 2);
    pushWait(1.6);
    m_distributionShown = true;
}

void Player::decideDistribution(const Targets& targets) {
    shotOnce(weekLabel() + "-overlay-distribution");
    if (exploring() && exploreDistribution(targets)) return;
    // The district rows' knobs, top to bottom.
    std::vector<const Target*> knobs;
    for (const auto& t : targets)
        if (t.name.rfind("knob", 0) == 0) knobs.push_back(&t);
    std::sort(knobs.begin(), knobs.end(), [](const Target* a, const Target* b) { return a->y < b->y; });
    const auto shares = Strategy::shares();
    if (m_slidersDone < 4) {
        if (knobs.size() < 4) {
            return idle("the distribution view shows " + std::to_string(knobs.size()) + " sliders");
        }
        const Target& knob = *knobs[static_cast<std::size_t>(m_slidersDone)];
        const int x = knob.x, y = knob.y;
        // The knob travels the track less its own width (8 design pixels)
        // and 2 more.
        const double pixelRatio = width() / 480.0;
        const double travel = (TRACK_WIDTH - KNOB_WIDTH - 2) * pixelRatio;
        const int to = x + static_cast<int>(travel * shares[static_cast<std::size_t>(m_slidersDone)] + pixelRatio);
        log("share " + std::to_string(shares[static_cast<std::size_t>(m_slidersDone)]) + " to district row " +
            std::to_string(m_slidersDone));
        pushPress(x, y);
        pushGlide(x, y, to, y, 10);
        pushRelease();
        ++m_slidersDone;
        return;
    }
    const Target* send = find(targets, "send_to_stores");
    if (++m_storeClicks > 5) return fail("the paper does not go to the stores");
    shotOnce(weekLabel() + "-overlay-distribution-shared");
    log("send to the stores");
    pushClick(send->x, send->y);
    pushWait(2.4);
}

// ---- the explorer ----
//
// Each try is a chain of steps that queues its next steps as it goes, so no
// decision of the player comes between them: the desk is left only as the try
// leaves it.

const char* Player::wayName(Way way) {
    switch (way) {
        case Way::back: return "its place";
        case Way::tray: return "the tray";
        case Way::staff: return "STAFF";
        case Way::folder: return "the article folder";
        case Way::mat: return "the mat";
    }
    return "?";
}

namespace {

// What the desk offers, as a player sees it: the targets whose presence does
// not hang on where the pointer is (the letter bundle and the staff folders
// open under it, the drag cursor follows it, a hint comes and goes).
bool steadyOffer(const std::string& name) {
    for (const char* moving : {"letter_desk_bundle_area", "employee_folder_", "cursor", "tutorial"})
        if (name.rfind(moving, 0) == 0) return false;
    return name.find(":small") == std::string::npos;
}

}  // namespace

std::optional<std::pair<int, int>> Player::wayPlace(Way way, const std::string& home) const {
    const auto at = [this](const std::string& name) -> std::optional<std::pair<int, int>> {
        // Names may carry a suffix of their own ("folder_small.<id>").
        const Target* t = findPrefix(m_before, name);
        return t ? std::optional(std::make_pair(t->x, t->y)) : std::nullopt;
    };
    switch (way) {
        // The letters' stack and STAFF are no targets of their own (the areas
        // that open them are not either): their drawn places.
        case Way::back:
            return home == "letter_bundle" ? std::optional(std::make_pair(static_cast<int>(width() * 0.38), 10))
                                           : at(home);
        case Way::tray: return at("letter_tray");
        case Way::staff: return std::make_pair(width() - 120 * width() / 960, height() - 25 * height() / 540);
        case Way::folder: return at("folder_small");
        case Way::mat: return at("deskmat");
    }
    return std::nullopt;
}

void Player::explore() {
    if (!m_probesQueued) {
        m_probesQueued = true;
        queueProbes();
    }
    if (m_probes.empty()) {
        m_explored = true;
        log("explorer: week " + std::to_string(m_visitWeek) + " explored; the week is played");
        return pushWait(0.2);
    }
    const auto probe = std::move(m_probes.front());
    m_probes.pop_front();
    probe();
}

void Player::queueProbes() {
    // The notes last: the rest of the desk is tried before a note is.
    std::vector<std::string> letters, notes;
    if (const auto bundle =
            std::dynamic_pointer_cast<components::desk::LetterDeskBundle>(sceneEntity("LetterDeskBundle")))
        for (const auto& letter : bundle->letters()) {
            if (!letter) continue;
            const auto view = std::dynamic_pointer_cast<components::desk::Letter>(letter->get("Letter"));
            const bool note = view && view->get_letterData() &&
                              components::desk::Letter::kindCode(view->get_letterData()->sender) == "N";
            (note ? notes : letters).push_back(letter->get_name());
        }
    log("explorer: week " + std::to_string(m_visitWeek) + " letters " + std::to_string(letters.size()) + ", notes " +
        std::to_string(notes.size()));
    // Every letter opened and put away, each by another way; the handbook
    // opened, leafed through and put away every way.
    const Way letterWays[] = {Way::tray, Way::staff, Way::folder, Way::mat, Way::back};
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const std::string name = letters[k];
        const Way way = letterWays[k % std::size(letterWays)];
        m_probes.push_back([this, name, way] { probeOpen("letter " + name, name + ":small", name, way, {}); });
    }
    // The handbook is leafed through once; it is put away every way.
    for (const Way way : letterWays)
        m_probes.push_back([this, way, leaf = way == letterWays[0]] {
            probeOpen("the handbook", "handbook", "handbook_picked_up", way,
                      leaf ? std::function<void(const Target&)>([this](const Target& book) { turnHandbookPages(book); })
                           : std::function<void(const Target&)>());
        });
    // Every story opened and laid back; the first ones each dropped on
    // another journalist's label on the way, so that every folder of the
    // week takes a drop (a story twice where there are more journalists than
    // stories).
    std::vector<int> journalists;
    for (int j = 0; j < 4; ++j)
        if (available(j)) journalists.push_back(j);
    const int stories = static_cast<int>(ArticleManager::getActiveArticleArray().size());
    const int drops = journalists.empty() ? stories : std::max(stories, static_cast<int>(journalists.size()));
    // Until a refusal has been given in to and one forced, the week's refusals
    // are sought out: a story dropped on whoever leans away from it.
    int refusalsWanted = (m_gaveIn == 0 ? 1 : 0) + (m_forced == 0 ? 1 : 0);
    std::set<std::pair<int, int>> dropped;
    for (int k = 0; stories > 0 && k < drops; ++k) {
        const int article = k % stories;
        const int journalist =
            static_cast<std::size_t>(k) < journalists.size() ? journalists[static_cast<std::size_t>(k)] : -1;
        if (journalist >= 0 && leansAway(article, journalist)) --refusalsWanted;
        dropped.insert({article, journalist});
        m_probes.push_back([this, article, journalist] { probeStory(article, journalist); });
    }
    for (int article = 0; article < stories && refusalsWanted > 0; ++article)
        for (const int journalist : journalists)
            if (refusalsWanted > 0 && !dropped.count({article, journalist}) && leansAway(article, journalist)) {
                --refusalsWanted;
                dropped.insert({article, journalist});
                m_probes.push_back([this, article, journalist] { probeStory(article, journalist); });
            }
    // A note by every way, one after the other.
    for (const auto& name : notes)
        for (const Way way : letterWays)
            m_probes.push_back([this, name, way] { probeOpen("the note " + name, name + ":small", name, way, {}); });
}

void Player::probeOpen(const std::string& what, const std::string& source, const std::string& opened, Way way,
                       std::function<void(const Target&)> inside) {
    // Away from everything that opens under the pointer.
    pushRest();
    pushWait(1.5);
    pushCall([this, what, source, opened, way, inside = std::move(inside)] {
        m_before = scan();
        dump("explorer before " + what, m_before);
        const Target* mat = find(m_before, "deskmat");
        if (!mat) return fail("the explorer finds no mat before opening " + what);
        const int matX = mat->x, matY = mat->y;
        // A letter's small view is found once the bundle opens under the pointer.
        if (source.find(":small") != std::string::npos) {
            pushMove(static_cast<int>(width() * 0.38), 8);
        }
        pushSettled(
            named(source), SETTLE_LIMIT_TWEEN_SECONDS,
            [this, what, opened, way, matX, matY, inside, source](const Target& t) {
                log("explorer: open " + what);
                pushDrag(t.x, t.y, matX, matY);
                pushSettled(
                    named(opened), SETTLE_LIMIT_TWEEN_SECONDS,
                    [this, what, opened, way, inside, source](const Target& view) {
                        shotOnce(weekLabel() + "-explore-" + opened);
                        if (inside) inside(view);
                        pushCall([this, what, opened, way, source] {
                            const std::string home =
                                source.find(":small") != std::string::npos ? std::string("letter_bundle") : source;
                            putAway(what, opened, way, home, 0);
                        });
                    },
                    [this, what] { fail("the explorer laid " + what + " on the mat and it does not open"); });
            },
            [this, what, source] {
                dump("explorer missing " + source, scan());
                fail("the explorer finds no " + source + " to open " + what + " with");
            });
    });
}

void Player::putAway(const std::string& what, const std::string& opened, Way way, const std::string& home, int tries) {
    const Targets now = scan();
    const Target* view = find(now, opened);
    if (!view) return checkDeskRestored(what, way);
    const auto place = wayPlace(tries == 0 ? way : Way::back, home);
    if (!place) {
        log("explorer: no place for " + std::string(wayName(way)) + "; " + what + " goes back");
        if (tries == 0) return putAway(what, opened, Way::back, home, 1);
        return fail("the explorer finds no place to put " + what + " away");
    }
    log("explorer: put " + what + " on " + wayName(tries == 0 ? way : Way::back));
    pushDrag(view->x, view->y, place->first, place->second);
    pushRest();
    pushWait(1.5);
    // The desk wakes, or the object stays open over it.
    pushSettled(
        [opened](const Targets& targets) {
            const Target* desk = find(targets, "desk");
            return desk ? desk : find(targets, opened);
        },
        SETTLE_LIMIT_TWEEN_SECONDS,
        [this, what, opened, way, home, tries](const Target&) {
            // Dropped on the mat, an object may stay open: then it goes home.
            const Targets after = scan();
            if (const Target* still = find(after, opened)) {
                dump("explorer " + opened + " still open", after);
                // Hidden, yet still the topmost target there: what lies under
                // it takes no click any more.
                if (!shown(opened)) {
                    shotOnce(weekLabel() + "-explore-lock");
                    return fail("after " + what + " was put on " + wayName(way) +
                                " its hidden view still takes the pointer at " + std::to_string(still->x) + "," +
                                std::to_string(still->y) + " (" + std::to_string(still->count) +
                                " points): the desk under it takes no click");
                }
                if (way == Way::mat && tries == 0) {
                    log("explorer: " + what + " stays open on the mat; it goes to its place");
                    return putAway(what, opened, Way::back, home, 1);
                }
                // Anywhere but on the mat, putting away closes it: open again,
                // it hides the desk the player meant to go back to.
                shotOnce(weekLabel() + "-explore-stays-open");
                return fail(what + " put on " + wayName(tries == 0 ? way : Way::back) + " stays open over the desk");
            }
            checkDeskRestored(what, way);
        },
        [this, what] { fail("the desk does not come back after " + what + " was put away"); });
}

void Player::checkDeskRestored(const std::string& what, Way way) {
    checkDeskAsBefore(what + " was put on " + wayName(way));
}

void Player::checkDeskAsBefore(const std::string& after, std::optional<double> since) {
    const Targets now = scan();
    std::set<std::string> missing;
    for (const auto& t : m_before)
        if (steadyOffer(t.name) && !find(now, t.name)) missing.insert(t.name);
    if (missing.empty()) return log("explorer: " + after + "; the desk is as it was");
    // What still slides is given the time a target has to come to rest; a
    // desk that stays changed for longer has lost what it offered.
    if (!since) since = engineNow();
    if (engineNow() - *since < SETTLE_LIMIT_SECONDS + tweenSeconds(SETTLE_LIMIT_TWEEN_SECONDS)) {
        pushPause(0.05);
        return pushCall([this, after, since] { checkDeskAsBefore(after, since); });
    }
    std::string list;
    for (const auto& name : missing) list += " " + name;
    dump("explorer after " + after, now);
    shotOnce(weekLabel() + "-explore-lock");
    fail("after " + after + " the desk no longer offers" + list);
}

void Player::turnHandbookPages(const Target& book) {
    // The corners of the page turn it: next at the top right, back at the top
    // left (20 by 17 design pixels each).
    const auto host = sceneEntity("handbook_picked_up");
    const auto handbook = host ? std::dynamic_pointer_cast<components::Handbook>(host->get("Handbook")) : nullptr;
    if (!handbook) return fail("the open handbook has no pages to turn");
    // The page's edges as the search found them (within a search step).
    const double ratio = width() / 480.0;
    const int nextX = static_cast<int>(book.right - 10 * ratio), backX = static_cast<int>(book.left + 10 * ratio);
    const int y = static_cast<int>(book.top + 8 * ratio);
    const auto turn = [this, handbook, y](int x, int to, const char* which) {
        pushClick(x, y);
        pushWait(0.6);
        pushCall([this, handbook, to, which] {
            if (handbook->currentPage() != to)
                return fail(std::string("the handbook's ") + which + " corner leaves it on page " +
                            std::to_string(handbook->currentPage() + 1) + ", not " + std::to_string(to + 1));
            shotOnce(weekLabel() + "-explore-handbook-page-" + std::to_string(to + 1));
        });
    };
    const int pages = 3;
    for (int p = 1; p < pages; ++p) turn(nextX, p, "next-page");
    for (int p = pages - 2; p >= 0; --p) turn(backX, p, "previous-page");
}

// Text as read, whatever lines it was wrapped into.
std::string words(const std::string& text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string cardText(const std::string& card) {
    const auto entity = sceneEntity(card);
    if (!entity) return {};
    for (const auto& child : entity->children)
        if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child)) return text->get_text();
    return {};
}

// The middle of a sprite's picture in the window.
std::optional<std::pair<int, int>> middleOf(const std::shared_ptr<zoro::Sprite>& sprite) {
    const auto shape = sprite ? sprite->get_geometry() : nullptr;
    if (!shape || shape->vertices.empty()) return std::nullopt;
    const prism::Matrix* world = nullptr;
    if (shape->transform)
        if (const auto& frame = shape->transform->get_world()) world = frame->get_matrix().get();
    double x = 0, y = 0;
    for (const auto& vertex : shape->vertices) {
        prism::Vector p(vertex->pos->x, vertex->pos->y, vertex->pos->z);
        if (world) p.transform(*world);
        x += p.x, y += p.y;
    }
    const auto n = static_cast<double>(shape->vertices.size());
    return std::make_pair(static_cast<int>(x / n), static_cast<int>(y / n));
}

std::string nameUnder(int x, int y) {
    const auto target = MouseEventHandler::Instance().getDeepestObject(prism::Vector(x, y));
    const auto entity = target ? target->get_entity() : nullptr;
    return entity ? entity->get_name() : "nothing";
}

std::shared_ptr<components::desk::ArticleDeskFolder> storiesFolder() {
    const auto host = sceneEntity("article_folder");
    return host ? std::dynamic_pointer_cast<components::desk::ArticleDeskFolder>(host->get("ArticleDeskFolder"))
                : nullptr;
}

std::shared_ptr<components::LayoutPaper> layoutPaper() {
    const auto host = sceneEntity("layout_paper_picked_up");
    return host ? std::dynamic_pointer_cast<components::LayoutPaper>(host->get("LayoutPaper")) : nullptr;
}

int Player::openStory() const {
    const auto view = openArticle();
    if (!view || !view->get_articleData() || !shown("article")) return -1;
    const ArticleList& active = ArticleManager::getActiveArticleArray();
    const auto at = std::find(active.begin(), active.end(), view->get_articleData());
    return at == active.end() ? -1 : static_cast<int>(at - active.begin());
}

bool Player::inStoriesFolder(int article) const {
    const auto folder = storiesFolder();
    return folder && folder->findArticle(sceneEntity("paper_" + std::to_string(article)));
}

void Player::probeStory(int article, int journalist) {
    const std::string what = "story " + std::to_string(article);
    const std::string card = "paper_" + std::to_string(article);
    pushRest();
    pushWait(1.5);
    pushCall([this, article, journalist, what, card] {
        m_before = scan();
        const Target* mat = find(m_before, "deskmat");
        const Target* folder = findPrefix(m_before, "folder_small");
        if (!mat || !folder) return fail("the explorer finds no mat or stories folder before opening " + what);
        if (!inStoriesFolder(article)) return fail("the stories folder does not hold " + what + " at the week's start");
        m_folderAt = std::make_pair(folder->x, folder->y);
        const int matX = mat->x, matY = mat->y;
        log("explorer: open " + what + " from the stories folder");
        pushMove(folder->x, folder->y);
        pushSettled(
            named(card), SETTLE_LIMIT_TWEEN_SECONDS,
            [this, article, journalist, what, matX, matY](const Target& t) {
                pushDrag(t.x, t.y, matX, matY);
                pushWait(0.8);
                pushSettled(
                    named("article"), SETTLE_LIMIT_TWEEN_SECONDS,
                    [this, article, journalist, what](const Target&) {
                        if (openStory() != article)
                            return fail("the card of " + what + " laid on the mat opened story " +
                                        std::to_string(openStory()));
                        whenArticleRests([this, article, journalist] {
                            shotOnce(weekLabel() + "-explore-story-" + std::to_string(article));
                            swapHeadline(article);
                            pushCall([this, article, journalist] {
                                if (journalist < 0) return returnStory(article, "the mat");
                                dropOnLabel(article, journalist);
                            });
                        });
                    },
                    [this, what] { fail(what + " laid on the mat does not open"); });
            },
            [this, what, card] {
                dump("explorer missing " + card, scan());
                fail("the open stories folder shows no card of " + what);
            });
    });
}

void Player::swapHeadline(int article) {
    const auto& data = ArticleManager::getActiveArticleArray()[static_cast<std::size_t>(article)];
    const auto headlines = std::count_if(data->content.begin(), data->content.end(),
                                         [](const auto& line) { return line && line->type == "headline"; });
    if (headlines < 2) return;
    // The other headline, then the first again: the card shows each as chosen.
    for (int turn = 0; turn < 2; ++turn)
        pushCall([this, article, data] {
            const auto view = openArticle();
            const auto at = view ? middleOf(view->headlineStrip()) : std::nullopt;
            if (!at) return fail("the open story " + std::to_string(article) + " shows no headline to click");
            const std::string before = components::desk::ArticleDeskFolder::cardHeadline(*data);
            log("explorer: choose the other headline of story " + std::to_string(article));
            pushClick(at->first, at->second);
            pushWait(0.4);
            pushCall([this, article, data, before] {
                const std::string chosen = components::desk::ArticleDeskFolder::cardHeadline(*data);
                if (chosen == before)
                    return fail("a click on the headline of the open story " + std::to_string(article) + " keeps \"" +
                                before + "\"");
                const std::string card = words(cardText("paper_" + std::to_string(article)));
                if (card != words(chosen)) {
                    std::string why = "the card of story " + std::to_string(article);
                    why += " shows \"" + card + "\"";
                    why += " after the headline \"" + chosen + "\" was chosen";
                    return fail(why);
                }
                whenArticleRests(
                    [this, article] { shotOnce(weekLabel() + "-explore-headline-" + std::to_string(article)); });
            });
        });
}

void Player::dropOnLabel(int article, int journalist) {
    const Targets seen = scan();
    const Target* open = find(seen, "article");
    if (!open) return fail("story " + std::to_string(article) + " lies open, yet the mat offers it to no drag");
    const bool refuses = leansAway(article, journalist);
    const std::string folderName = "employee_folder_front_" + std::to_string(journalist);
    log("explorer: drop story " + std::to_string(article) + " on " + JOURNALIST_NAMES[journalist] + "'s label" +
        (refuses ? " (she leans away from it)" : ""));
    const int w = width(), h = height();
    pushPress(open->x, open->y);
    pushGlide(open->x, open->y, w - 24, h - 40, 16);
    pushSettled(
        named(folderName), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, article, journalist, refuses, folderName](const Target& folder) {
            // The label: the name on the folder's tab.
            int x = folder.x, y = folder.top + 10;
            if (const auto entity = sceneEntity(folderName))
                for (const auto& child : entity->children)
                    if (child->get_name().rfind("name_label", 0) == 0)
                        if (const auto at = worldPos(child)) x = static_cast<int>(at->x), y = static_cast<int>(at->y);
            // Up the right edge, then along the tab to the name.
            pushGlide(m_cursorX, m_cursorY, width() - 24, y, 8);
            pushGlide(width() - 24, y, x, y, 6);
            pushWait(0.6);
            auto under = std::make_shared<std::string>();
            pushCall([under, x, y] { *under = nameUnder(x, y); });
            pushRelease();
            pushWait(0.8);
            pushCall([this, article, journalist, refuses, under] {
                // Once let go, as the strategies' shot of the open folders.
                shotOnce(weekLabel() + "-explore-staff-folders");
                checkLabelDrop(article, journalist, refuses, *under);
            });
        },
        [this, article, journalist] {
            pushRelease();
            fail("story " + std::to_string(article) + " carried to STAFF opens no folder of " +
                 JOURNALIST_NAMES[journalist]);
        });
}

void Player::checkLabelDrop(int article, int journalist, bool refuses, const std::string& underPointer) {
    const std::string story = "story " + std::to_string(article);
    const std::string label = std::string(JOURNALIST_NAMES[journalist]) + "'s label";
    for (int k = 0; k < 4; ++k)
        if (k != journalist && heldArticle(k) == article) {
            std::string why = story;
            for (const std::string& part :
                 {std::string(" dropped on "), label, std::string(" went to "), std::string(JOURNALIST_NAMES[k]),
                  std::string(" (under the pointer: "), underPointer, std::string(")")})
                why += part;
            return fail(why);
        }
    if (shown("no_content_prompt")) {
        log("explorer: " + story + " has no content to hand out");
        return returnStory(article, label);
    }
    if (refuses != shown("refuse_prompt"))
        return fail(story + " dropped on " + label +
                    (refuses ? " is not refused, though she leans away from it"
                             : " is refused, though she does not lean away from it") +
                    " (under the pointer: " + underPointer + ")");
    if (refuses) {
        // Given in to and forced in turn over the run, the first given in to:
        // both answers are met.
        const bool force = m_gaveIn > m_forced;
        const Targets seen = scan();
        const Target* button = findPrefix(seen, force ? "force_btn" : "give_in_btn");
        if (!button) return fail("the refusal of " + story + " offers no " + (force ? "Force" : "Give in"));
        shotOnce(weekLabel() + "-explore-refusal-" + std::to_string(article));
        log(std::string("explorer: ") + (force ? "force " : "give in on ") + story);
        pushClick(button->x, button->y);
        pushWait(0.8);
        return pushCall([this, article, journalist, force, story] {
            if (shown("refuse_prompt")) return fail(story + "'s refusal stays after its answer");
            const std::string name = JOURNALIST_NAMES[journalist];
            if (force) {
                // Forced, she holds it as if she had taken it.
                if (heldArticle(journalist) != article) return fail(story + " forced on " + name + " is not hers");
                if (const std::string fault = cardInFolder(article, journalist); !fault.empty())
                    return fail(story + " forced on " + name + ": " + fault);
                ++m_forced;
                return takeBackFromFolder(article, journalist);
            }
            if (heldArticle(journalist) != -1)
                return fail("given in on " + story + ", " + name + " holds story " +
                            std::to_string(heldArticle(journalist)));
            if (!inStoriesFolder(article))
                return fail("given in on " + story + ", the story is not back in the stories folder");
            ++m_gaveIn;
            returnStory(article, "the refusal");
        });
    }
    if (heldArticle(journalist) != article)
        return fail(story + " dropped on " + label + " is not taken (under the pointer: " + underPointer + ")");
    takeBackFromFolder(article, journalist);
}

std::string Player::cardInFolder(int article, int journalist) const {
    const auto card = std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("paper_" + std::to_string(article)));
    const auto front =
        std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("employee_folder_front_" + std::to_string(journalist)));
    if (!card || !front) return "the desk has no card or no folder for it";
    if (!card->get_transform() || card->get_transform()->get_parent() != front->get_transform())
        return "its card does not lie in her folder";
    if (!card->get_visible() || !card->get_active()) return "its card in her folder is hidden";
    if (card->get_depth() >= front->get_depth()) return "its card lies in front of her folder, not in it";
    return {};
}

void Player::takeBackFromFolder(int article, int journalist) {
    // Out of her folder onto the mat: the journalist holds it no more, and
    // the story lies open again.
    const std::string card = "paper_" + std::to_string(article);
    const Target* mat = find(m_before, "deskmat");
    if (!mat) return fail("the explorer lost the mat");
    const int matX = mat->x, matY = mat->y;
    pushGlide(m_cursorX, m_cursorY, width() - 24, height() - 40, 6);
    pushSettled(
        named(card), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, article, journalist, matX, matY](const Target& t) {
            log("explorer: take story " + std::to_string(article) + " out of " + JOURNALIST_NAMES[journalist] +
                "'s folder onto the mat");
            pushDrag(t.x, t.y, matX, matY);
            pushWait(0.8);
            pushSettled(
                named("article"), SETTLE_LIMIT_TWEEN_SECONDS,
                [this, article, journalist](const Target&) {
                    if (heldArticle(journalist) == article)
                        return fail("story " + std::to_string(article) + " taken out of " +
                                    JOURNALIST_NAMES[journalist] + "'s folder is still hers");
                    if (openStory() != article)
                        return fail("story " + std::to_string(article) + " taken out of a folder opens story " +
                                    std::to_string(openStory()));
                    returnStory(article, std::string(JOURNALIST_NAMES[journalist]) + "'s folder");
                },
                [this, article] {
                    fail("story " + std::to_string(article) + " taken out of a folder onto the mat does not open");
                });
        },
        [this, article, journalist] {
            fail("the folder of " + std::string(JOURNALIST_NAMES[journalist]) + " shows no card of story " +
                 std::to_string(article) + " it holds");
        });
}

void Player::returnStory(int article, const std::string& from) {
    const std::string story = "story " + std::to_string(article);
    pushCall([this, article, story, from] {
        if (inStoriesFolder(article) && openStory() < 0) {
            pushRest();
            pushWait(1.5);
            return pushCall([this, story] { checkDeskRestored(story, Way::folder); });
        }
        const Targets seen = scan();
        const Target* open = find(seen, "article");
        if (!open || !m_folderAt) return fail(story + " from " + from + " is neither open nor in the stories folder");
        log("explorer: lay " + story + " in the stories folder");
        // Carried there, the folder rises and fans out under the pointer; the
        // story is let go once it is open, as a player's hand would.
        pushPress(open->x, open->y);
        pushGlide(open->x, open->y, m_folderAt->first, m_folderAt->second);
        pushWait(0.8);
        pushRelease();
        pushRest();
        pushWait(1.5);
        pushCall([this, article, story] {
            if (!inStoriesFolder(article) || openStory() >= 0)
                return fail(story + " laid on the stories folder does not go into it");
            checkDeskRestored(story, Way::folder);
        });
    });
}

Player::Pick Player::promptButton(const std::string& prompt, const std::string& prefix) {
    // The prompts' buttons share their names; a prompt's own hang from it.
    return [prompt, prefix](const Targets& targets) -> const Target* {
        const auto host = sceneEntity(prompt);
        if (!host || !host->get_transform()) return nullptr;
        for (const auto& t : targets)
            if (t.name.rfind(prefix, 0) == 0 && t.entity && t.entity->get_transform() &&
                t.entity->get_transform()->get_parent() == host->get_transform())
                return &t;
        return nullptr;
    };
}

bool Player::overlayOpen() const {
    const Targets now = scan();
    return find(now, "distribution_button") || find(now, "send_to_stores") || find(now, "layout_paper_picked_up");
}

void Player::askToPrint(const Target& send) {
    // With no story handed out: No first, which leaves the desk as it was;
    // then Yes, which cannot print and says why.
    const bool accept = m_printTour == 1;
    const std::string answer = accept ? "Yes" : "No";
    const std::string what = answer + " on \"Print anyway?\" with no story handed out";
    m_before = scan();
    log("explorer: send to print with no story handed out");
    pushMove(send.x, send.y);
    pushSettled(
        named("send_to_print"), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, accept, what](const Target& button) {
            pushClick(button.x, button.y);
            pushSettled(
                promptButton("not_every_employee_prompt", accept ? "yes_btn" : "no_btn"), SETTLE_LIMIT_TWEEN_SECONDS,
                [this, accept, what](const Target& t) {
                    shotOnce(weekLabel() + "-explore-print-anyway");
                    log("explorer: " + what);
                    pushClick(t.x, t.y);
                    pushWait(0.8);
                    pushCall([this, accept, what] {
                        if (shown("not_every_employee_prompt")) return fail(what + " leaves the prompt open");
                        if (overlayOpen()) return fail(what + " sends a paper without stories to print");
                        for (int j = 0; j < 4; ++j)
                            if (heldArticle(j) >= 0)
                                return fail(what + " hands story " + std::to_string(heldArticle(j)) + " to " +
                                            JOURNALIST_NAMES[j]);
                        if (!accept) {
                            m_printTour = 1;
                            return checkDeskAsBefore(what);
                        }
                        if (!shown("no_story_prompt")) return fail(what + " says nothing");
                        shotOnce(weekLabel() + "-explore-no-story");
                        // The notice goes at the next press, wherever it falls.
                        pushRest();
                        pushClick(m_cursorX, m_cursorY);
                        pushWait(0.8);
                        pushCall([this, what] {
                            if (shown("no_story_prompt")) return fail("the notice after " + what + " stays at a click");
                            m_printTour = 2;
                            checkDeskAsBefore(what + " and its notice");
                        });
                    });
                },
                [this] { fail("SEND TO PRINT with no story handed out does not ask \"Print anyway?\""); });
        },
        [this] { fail("the explorer loses SEND TO PRINT under the pointer"); });
}

bool Player::explorePrompt(const Targets&) {
    // "Print anyway?" with one journalist left out on purpose: Yes prints.
    if (!m_leftOut || m_printTour != 2 || !shown("not_every_employee_prompt")) return false;
    const int left = *m_leftOut;
    const std::string what = std::string("Yes on \"Print anyway?\" with ") + JOURNALIST_NAMES[left] + " left out";
    m_printTour = 3;
    pushSettled(
        promptButton("not_every_employee_prompt", "yes_btn"), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, what, left](const Target& yes) {
            shotOnce(weekLabel() + "-explore-print-anyway-yes");
            log("explorer: " + what);
            pushClick(yes.x, yes.y);
            pushSettled(
                [](const Targets& targets) {
                    const Target* t = find(targets, "distribution_button");
                    return t ? t : find(targets, "layout_paper_picked_up");
                },
                SETTLE_LIMIT_TWEEN_SECONDS,
                [this, what, left](const Target&) {
                    if (shown("not_every_employee_prompt")) return fail(what + " leaves the prompt open");
                    if (heldArticle(left) >= 0) return fail(what + ": she holds a story after all");
                },
                [this, what] { fail(what + " does not send the paper to print"); });
        },
        [this, what] { fail(what + ": the prompt offers no Yes"); });
    return true;
}

void Player::pressExpecting(const Target& button, const std::string& what, std::function<std::string()> changed) {
    log("explorer: press " + what);
    pushClick(button.x, button.bottom - 2);
    pushWait(1.2);
    pushCall([this, what, changed = std::move(changed)] {
        const std::string fault = changed();
        if (!fault.empty()) fail("a click on " + what + " changes nothing: " + fault);
    });
}

bool Player::exploreOverlay(const Targets& targets) {
    if (find(targets, "send_to_stores") && m_distributionShown) return false;
    const Target* send = find(targets, "send_to_stores");
    if (m_overlayTour == 0) {
        // TO THE STORES with nothing shared yet: a notice says why.
        if (!send) return false;
        m_overlayTour = 1;
        shotOnce(weekLabel() + "-explore-layout-view");
        pressExpecting(*send, "TO THE STORES on the layout view before any share", [] {
            for (const char* notice : {"no_map_prompt", "no_papers_prompt", "no_distribution_prompt"})
                if (shown(notice)) return std::string();
            return std::string("no notice says why nothing was sent");
        });
        return true;
    }
    std::vector<int> held;
    for (int j = 0; j < 4; ++j)
        if (heldArticle(j) >= 0) held.push_back(heldArticle(j));
    if (m_overlayTour == 1 && m_layoutPromptTour < 2 && m_placed == 0 && !held.empty()) {
        // MAP before the paper is full asks whether to go on all the same.
        const Target* map = find(targets, "distribution_button");
        if (!map) return false;
        answerLayoutNotFull(*map);
        return true;
    }
    if (m_overlayTour == 1 && m_placed >= static_cast<int>(held.size())) {
        // Every page holds a story, and every page turn leads there.
        const auto paper = layoutPaper();
        if (!paper) return false;
        m_overlayTour = 2;
        const base::Dynamic pages = paper->get_paper().get("pages");
        const int count = pages.is_array() ? static_cast<int>(pages.size()) : 0;
        if (count != static_cast<int>(held.size())) {
            fail("the paper has " + std::to_string(count) + " pages for " + std::to_string(held.size()) +
                 " stories handed out");
            return true;
        }
        if (paper->get_filledPages() != count) {
            fail("after laying " + std::to_string(held.size()) + " stories, " +
                 std::to_string(paper->get_filledPages()) + " of " + std::to_string(count) + " pages hold one");
            return true;
        }
        shotOnce(weekLabel() + "-explore-layout-full");
        // Back to the front page, then forward to the last, a turn at a time.
        const int from = paper->get_currentPage();
        std::vector<std::pair<std::string, int>> turns;
        for (int p = from - 1; p >= 1; --p) turns.emplace_back("previous_page", p);
        for (int p = 2; p <= count; ++p) turns.emplace_back("next_page", p);
        for (const auto& [button, to] : turns)
            pushCall([this, button = button, to = to, paper] {
                const Targets seen = scan();
                const Target* t = findPrefix(seen, button);
                if (!t)
                    return fail("the layout view shows no " + button + " turn on page " +
                                std::to_string(paper->get_currentPage()));
                pressExpecting(*t, "the " + button + " turn of page " + std::to_string(paper->get_currentPage()),
                               [paper, to] {
                                   return paper->get_currentPage() == to
                                              ? std::string()
                                              : "the paper stays on page " + std::to_string(paper->get_currentPage());
                               });
                pushCall([this, to] { shotOnce(weekLabel() + "-explore-layout-page-" + std::to_string(to)); });
            });
        return true;
    }
    return false;
}

void Player::answerLayoutNotFull(const Target& map) {
    const bool accept = m_layoutPromptTour == 1;
    const auto paper = layoutPaper();
    if (!paper) return fail("the layout view has no paper");
    const int filled = paper->get_filledPages();
    const std::string what = std::string(accept ? "Yes" : "No") + " on the layout's \"not full\" prompt";
    log("explorer: press MAP with " + std::to_string(filled) + " pages laid out");
    pushClick(map.x, map.bottom - 2);
    pushSettled(
        promptButton("layout_not_full_prompt", accept ? "yes_btn" : "no_btn"), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, accept, what, paper, filled](const Target& t) {
            shotOnce(weekLabel() + "-explore-layout-not-full");
            log("explorer: " + what);
            pushClick(t.x, t.y);
            pushWait(1.2);
            pushCall([this, accept, what, paper, filled] {
                if (shown("layout_not_full_prompt")) return fail(what + " leaves the prompt open");
                if (paper->get_filledPages() != filled)
                    return fail(what + " changes the pages laid out from " + std::to_string(filled) + " to " +
                                std::to_string(paper->get_filledPages()));
                const Targets now = scan();
                if (!accept) {
                    // Declined: the layout view stays, MAP and all.
                    if (findPrefix(now, "knob")) return fail(what + " opens the districts' view");
                    if (!find(now, "distribution_button")) return fail(what + " takes MAP away");
                    m_layoutPromptTour = 1;
                    return;
                }
                // Accepted: the districts' view; its layout tab leads back.
                const Target* layout = find(now, "layout_button");
                if (!findPrefix(now, "knob") || !layout) return fail(what + " does not open the districts' view");
                shotOnce(weekLabel() + "-explore-layout-not-full-accepted");
                m_layoutPromptTour = 2;
                pressExpecting(*layout, "the layout tab after " + what, [this] {
                    return find(scan(), "distribution_button") ? std::string()
                                                               : std::string("the layout view does not come back");
                });
            });
        },
        [this] { fail("MAP before the paper is full asks nothing"); });
}

bool Player::exploreDistribution(const Targets& targets) {
    if (m_overlayTour == 2 && m_slidersDone == 0) {
        // In the districts' view, before any share: TO THE STORES says why not.
        const Target* send = find(targets, "send_to_stores");
        if (!send) return false;
        m_overlayTour = 3;
        pressExpecting(*send, "TO THE STORES on the distribution view before any share", [] {
            return shown("no_distribution_prompt") ? std::string() : std::string("no notice says why nothing was sent");
        });
        return true;
    }
    if (m_overlayTour == 3 && m_slidersDone == 0) {
        // The layout tab leads back to the paper, and MAP to the districts again.
        const Target* layout = find(targets, "layout_button");
        if (!layout) {
            fail("the distribution view shows no layout tab");
            return true;
        }
        m_overlayTour = 4;
        pressExpecting(*layout, "the layout tab of the distribution view", [this] {
            if (!find(scan(), "distribution_button"))
                return std::string("the layout view with its MAP does not come back");
            // The regular road presses MAP again.
            m_distributionShown = false;
            return std::string();
        });
        return true;
    }
    return false;
}

void Player::frame() {
    if (m_done) return;
    ++m_frame;
    m_lastFrameTime = engineNow();
    const std::string name = screenName();
    if (name != m_screen) {
        char at[64];
        std::snprintf(at, sizeof at, " at frame %ld, %.1f s", m_frame, engineNow());
        log("screen " + name + at);
        m_screen = name;
        m_screenSince = engineNow();
        m_progressAt = engineNow();
        m_idleSince.reset();
        m_activity.clear();
        if (!m_failed) m_steps.clear();
        pushWait(3);
    }
    m_time.frame(name + (m_activity.empty() ? "" : "/" + m_activity));
    // The failure's own steps (its screenshot, then the end) run on.
    if (!m_failed && !m_sitting && engineNow() - m_progressAt > STALL_LIMIT_SECONDS) {
        char stalled[96];
        std::snprintf(stalled, sizeof stalled, "the run makes no progress: no new screen and no input for %.0f s",
                      engineNow() - m_progressAt);
        fail(stalled);
    }
    // A screenshot holds what comes after it until it is taken.
    if (!m_pendingShot.empty()) return;
    if (m_steps.empty()) {
        if (m_failed) return run(Step(Step::quit));
        decide();
    }
    while (!m_steps.empty()) {
        Step& step = m_steps.front();
        if (step.kind == Step::wait) {
            if (!step.until) {
                step.until = engineNow() + step.seconds;
                return;
            }
            if (engineNow() < *step.until) return;
            m_steps.pop_front();
            continue;
        }
        const Step now = std::move(step);
        m_steps.pop_front();
        // A call runs at once and may queue steps of its own, to run first.
        if (now.kind == Step::call) {
            std::deque<Step> rest;
            rest.swap(m_steps);
            run(now);
            for (auto& s : rest) m_steps.push_back(std::move(s));
            continue;
        }
        run(now);
        return;
    }
}

std::unique_ptr<Player>& player() {
    static std::unique_ptr<Player> p;
    return p;
}

// A strategy that is none of the known ones.
bool& unknownStrategy() {
    static bool unknown = false;
    return unknown;
}

}  // namespace

void AutoPlayer::InstallFromEnvironment(const std::shared_ptr<zoro::States>& machine) {
    const char* name = std::getenv("KESTLUND_AUTOPLAY");
    if (!name || !*name) return;
    const auto strategy = Strategy::named(name);
    if (!strategy) {
        // Without a player the game would wait for a player's input forever.
        std::cout << "autoplay: error no strategy " << name << std::endl;
        unknownStrategy() = true;
        zoro::Zoro::shutdown();
        return;
    }
    const char* shots = std::getenv("KESTLUND_AUTOPLAY_SHOTS");
    player() = std::make_unique<Player>(machine, *strategy, shots ? shots : "");
    static int token = 0;
    zoro::Zoro::on(zoro::EngineEvent::postrender, zoro::EventHandler::keyed(&token, 1, [](const base::Dynamic&) {
                       if (player()) player()->postrender();
                   }));
    std::cout << "autoplay: strategy " << name << std::endl;
    if (const char* v = std::getenv("KESTLUND_WINDOW"); v && *v && !requestedWindow())
        std::cout << "autoplay: KESTLUND_WINDOW is no <width>x<height>: " << v << "; ignored" << std::endl;
    if (const char* v = std::getenv("KESTLUND_FULLSCREEN_WEEK"); v && *v && !fullScreenWeek())
        std::cout << "autoplay: KESTLUND_FULLSCREEN_WEEK is no week number: " << v << "; ignored" << std::endl;
    if (const char* v = std::getenv("KESTLUND_AUTOPLAY_EXPLORE_WEEKS"); v && *v && !exploredWeeks())
        std::cout << "autoplay: KESTLUND_AUTOPLAY_EXPLORE_WEEKS is no list of weeks: " << v << "; every week explored"
                  << std::endl;
    if (const char* v = std::getenv("KESTLUND_AUTOPLAY_DESK_IDLE"); v && *v && !deskIdleSeconds())
        std::cout << "autoplay: KESTLUND_AUTOPLAY_DESK_IDLE is no number of seconds: " << v << "; ignored" << std::endl;
}

void AutoPlayer::Frame() {
    if (player()) player()->frame();
}

int AutoPlayer::ExitStatus() {
    if (unknownStrategy()) return 1;
    return player() ? player()->status() : 0;
}

}  // namespace game::autoplay
