#pragma once
// The options and the completion that every kind of animator shares.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "zoro_support/tween/Target.h"
#include "zoro_support/tween/animators/IGenericAnimator.h"
#include "zoro_support/tween/easing/IEasing.h"

namespace zoro::tween::animators {

class GenericAnimator : public base::Object, public IGenericAnimator {
public:
    GenericAnimator(const base::Dynamic& target, double duration, const base::Dynamic& properties);

    using IGenericAnimator::onComplete;
    using IGenericAnimator::onRepeat;
    using IGenericAnimator::onUpdate;

    // Writes every end value at once, whatever its type.
    virtual void apply();
    IGenericAnimator& autoVisible(bool value = true) override;
    // Calls the handler with the arguments and returns its result.
    base::Dynamic callMethod(const std::shared_ptr<const base::Callable>& handler, const base::Array& params = {});
    // Runs the update handler, when there is one.
    void change();
    // The end of the animator: its handlers when sendEvent is true, then it
    // leaves its target's library.
    virtual void complete(bool sendEvent = true);
    IGenericAnimator& delay(double seconds) override;
    IGenericAnimator& ease(std::shared_ptr<const easing::IEasing> easing) override;
    virtual void move() {}
    IGenericAnimator& timescale(bool value = true) override;
    IGenericAnimator& onComplete(base::Callable handler, base::Array params = {}) override;
    IGenericAnimator& onRepeat(base::Callable handler, base::Array params = {}) override;
    IGenericAnimator& onUpdate(base::Callable handler, base::Array params = {}) override;
    virtual void pause() {}
    IGenericAnimator& reflect(bool value = true) override;
    IGenericAnimator& repeat(int times = -1) override;
    virtual void resume() {}
    IGenericAnimator& reverse(bool value = true) override;
    IGenericAnimator& smartRotation(bool value = true) override;
    IGenericAnimator& snapping(bool value = true) override;
    // Stops the animator when it moves any of the named members (all of them
    // when properties is none); see SimpleAnimator.
    virtual void stop(const base::Dynamic& properties = {}, bool complete = false, bool sendEvent = true);

    double duration = 0;
    std::string id;
    base::Dynamic properties;
    Target target;

    bool _autoVisible = true;
    double _delay = 0;
    std::shared_ptr<const easing::IEasing> _ease;
    std::shared_ptr<const base::Callable> _onComplete;
    base::Array _onCompleteParams;
    std::shared_ptr<const base::Callable> _onRepeat;
    base::Array _onRepeatParams;
    std::shared_ptr<const base::Callable> _onUpdate;
    base::Array _onUpdateParams;
    bool _reflect = false;
    int _repeat = 0;
    bool _reverse = false;
    bool _smartRotation = false;
    bool _snapping = false;
    bool special = false;
    bool timescaled = false;
};

}  // namespace zoro::tween::animators
