#pragma once
// The platform's polled interval timer: `run` is called every `time` seconds of
// the platform clock until `stop`. All running timers sit in one list that the
// platform core advances once per update pass, before the promise queue.

#include <functional>
#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace kiln::api {

class Timer : public base::Object {
    BASE_REFLECTED(Timer)
    struct Key {};

public:
    Timer(Key, double time);

    // A live timer: it is in `running_timers` at once and first fires on a
    // pass strictly later than now + time.
    static std::shared_ptr<Timer> create(double time);

    double time = 0;
    double fire_at = 0;
    bool running = true;
    // Whether the loop wakes for this timer when it falls due between two
    // frames. One whose firing nobody sees (the physics step with no engine
    // to step) turns it off: it then fires at the first pass after its time
    // that comes anyway, still at most once a pass and on its grid.
    bool wakes = true;
    std::function<void()> run = [] {};

    // Takes the timer out of the running list for good; a second call does nothing.
    void stop();

    static inline std::vector<std::shared_ptr<Timer>> running_timers;

    // Fires every running timer whose time has passed, at most once per pass,
    // keeping each on its grid of start + k * time.
    static void update();
    // A timer that stops itself and calls f once; stop it to cancel the call.
    static std::shared_ptr<Timer> delay(double time, std::function<void()> f);
    // Calls f and writes a trace line with the seconds it took, placed at the
    // caller's file and line (compiler built-ins: clang 14 with this standard
    // library has no std::source_location).
    static base::Dynamic measure(const std::function<base::Dynamic()>& f, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE());

    // Stops every timer (tests only).
    static void reset();

private:
    // Calls the timer's `run`; see the definition for how it may replace itself.
    static void call_in_place(Timer& t);
};

}  // namespace kiln::api
