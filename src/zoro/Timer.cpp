#include "zoro/Timer.h"

#include <algorithm>
#include <utility>

#include "kiln/Timer.h"

namespace zoro {

const base::Reflection& Timer::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Timer", &base::Object::static_reflection());
        r.custom("timer_count",
                 [](const base::Object& o) { return base::Dynamic(static_cast<const Timer&>(o).timers.size()); });
        return r;
    }();
    return r;
}

Timer::Timer(Core* c) : core(c) {}

Timer::~Timer() { stop_all(); }

void Timer::destroy() { reset(); }

void Timer::reset() { stop_all(); }

void Timer::stop_all() {
    // Taken out first: stopping runs no code of ours, but a fresh list keeps
    // the walk independent of anything that might schedule meanwhile.
    const std::vector<std::shared_ptr<kiln::api::Timer>> all = std::exchange(timers, {});
    for (const auto& t : all) t->stop();
}

std::shared_ptr<kiln::api::Timer> Timer::schedule(double time, std::function<void()> listener, bool repeat) {
    std::erase_if(timers, [](const auto& t) { return !t->running; });
    std::shared_ptr<kiln::api::Timer> t = kiln::api::Timer::create(time);
    std::weak_ptr<kiln::api::Timer> weak = t;  // the timer owns this call
    t->run = [this, weak, listener = std::move(listener), repeat] {
        if (!repeat) {
            if (std::shared_ptr<kiln::api::Timer> self = weak.lock()) {
                self->stop();
                auto it = std::find(timers.begin(), timers.end(), self);
                if (it != timers.end()) timers.erase(it);
            }
        }
        if (listener) listener();
    };
    timers.push_back(t);
    return t;
}

}  // namespace zoro
