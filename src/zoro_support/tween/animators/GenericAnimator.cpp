/*
 * Stores the options and handlers of an animator and carries out its ending. The setters only
 * record a value and return the animator, except that onComplete() ends a zero-length one at once.
 * Options that change how values are computed also raise `special`, which sends SimpleAnimator
 * through its fuller write path. Handlers are called through callMethod(), and complete() runs
 * them before the animator is unloaded.
 */
#include "zoro_support/tween/animators/GenericAnimator.h"

#include "zoro_support/tween/Animate.h"

namespace zoro::tween::animators {

namespace {

// An empty handler becomes a null pointer, so passing one clears the option and the callers need
// only a null test.
std::shared_ptr<const base::Callable> hold(base::Callable handler) {
    if (!handler) return nullptr;
    return std::make_shared<const base::Callable>(std::move(handler));
}

}  // namespace

GenericAnimator::GenericAnimator(const base::Dynamic& target_, double duration_, const base::Dynamic& properties_)
    : duration(duration_), properties(properties_), target(target_), _ease(Animate::defaultEase()) {}

// Copies the values without converting them to numbers, so text or objects can be set too.
void GenericAnimator::apply() {
    const base::Dynamic t = target.get();
    for (const std::string& name : access::field_names(properties))
        access::set_field(t, name, access::get_field(properties, name));
}

IGenericAnimator& GenericAnimator::autoVisible(bool value) {
    _autoVisible = value;
    return *this;
}

base::Dynamic GenericAnimator::callMethod(const std::shared_ptr<const base::Callable>& handler,
                                          const base::Array& params) {
    if (!handler) return {};
    // The handler may replace itself (or end this animator) while it runs.
    const std::shared_ptr<const base::Callable> running = handler;
    // The list is copied for the same reason: params usually refers to a member that onUpdate() or
    // its siblings would overwrite during the call.
    const base::Array args = params;
    return (*running)(args);
}

void GenericAnimator::change() {
    if (_onUpdate) callMethod(_onUpdate, _onUpdateParams);
}

// The update handler runs before the completion handler, so it also hears of the last state. With
// sendEvent false, neither runs and the animator is only unloaded.
void GenericAnimator::complete(bool sendEvent) {
    if (sendEvent) {
        change();
        if (_onComplete) callMethod(_onComplete, _onCompleteParams);
    }
    Animate::unload(*this);
}

IGenericAnimator& GenericAnimator::delay(double seconds) {
    _delay = seconds;
    return *this;
}

IGenericAnimator& GenericAnimator::ease(std::shared_ptr<const easing::IEasing> easing) {
    _ease = easing ? std::move(easing) : Animate::defaultEase();
    return *this;
}

IGenericAnimator& GenericAnimator::timescale(bool value) {
    timescaled = value;
    return *this;
}

IGenericAnimator& GenericAnimator::onComplete(base::Callable handler, base::Array params) {
    _onComplete = hold(std::move(handler));
    _onCompleteParams = std::move(params);
    // With no duration there is no step to wait for, so the handler runs inside this call. An
    // update handler must therefore be set earlier in the chain to be heard.
    if (duration == 0) complete(true);
    return *this;
}

IGenericAnimator& GenericAnimator::onRepeat(base::Callable handler, base::Array params) {
    _onRepeat = hold(std::move(handler));
    _onRepeatParams = std::move(params);
    return *this;
}

IGenericAnimator& GenericAnimator::onUpdate(base::Callable handler, base::Array params) {
    _onUpdate = hold(std::move(handler));
    _onUpdateParams = std::move(params);
    return *this;
}

IGenericAnimator& GenericAnimator::reflect(bool value) {
    _reflect = value;
    // Raised even when value is false; with all options off, the fuller path gives the same
    // numbers as the plain one.
    special = true;
    return *this;
}

IGenericAnimator& GenericAnimator::repeat(int times) {
    _repeat = times;
    return *this;
}

IGenericAnimator& GenericAnimator::reverse(bool value) {
    _reverse = value;
    special = true;
    return *this;
}

IGenericAnimator& GenericAnimator::smartRotation(bool value) {
    _smartRotation = value;
    special = true;
    return *this;
}

IGenericAnimator& GenericAnimator::snapping(bool value) {
    _snapping = value;
    special = true;
    return *this;
}

// Nothing runs over time at this level, so there is nothing to stop; SimpleAnimator overrides it.
void GenericAnimator::stop(const base::Dynamic&, bool, bool) {}

}  // namespace zoro::tween::animators
