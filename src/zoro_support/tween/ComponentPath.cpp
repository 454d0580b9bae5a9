#include "zoro_support/tween/ComponentPath.h"

namespace zoro::tween {

void ComponentPath::addPath(std::shared_ptr<BezierPath> segment) {
    if (!segment) return;
    totalStrength += segment->strength;
    paths.push_back(std::move(segment));
}

double ComponentPath::calculate(double k) const {
    if (paths.size() == 1) return paths.front()->calculate(start, k);
    double ratio = k * totalStrength;
    double last = start;
    for (const auto& segment : paths) {
        if (ratio > segment->strength) {
            ratio -= segment->strength;
            last = segment->end;
        } else {
            // A segment of no strength only claims a ratio of 0 or less: its start.
            return segment->calculate(last, segment->strength > 0 ? ratio / segment->strength : 0);
        }
    }
    // Past the last segment (rounding of the strengths, or k beyond 1): the path
    // stays at its end rather than jumping away from it.
    return get_end();
}

double ComponentPath::get_end() const { return paths.empty() ? start : paths.back()->end; }

}  // namespace zoro::tween
