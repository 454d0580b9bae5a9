#pragma once
// Tweens the arguments of a function and calls it with the current arguments
// at every step. Its target is the function; its record holds `start` and
// `end`, two lists of arguments. Arguments that are not numbers are passed
// unchanged in every call.

#include <string>
#include <vector>

#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace zoro::tween::animators {

class MethodAnimator : public SimpleAnimator {
public:
    MethodAnimator(const base::Dynamic& function, double duration, const base::Dynamic& properties);

    static std::shared_ptr<GenericAnimator> make(const base::Dynamic& function, double duration,
                                                 const base::Dynamic& properties);

    // Calls the function with the end arguments.
    void apply() override;
    // Calls the function once more with the current arguments, then completes.
    void complete(bool sendEvent = true) override;
    void initialize() override;
    void update(double t) override;

    base::Array currentParameters;
    // The tweened arguments under "param0", "param1", ...
    base::Dynamic tweenProperties;

private:
    void refresh_parameters();
    void call_function(const base::Array& args) const;

    std::vector<std::string> names_;
};

}  // namespace zoro::tween::animators
