#include "autoplay/AutoPlayer.h"

// The player's frame: it runs the queued steps as SDL events on the engine's
// clock, asks for the next decision when the queue is empty, and finds the
// mouse router's targets on screen. Its installation from the environment.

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

#include "autoplay/GameView.h"
#include "autoplay/Player.h"

namespace game::autoplay {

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

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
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

namespace {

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
