#pragma once
// The named-event bus. Stand-in: no listeners, queues or schedules yet; the
// lifecycle is the real one.

namespace zoro {

class Events {
public:
    Events() = default;
    virtual ~Events() = default;

    // Fires the queued events; once a frame for the global bus.
    virtual void process() {}
    virtual void destroy() {}
};

}  // namespace zoro
