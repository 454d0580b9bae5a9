#pragma once
// The engine timer: timers on the platform clock, stepped once a frame.
// Stand-in: keeps no timers yet; the lifecycle is the real one.

namespace zoro {

class Core;

class Timer {
public:
    explicit Timer(Core* core) : core(core) {}
    virtual ~Timer() = default;

    Core* core = nullptr;  // not owned

    virtual void init() {}
    virtual void process() {}
    virtual void destroy() {}
};

}  // namespace zoro
