/*
 * Runs tweens over time from a single frame callback. move() puts an animator on a shared list; on
 * each frame on_internal_update() picks the clock for each entry and calls update() once its start
 * time has passed. The first such call reads the start values, and each call turns elapsed time
 * into progress, eases it and writes the members. At full progress finish_run() either completes
 * the animator or begins the next run. An animator leaves by turning inactive, and the following
 * walk drops its entry.
 */
#include "zoro_support/tween/animators/SimpleAnimator.h"

#include <chrono>
#include <cmath>

#include "zoro_support/tween/Animate.h"

namespace zoro::tween::animators {

namespace {

double monotonic_seconds() {
    using clock = std::chrono::steady_clock;
    // Fixed at the first call, so times count up from about zero, and a steady clock is not
    // disturbed when the system time changes.
    static const clock::time_point origin = clock::now();
    return std::chrono::duration<double>(clock::now() - origin).count();
}

// State shared by all animators: the list of running ones, both clocks and the link to the
// engine's frame event.
struct Driver {
    std::vector<std::shared_ptr<SimpleAnimator>> animators;
    bool addedEvent = false;
    bool wanted = false;  // an animator was made before the engine connected
    double update_timer = 0;
    double current_time = 0;
    SimpleAnimator::UpdateSubscriber subscribe;
    SimpleAnimator::TimestampSource timestamp;
};

Driver& driver() {
    static Driver d;
    return d;
}

}  // namespace

// ---- the frame driver ----

void SimpleAnimator::request_subscription() {
    Driver& d = driver();
    if (d.addedEvent) return;
    if (!d.subscribe) {
        d.wanted = true;
        return;
    }
    // Set before the call, so a subscriber that leads back here does not subscribe again.
    d.addedEvent = true;
    d.subscribe(&SimpleAnimator::on_internal_update);
}

void SimpleAnimator::connect_update_event(UpdateSubscriber subscribe) {
    Driver& d = driver();
    d.subscribe = std::move(subscribe);
    // Makes up for a request that came before there was anything to subscribe with.
    if (d.wanted) request_subscription();
}

void SimpleAnimator::set_timestamp_source(TimestampSource source) { driver().timestamp = std::move(source); }

double SimpleAnimator::timestamp() {
    const Driver& d = driver();
    return d.timestamp ? d.timestamp() : monotonic_seconds();
}

std::size_t SimpleAnimator::animatorsLength() { return driver().animators.size(); }
bool SimpleAnimator::addedEvent() { return driver().addedEvent; }
double SimpleAnimator::update_timer() { return driver().update_timer; }
double SimpleAnimator::current_time() { return driver().current_time; }

void SimpleAnimator::on_internal_update(double dt) {
    Driver& d = driver();
    d.update_timer += dt;
    d.current_time = timestamp();

    // Visits the entries present when the step began; handlers may append new
    // animators, which wait for the next step. Inactive entries are dropped by
    // compacting the list as the walk goes, which keeps the order of the rest.
    auto& list = d.animators;
    const std::size_t n = list.size();
    std::size_t kept = 0;
    for (std::size_t j = 0; j < n; ++j) {
        SimpleAnimator* a = list[j].get();  // list[j] keeps it alive through the step
        // A destroyed target ends its animator without a write or a handler call.
        if (a && a->active && a->target.expired()) a->release();
        if (!a || !a->active) {
            list[j].reset();
            continue;
        }
        if (a->timescaled && !a->has_timescaled_starttime) {
            // The constructor took startTime from the timestamp source, which does not compare
            // with the summed timer. The start is therefore set anew, once: at a timer of 12 with
            // a delay of 0.5, the tween begins after 12.5.
            a->has_timescaled_starttime = true;
            a->startTime = d.update_timer;
            a->timeOffset = d.update_timer + a->_delay;
        }
        const double clock = a->timescaled ? d.update_timer : d.current_time;
        // The strict test keeps elapsed time above zero, so even a duration of 0 divides to
        // infinity, which update() clamps to 1.
        if (clock > a->timeOffset) a->update(clock);
        if (kept != j) list[kept] = std::move(list[j]);
        ++kept;
    }
    if (kept != n) {
        // Close the gap before the animators that handlers started during the walk.
        auto tail = list.begin() + static_cast<std::ptrdiff_t>(n);
        // With three entries of which one was dropped, and one appended by a handler, kept is 2:
        // the new entry moves from index 3 to 2 and the list shrinks from 4 to 3.
        std::move(tail, list.end(), list.begin() + static_cast<std::ptrdiff_t>(kept));
        list.resize(list.size() - (n - kept));
    }
}

// ---- the animator ----

SimpleAnimator::SimpleAnimator(const base::Dynamic& target_, double duration_, const base::Dynamic& properties_)
    : GenericAnimator(target_, duration_, properties_) {
    // Asks the source directly, since current_time is only as recent as the last frame.
    startTime = timestamp();
    request_subscription();
}

std::shared_ptr<GenericAnimator> SimpleAnimator::make(const base::Dynamic& target, double duration,
                                                      const base::Dynamic& properties) {
    return std::make_shared<SimpleAnimator>(target, duration, properties);
}

double SimpleAnimator::clock() const { return timescaled ? driver().update_timer : driver().current_time; }

IGenericAnimator& SimpleAnimator::autoVisible(bool value) {
    _autoVisible = value;
    if (!value) {
        toggleVisible = false;
        // Puts back the visibility that move() changed when it showed the target.
        if (setVisible) setField(target.get(), "visible", cacheVisible);
    }
    return *this;
}

IGenericAnimator& SimpleAnimator::delay(double seconds) {
    _delay = seconds;
    // Counted from startTime, not from this call. move() resets timeOffset, so the delay has to be
    // set after it.
    timeOffset = startTime + seconds;
    return *this;
}

// When the record names both alpha and visible, a hidden target that is not fading to 0 is shown
// at once, since otherwise the fade could not be seen. The old state is kept for
// autoVisible(false).
void SimpleAnimator::move() {
    toggleVisible = access::has_field(properties, "alpha") && access::has_field(properties, "visible");
    if (toggleVisible) {
        const base::Dynamic alpha = properties.get("alpha");
        const bool fades_out = alpha.is_number() && alpha.as_float() == 0;
        const base::Dynamic t = target.get();
        const bool visible = access::is_true(getField(t, "visible"));
        if (!fades_out && !visible) {
            setVisible = true;
            cacheVisible = visible;
            setField(t, "visible", true);
        }
    }
    timeOffset = startTime;
    // The list shares ownership, so the animator must already be held by a shared_ptr, as make()
    // returns it.
    driver().animators.push_back(std::static_pointer_cast<SimpleAnimator>(shared_from_this()));
}

IGenericAnimator& SimpleAnimator::onUpdate(base::Callable handler, base::Array params) {
    GenericAnimator::onUpdate(std::move(handler), std::move(params));
    sendChange = true;
    return *this;
}

void SimpleAnimator::pause() {
    paused = true;
    pauseTime = clock();
}

void SimpleAnimator::resume() {
    if (!paused) return;
    paused = false;
    // Shifts the start by the length of the pause. Begun at 1, paused at 3 and resumed at 5, the
    // tween gets a start of 3 and goes on from 2 seconds of progress.
    timeOffset += clock() - pauseTime;
}

// Only the names in the record matter, not their values; one shared name stops the whole animator,
// including its other members.
void SimpleAnimator::stop(const base::Dynamic& names, bool completeFlag, bool sendEvent) {
    if (!active) return;
    if (!names.is_nothing()) {
        bool shared = false;
        for (const std::string& n : access::field_names(names)) {
            if (access::has_field(properties, n)) {
                shared = true;
                break;
            }
        }
        if (!shared) return;
    }
    // Cleared before anything else runs, so a handler that calls stop() again returns at the first
    // test.
    active = false;
    if (completeFlag) apply();
    complete(sendEvent);
}

void SimpleAnimator::release() {
    active = false;
    Animate::unload(*this);
}

base::Dynamic SimpleAnimator::getField(const base::Dynamic& object, std::string_view name) const {
    return access::get_field(object, name);
}

void SimpleAnimator::setField(const base::Dynamic& object, std::string_view name, const base::Dynamic& value) {
    access::set_field(object, name, value);
}

base::Dynamic SimpleAnimator::read_start(const base::Dynamic& object, const std::string& name, bool& isField) const {
    isField = access::has_field(object, name);
    // A record's field, or else the member's property read: for a record that
    // lacks the field, absent (0); for a class object, its reflected member.
    return getField(object, name);
}

// Runs at the first step after the delay, so changes made to the target during the delay count as
// its start. From 20 to 100 the change is 80, and an eased progress of 0.25 writes 40.
void SimpleAnimator::initialize() {
    const base::Dynamic t = target.get();
    for (const std::string& name : access::field_names(properties)) {
        bool isField = false;
        const base::Dynamic start_value = read_start(t, name, isField);
        const double start = access::as_number(start_value);
        const double end = access::as_number(getField(properties, name));
        PropertyDetails& d = propertyDetails.emplace_back(t, name, start, end - start, isField);
        d.set_write_from(start_value);
    }
    detailsLength = propertyDetails.size();
    initialized = true;
}

void SimpleAnimator::write_values(double p) {
    const std::size_t n = detailsLength < propertyDetails.size() ? detailsLength : propertyDetails.size();
    if (!special) {
        const double e = _ease->calculate(p);
        for (std::size_t i = 0; i < n; ++i) {
            const PropertyDetails& d = propertyDetails[i];
            setProperty(d, d.start + d.change * e);
        }
        return;
    }
    const double e = _ease->calculate(_reverse ? 1 - p : p);
    for (std::size_t i = 0; i < n; ++i) {
        const PropertyDetails& d = propertyDetails[i];
        double value;
        if (_smartRotation && d.rotation) {
            // Brings the turn into -180 to 180 degrees: a change of 270 becomes -90, which ends at
            // the same heading by the shorter way.
            double r = std::fmod(d.change, 360.0);
            if (r > 180)
                r -= 360;
            else if (r < -180)
                r += 360;
            value = d.start + r * e;
        } else {
            value = d.start + d.change * e;
        }
        setProperty(d, _snapping ? std::floor(value + 0.5) : value);
    }
}

bool SimpleAnimator::finish_run(double t) {
    if (_repeat == 0) {
        active = false;
        if (toggleVisible) {
            const base::Dynamic tgt = target.get();
            // Reads alpha back from the target after the last write, so the target is hidden only
            // if it really ended at 0.
            const base::Dynamic alpha = getField(tgt, "alpha");
            if (alpha.is_number() && alpha.as_float() == 0) setField(tgt, "visible", false);
        }
        complete(true);
        return true;
    }
    if (_onRepeat) callMethod(_onRepeat, _onRepeatParams);
    // Flips the direction for the next run; reflect() has raised `special`, without which
    // write_values() would ignore it.
    if (_reflect) _reverse = !_reverse;
    startTime = t;
    // The delay applies again before each repeat.
    timeOffset = t + _delay;
    // A negative count is never lowered, so it never reaches the 0 that ends the tween.
    if (_repeat > 0) --_repeat;
    return false;
}

void SimpleAnimator::update(double t) {
    if (paused) return;
    // Holds a class target for the step; one destroyed since is not written.
    const std::shared_ptr<base::Object> held = target.lock();
    if (target.is_object() && !held) {
        release();
        return;
    }
    double p = (t - timeOffset) / duration;
    if (!initialized) initialize();
    if (p > 1) p = 1;
    write_values(p);
    // Completion has already run the update handler, so returning avoids a second call; a run that
    // repeats goes on to change() as usual.
    if (p == 1 && finish_run(t)) return;
    if (sendChange) change();
}

}  // namespace zoro::tween::animators
