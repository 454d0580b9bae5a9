#include "kiln/Timer.h"

#include <algorithm>
#include <cstdio>

#include "base/Numbers.h"
#include "base/Snapshot.h"
#include "kiln/Kiln.h"

namespace kiln::api {

const base::Reflection& Timer::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.api.Timer", &base::Object::static_reflection());
        r.field("time", &Timer::time).field("fire_at", &Timer::fire_at).field("running", &Timer::running);
        return r;
    }();
    return r;
}

Timer::Timer(Key, double t) : time(t), fire_at(Kiln::get_timestamp() + t) {}

std::shared_ptr<Timer> Timer::create(double time) {
    auto t = std::make_shared<Timer>(Key{}, time);
    running_timers.push_back(t);
    return t;
}

void Timer::stop() {
    if (!running) return;
    running = false;
    auto it = std::find_if(running_timers.begin(), running_timers.end(),
                           [this](const std::shared_ptr<Timer>& t) { return t.get() == this; });
    if (it != running_timers.end()) running_timers.erase(it);
}

void Timer::update() {
    const double now = Kiln::get_timestamp();
    // A snapshot: `run` may stop timers (a delay stops itself) or make new
    // ones, and neither may make the walk skip a timer. A timer made during the
    // pass is first looked at on the next one; with a non-negative interval it
    // could not fire in this pass anyway.
    if (running_timers.empty()) return;
    static base::SnapshotRoom<std::shared_ptr<Timer>> room;
    auto snapshot = room.take();
    snapshot->assign(running_timers.begin(), running_timers.end());
    for (const std::shared_ptr<Timer>& t : *snapshot) {
        if (!t->running || !(t->fire_at < now)) continue;
        t->fire_at += t->time;
        call_in_place(*t);
    }
}

namespace {
// Holds a timer's slot while its callback runs outside it.
void running_elsewhere() {}
}  // namespace

void Timer::call_in_place(Timer& t) {
    // `run` may replace itself while it runs, so the callable it runs must
    // not be the one in the slot. It is moved out for the call rather than
    // copied (a copy of a callable too large for std::function's own room
    // allocates, at every firing), and goes back afterwards unless the slot
    // was given something else meanwhile, also when the call throws.
    struct PutBack {
        Timer& timer;
        std::function<void()> f;
        ~PutBack() {
            const auto* held = timer.run.target<void (*)()>();
            if (held && *held == &running_elsewhere) timer.run = std::move(f);
        }
    } call{t, std::move(t.run)};
    t.run = &running_elsewhere;
    call.f();
}

std::shared_ptr<Timer> Timer::delay(double time, std::function<void()> f) {
    std::shared_ptr<Timer> t = create(time);
    std::weak_ptr<Timer> weak = t;
    t->run = [weak, f = std::move(f)] {
        if (auto self = weak.lock()) self->stop();
        if (f) f();
    };
    return t;
}

base::Dynamic Timer::measure(const std::function<base::Dynamic()>& f, const char* file, int line) {
    const double start = Kiln::get_timestamp();
    base::Dynamic result = f();
    const double elapsed = Kiln::get_timestamp() - start;
    std::printf("%s:%d: %s\n", file, line, (base::format_number(elapsed) + "s").c_str());
    std::fflush(stdout);
    return result;
}

void Timer::reset() {
    const std::vector<std::shared_ptr<Timer>> all = running_timers;
    for (const auto& t : all) t->stop();
    running_timers.clear();
}

}  // namespace kiln::api
