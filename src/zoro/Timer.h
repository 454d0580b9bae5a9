#pragma once
// The engine's delayed and repeating calls. It keeps no clock of its own:
// each call rides on one platform timer, which the platform loop advances once
// a pass, before the frame update. The engine timer remembers the timers it
// made so that `reset` can stop them all at once.

#include <functional>
#include <memory>
#include <vector>

#include "base/Object.h"

namespace kiln::api {
class Timer;
}

namespace zoro {

class Core;

class Timer : public base::Object {
    BASE_REFLECTED(Timer)
public:
    explicit Timer(Core* core);
    // Stops what is still running: the timers' calls refer to this object.
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    Core* core = nullptr;  // not owned
    // The running timers made by `schedule`, in scheduling order. A one-shot
    // timer leaves when it fires; a repeating one that its owner stopped
    // leaves at the next `schedule`.
    std::vector<std::shared_ptr<kiln::api::Timer>> timers;

    virtual void init() {}
    // Calls reset.
    virtual void destroy();
    // Nothing: the platform loop drives the timers.
    virtual void process() {}
    // Stops every timer and forgets them.
    void reset();
    // Calls `listener` after `time` seconds, and every `time` seconds after
    // that when `repeat`. A one-shot timer is stopped and dropped before its
    // listener runs, so the listener may schedule again. Stop the returned
    // timer to cancel.
    std::shared_ptr<kiln::api::Timer> schedule(double time, std::function<void()> listener, bool repeat = false);

private:
    void stop_all();
};

}  // namespace zoro
