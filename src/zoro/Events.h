#pragma once
// The engine's string-named event bus. Listeners subscribe a one-argument
// function to a name and get a text id back; a name fires now (`fire`), at
// the bus's next `process` (`queue`) or after a delay (`schedule`, on the
// engine timer). A name containing "*" subscribes a filter: every "*" stands
// for any run of characters and the rest keeps its regular-expression
// meaning, compared without regard to case and found anywhere in the fired
// name ("mouse.*" hears "MOUSE.ON_DROP" and "mousetrap", whose "t" the dot
// stands for, but not "mouse"). Filters hear a fire before the listeners of
// the exact (case-sensitive) name.
//
// The core owns one global bus, processed once a frame; every entity owns one
// as its `events`. Listeners may listen, unlisten, fire, queue, dequeue,
// schedule and clear on the same bus while it fires, and no such change loses
// or repeats an event for anyone else:
// - a listener subscribed during a fire is called in that fire, one removed
//   before its turn is not, and the ones after it are still called;
// - `clear` ends the fire under way: what it dropped is not called any more;
// - an event queued while the bus processes fires at the next `process`, and
//   one dequeued meanwhile does not fire (its `dequeue` said so);
// - a listener that throws leaves queued exactly the events not yet fired, so
//   none fires twice.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "prism/Prefetch.h"

namespace kiln::api {
class Timer;
}

namespace zoro {

using EventListener = std::function<void(const base::Dynamic&)>;

class Events : public base::Object {
    BASE_REFLECTED(Events)
public:
    Events();
    // Stops the bus's scheduled timers: they refer to the bus.
    ~Events() override;
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // Calls clear. The bus may be used again afterwards.
    virtual void destroy();
    // Stops every scheduled timer (their ids stay known to `unschedule`),
    // drops every listener and every queued event.
    void clear();
    // Whether the filter's pattern occurs anywhere in the event name.
    bool does_filter_event(const std::string& filter, const std::string& event);
    std::string listen(const std::string& event_name, EventListener listener);
    // True when the id is known and its name still has a list (also on a
    // second call for the same id); false for an unknown id.
    bool unlisten(const std::string& id);
    std::string queue(const std::string& event_name, const base::Dynamic& properties = {});
    bool dequeue(const std::string& id);
    // Fires the events queued before the call, in queueing order.
    virtual void process();
    // Calls the matching filters' listeners, then the exact name's, with
    // `properties` (tagged first when `tag`). True when any filter matched or
    // the exact name has a list, even an empty one.
    bool fire(const std::string& event_name, base::Dynamic properties = {}, bool tag = false);
    // Fires once after `time` seconds of the platform clock.
    std::string schedule(double time, const std::string& event_name, const base::Dynamic& properties = {});
    bool unschedule(const std::string& id);
    // Writes "_event_name_" and "_event_connection_count_" into the record (a
    // new one for none) and returns it; the caller's record changes in place.
    base::Dynamic tag_properties(base::Dynamic properties, const std::string& name, int count);

    // Read-outs of the bus's tables.
    std::size_t queued_count() const { return queued_.size(); }
    std::size_t connection_count() const { return connections_.size(); }
    std::size_t schedule_count() const { return schedules_.size(); }
    // A hint for a pass over many buses (the scene's over its members): asks
    // the memory for what `process` reads first. Reads nothing.
    void prefetch() const { prism::prefetch_span(this, &queue_); }

private:
    struct Connection;
    struct Slot;
    struct Queued;
    class Pattern;

    void call_slot(Slot& slot, const std::string& event_name, base::Dynamic& properties, bool tag);
    void stop_schedules();
    std::string fresh_id(const std::function<bool(const std::string&)>& taken) const;

    // First: every entity's bus is asked each frame whether anything is
    // queued, and this is what the question reads.
    std::vector<std::shared_ptr<Queued>> queue_;  // queueing order
    std::unordered_map<std::string, std::shared_ptr<Connection>> connections_;
    std::unordered_map<std::string, std::shared_ptr<Slot>> slots_;
    std::unordered_map<std::string, std::shared_ptr<Slot>> filters_;
    std::vector<std::shared_ptr<Slot>> filter_order_;  // first subscription first
    std::unordered_map<std::string, std::shared_ptr<Queued>> queued_;
    // Fired or stopped timers go away; their ids stay known to unschedule.
    std::unordered_map<std::string, std::weak_ptr<kiln::api::Timer>> schedules_;
    // Bumped by clear: a fire that a listener cleared the bus under stops.
    std::uint64_t generation_ = 0;
};

}  // namespace zoro
