#pragma once
// The scripted player's queue of input steps: pointer moves, presses and
// releases pushed into SDL's event queue as a player's would be, waits on the
// engine's clock, calls that queue steps of their own when they run, and the
// waits for a target to come to rest. The shots and the end of a run are
// steps too; the queue hands them to its owner.

#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "autoplay/GameView.h"

namespace game::autoplay {

struct Step {
    enum Kind { move, down, up, wait, shot, call, quit };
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
    std::function<void()> then;
};

// Alt+Enter, as a player toggles full screen.
void pushAltEnter();

class Steps {
public:
    // `search` finds the window's targets for the waits that look for one;
    // `failure` fails the run for a wait whose target does not come.
    Steps(std::function<Targets()> search, std::function<void(const std::string&)> failure)
        : m_search(std::move(search)), m_failure(std::move(failure)) {}

    bool empty() const { return m_steps.empty(); }
    void clear() { m_steps.clear(); }
    void push(Step step) { m_steps.push_back(std::move(step)); }
    // Runs the steps due on this frame: up to the first input or an unfinished
    // wait; a shot or the end goes to `own`.
    void runDue(const std::function<void(const Step&)>& own);
    // Where the pointer was last moved to.
    int cursorX() const { return m_cursorX; }
    int cursorY() const { return m_cursorY; }
    // When a button was last pressed or let go, on the engine's clock.
    double pressedAt() const { return m_pressedAt; }

    void pushMove(int x, int y) { push(Step(Step::move, x, y)); }
    // A wait for the game's tweens: `seconds` at the tween scale of 1.
    void pushWait(double seconds);
    // A wait of seconds on the engine's clock as they stand (one frame at least).
    void pushPause(double seconds) { push(Step(Step::wait, 0, 0, seconds)); }
    void pushCall(std::function<void()> then);
    void pushClick(int x, int y);
    // A pointer move in `steps` moves at the tween scale of 0.25 (fewer at a
    // quicker one, four at least), a short wait after each.
    void pushGlide(int x0, int y0, int x1, int y1, int steps = 12);
    void pushPress(int x, int y);
    void pushRelease();
    void pushDrag(int x0, int y0, int x1, int y1);

    // Waits for a target to stand still: from the next frame on, the window is
    // searched once a frame until `pick` has found the same place for the
    // settling time and three searches in a row, then `then` runs with it;
    // after the limit (SETTLE_LIMIT_SECONDS and `limit` tween seconds) without, `otherwise`. What moves under the
    // pointer (a folder fanning out its cards, a tray sliding in) is thus met
    // where it comes to rest, as soon as it does.
    void pushSettled(Pick pick, double limit, std::function<void(const Target&)> then, std::function<void()> otherwise);
    // The same wait as a step of a sequence read top to bottom: the target
    // found is kept in `into` for the steps queued after it, and a target
    // that does not come to rest fails the run with `failure` (the steps
    // after it are then never run).
    void pushSettledInto(Pick pick, const std::shared_ptr<Target>& into, std::string failure);
    // As above, with `failing` to run instead, which ends in a failure of
    // its own (after it has, say, dumped what the screen offered).
    void pushSettledInto(Pick pick, const std::shared_ptr<Target>& into, std::function<void()> failing);
    // A click on the target a step before found, once it has.
    void pushClickOn(const std::shared_ptr<Target>& target);

private:
    struct Settling {
        double until = 0;
        std::optional<std::pair<int, int>> last;
        double since = 0;
        int still = 0;
        int searches = 0;
    };
    void pushSettling(Pick pick, Settling s, std::function<void(const Target&)> then, std::function<void()> otherwise);
    // Pushes an input step's events; shots and the end go to `own`.
    void run(const Step& step, const std::function<void(const Step&)>& own);

    std::function<Targets()> m_search;
    std::function<void(const std::string&)> m_failure;
    std::deque<Step> m_steps;
    int m_cursorX = 480;
    int m_cursorY = 320;
    double m_pressedAt = 0;
};

}  // namespace game::autoplay
