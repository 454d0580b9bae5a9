/*
 * Turns a function call into something SimpleAnimator can tween. Each start argument gets a slot
 * in the tweenProperties record, and the numeric slots become ordinary property entries on that
 * record. After each step writes the slots, refresh_parameters() gathers them into an argument
 * list and the function is called with it. The entries point into the record's map, so
 * tweenProperties must not be replaced while they exist.
 */
#include "zoro_support/tween/animators/MethodAnimator.h"

#include <algorithm>

namespace zoro::tween::animators {

namespace {

const base::Array& list_of(const base::Dynamic& value) {
    static const base::Array empty;
    return value.is_array() ? value.as_array() : empty;
}

}  // namespace

MethodAnimator::MethodAnimator(const base::Dynamic& function, double duration_, const base::Dynamic& properties_)
    : SimpleAnimator(function, duration_, properties_), tweenProperties(base::Map{}) {
    // A record without a start list (or with none in it) tweens no argument.
    if (!properties.is_map()) properties = base::Dynamic(base::Map{});
    if (!properties.get("start").is_array()) properties.set("start", base::Array{});
    // Must follow the line that settles `start`, which it copies: without an `end`, every argument
    // keeps its first value.
    if (!properties.has("end")) properties.set("end", properties.get("start"));
    // The start list fixes the number of tweened arguments; extra entries in `end` reach the
    // function only through apply().
    const std::size_t n = properties.get("start").size();
    currentParameters.assign(n, base::Dynamic::null());
    names_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) names_.push_back("param" + std::to_string(i));
}

std::shared_ptr<GenericAnimator> MethodAnimator::make(const base::Dynamic& function, double duration,
                                                      const base::Dynamic& properties) {
    return std::make_shared<MethodAnimator>(function, duration, properties);
}

void MethodAnimator::call_function(const base::Array& args) const {
    const base::Dynamic f = target.get();
    if (f.is_callable()) f.call(args);
}

void MethodAnimator::apply() { call_function(list_of(properties.get("end"))); }

// With start [5, 8] and end [15], the first argument changes by 10 and stands at 10 when the eased
// progress is 0.5. The second has no end value, so it runs to 0 with a change of -8.
void MethodAnimator::initialize() {
    const base::Array& start = list_of(properties.get("start"));
    const base::Array& end = list_of(properties.get("end"));
    const std::size_t n = std::min(start.size(), names_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const base::Dynamic& s = start[i];
        access::set_field(tweenProperties, names_[i], s);
        if (s.is_number()) {
            const double from = s.as_float();
            const double to = i < end.size() ? access::as_number(end[i]) : 0.0;
            propertyDetails.emplace_back(tweenProperties, names_[i], from, to - from, true);
        }
    }
    detailsLength = propertyDetails.size();
    initialized = true;
}

void MethodAnimator::refresh_parameters() {
    const base::Array& start = list_of(properties.get("start"));
    const base::Map& tweened = tweenProperties.as_map();
    for (std::size_t i = 0; i < currentParameters.size(); ++i) {
        auto it = tweened.find(names_[i]);
        // Before the first step the arguments are still the start values.
        if (it != tweened.end())
            currentParameters[i] = it->second;
        else if (i < start.size())
            currentParameters[i] = start[i];
    }
}

void MethodAnimator::update(double t) {
    SimpleAnimator::update(t);
    // The last step has already called the function from complete(), so going on would call it
    // twice.
    if (!active) return;
    refresh_parameters();
    call_function(currentParameters);
}

// The function is called before the base class runs the handlers, so a completion handler finds
// the last call already made.
void MethodAnimator::complete(bool sendEvent) {
    refresh_parameters();
    call_function(currentParameters);
    SimpleAnimator::complete(sendEvent);
}

}  // namespace zoro::tween::animators
