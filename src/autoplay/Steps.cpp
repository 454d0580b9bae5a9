/*
 * Turns the player's intentions into SDL events, spread over frames. The push functions only
 * append to the queue; nothing reaches the game until runDue takes steps from the front and passes
 * them to run. The wait for a resting target is a call step that searches once and queues itself
 * again until the target rests or time runs out.
 */
#include "autoplay/Steps.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "autoplay/Run.h"

namespace game::autoplay {

namespace {

// The program's window, for the events the player pushes.
Uint32 windowId() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

}  // namespace

void pushAltEnter() {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event k{};
        k.type = type;
        k.key.windowID = windowId();
        k.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        k.key.keysym.sym = SDLK_RETURN;
        k.key.keysym.scancode = SDL_SCANCODE_RETURN;
        // Alt travels only as a modifier on Return; no event for the Alt key itself is pushed.
        k.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&k);
    }
}

void Steps::run(const Step& step, const std::function<void(const Step&)>& own) {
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
            m_pressedAt = engineNow();
            e.type = step.kind == Step::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = step.kind == Step::down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = step.x;
            e.button.y = step.y;
            SDL_PushEvent(&e);
            break;
        case Step::call:
            if (step.then) step.then();
            break;
        case Step::shot:
        case Step::quit: own(step); break;
        case Step::wait: break;
    }
}

void Steps::runDue(const std::function<void(const Step&)>& own) {
    while (!m_steps.empty()) {
        Step& step = m_steps.front();
        if (step.kind == Step::wait) {
            // The clock starts when the wait reaches the front, not when it was queued. Returning
            // here makes even a wait of 0 seconds cost a frame.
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
            // The rest is set aside so that the call's own steps land ahead of it: with A and B
            // queued, a call that pushes X leaves X, A, B.
            std::deque<Step> rest;
            rest.swap(m_steps);
            run(now, own);
            for (auto& s : rest) m_steps.push_back(std::move(s));
            continue;
        }
        run(now, own);
        return;
    }
}

void Steps::pushWait(double seconds) { pushPause(tweenSeconds(seconds)); }

void Steps::pushCall(std::function<void()> then) {
    Step step(Step::call);
    step.then = std::move(then);
    push(std::move(step));
}

void Steps::pushClick(int x, int y) {
    pushMove(x, y);
    pushWait(0.2);
    push(Step(Step::down, x, y));
    pushWait(0.2);
    push(Step(Step::up, x, y));
    pushWait(0.2);
}

void Steps::pushGlide(int x0, int y0, int x1, int y1, int steps) {
    // At a scale of 0.25 the 12 default moves stay 12; at 0.1 they become 5 (4.8 rounded); at 0.05
    // they would be 2, and the minimum makes them 4.
    const double fewer = std::max(0.2, tweenScale() / 0.25);
    const int n = std::max(4, static_cast<int>(std::lround(steps * fewer)));
    for (int i = 1; i <= n; ++i) {
        // Multiplying before dividing makes the last move land exactly on the end point despite
        // whole-number division.
        pushMove(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
        pushWait(0.05);
    }
}

void Steps::pushPress(int x, int y) {
    pushMove(x, y);
    pushWait(0.2);
    push(Step(Step::down, x, y));
    pushWait(0.2);
}

void Steps::pushRelease() {
    pushWait(0.25);
    push(Step(Step::up, m_cursorX, m_cursorY));
    pushWait(0.4);
}

void Steps::pushDrag(int x0, int y0, int x1, int y1) {
    pushPress(x0, y0);
    pushGlide(x0, y0, x1, y1);
    pushWait(0.2);
    push(Step(Step::up, x1, y1));
    pushWait(0.4);
}

void Steps::pushSettled(Pick pick, double limit, std::function<void(const Target&)> then,
                        std::function<void()> otherwise) {
    // The deadline counts from this call, so steps still queued ahead use it up; the least number
    // of searches guards a wait that starts late.
    pushSettling(std::move(pick),
                 Settling{engineNow() + SETTLE_LIMIT_SECONDS + tweenSeconds(limit), std::nullopt, 0, 0, 0},
                 std::move(then), std::move(otherwise));
}

void Steps::pushSettling(Pick pick, Settling s, std::function<void(const Target&)> then,
                         std::function<void()> otherwise) {
    // Without this pause runDue would run one search after another within a single frame, as it
    // goes straight on after a call.
    pushPause(0);
    pushCall([this, pick = std::move(pick), s, then = std::move(then), otherwise = std::move(otherwise)]() mutable {
        const Targets now = m_search();
        const Target* t = pick(now);
        const std::optional<std::pair<int, int>> at = t ? std::optional(std::make_pair(t->x, t->y)) : std::nullopt;
        // Only the exact same pixel counts as still. Three equal searches give 0, 1, 2, and a miss
        // or any shift starts the count and the settling time over.
        if (at && at == s.last) {
            ++s.still;
        } else {
            s.still = 0;
            s.since = engineNow();
        }
        s.last = at;
        ++s.searches;
        // The target may point into this search's list, which ends with the call, so `then` must
        // copy what it keeps.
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

void Steps::pushSettledInto(Pick pick, const std::shared_ptr<Target>& into, std::string failure) {
    pushSettledInto(std::move(pick), into, [this, failure = std::move(failure)] { m_failure(failure); });
}

void Steps::pushSettledInto(Pick pick, const std::shared_ptr<Target>& into, std::function<void()> failing) {
    pushSettled(
        std::move(pick), SETTLE_LIMIT_TWEEN_SECONDS, [into](const Target& t) { *into = t; }, std::move(failing));
}

// The place is read when the call runs, since the step that fills the target has not run yet when
// this is queued.
void Steps::pushClickOn(const std::shared_ptr<Target>& target) {
    pushCall([this, target] { pushClick(target->x, target->y); });
}

}  // namespace game::autoplay
