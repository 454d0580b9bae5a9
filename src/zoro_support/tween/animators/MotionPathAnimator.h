#pragma once
// Moves each named member of its target along a path (IComponentPath) instead
// of straight to an end value.

#include <vector>

#include "zoro_support/tween/animators/PropertyPathDetails.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace zoro::tween::animators {

class MotionPathAnimator : public SimpleAnimator {
public:
    using SimpleAnimator::SimpleAnimator;

    static std::shared_ptr<GenericAnimator> make(const base::Dynamic& target, double duration,
                                                 const base::Dynamic& properties);

    // Writes the end of every path. Values that are not paths are skipped.
    void apply() override;
    void initialize() override;

    // The path entries (kept apart from the plain entries so that each stays a
    // value in one flat list).
    std::vector<PropertyPathDetails> pathDetails;

protected:
    void write_values(double p) override;
};

}  // namespace zoro::tween::animators
