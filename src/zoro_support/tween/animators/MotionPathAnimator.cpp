/*
 * Drives members along path objects in place of the start-plus-change sum used by SimpleAnimator.
 * On the first step initialize() pairs each member with its path, and from then on write_values()
 * asks the path for the value at the eased progress. Timing, repeats and completion are inherited.
 */
#include "zoro_support/tween/animators/MotionPathAnimator.h"

#include <cmath>

namespace zoro::tween::animators {

namespace {

std::shared_ptr<IComponentPath> path_of(const base::Dynamic& value) { return value.as<IComponentPath>(); }

}  // namespace

std::shared_ptr<GenericAnimator> MotionPathAnimator::make(const base::Dynamic& target, double duration,
                                                          const base::Dynamic& properties) {
    return std::make_shared<MotionPathAnimator>(target, duration, properties);
}

void MotionPathAnimator::apply() {
    const base::Dynamic t = target.get();
    for (const std::string& name : access::field_names(properties))
        if (const auto path = path_of(access::get_field(properties, name))) setField(t, name, path->get_end());
}

void MotionPathAnimator::initialize() {
    const base::Dynamic t = target.get();
    for (const std::string& name : access::field_names(properties)) {
        const auto path = path_of(access::get_field(properties, name));
        if (!path) continue;
        bool isField = false;
        const base::Dynamic start_value = read_start(t, name, isField);
        // Starts the path from the member's present value; this must happen before the first
        // calculate() of the step.
        path->start = access::as_number(start_value);
        PropertyPathDetails& d = pathDetails.emplace_back(t, name, path, isField);
        d.set_write_from(start_value);
    }
    detailsLength = pathDetails.size();
    initialized = true;
}

void MotionPathAnimator::write_values(double p) {
    // Reversal flips the progress before easing, so the curve itself is played backwards.
    const double e = _ease->calculate(_reverse ? 1 - p : p);
    const std::size_t n = detailsLength < pathDetails.size() ? detailsLength : pathDetails.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PropertyPathDetails& d = pathDetails[i];
        const double value = d.path->calculate(e);
        // Snapping rounds halves upwards: 2.5 gives 3 and -2.5 gives -2.
        setProperty(d, _snapping ? std::floor(value + 0.5) : value);
    }
}

}  // namespace zoro::tween::animators
