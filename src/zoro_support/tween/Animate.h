#pragma once
// The entry point of the tween engine. A tween moves named numeric members of
// one target (a class object with reflected members, or a string-keyed record)
// from their current values to the end values of a record over a duration in
// seconds, through one animator, which the caller gets back to chain options on.
//
// Every target has a library: the animators registered for it, oldest first,
// keyed by the target's identity. A new tween with overwrite replaces the
// running animators of its target that move any member it moves.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "zoro_support/tween/animators/IGenericAnimator.h"
#include "zoro_support/tween/easing/IEasing.h"

namespace zoro::tween {

namespace animators {
class GenericAnimator;
}

// A way to make an animator from (target, duration in seconds, properties record).
using AnimatorKind = std::shared_ptr<animators::GenericAnimator> (*)(const base::Dynamic& target, double duration,
                                                                     const base::Dynamic& properties);

// The target of timer tweens: one number moved from 0 to 1.
class TweenTimer : public base::Object {
    BASE_REFLECTED(TweenTimer)
public:
    explicit TweenTimer(double progress_) : progress(progress_) {}
    double progress = 0;
};

class Animate {
public:
    Animate() = delete;

    using Library = std::vector<std::shared_ptr<animators::GenericAnimator>>;
    using Handle = std::shared_ptr<animators::IGenericAnimator>;

    static AnimatorKind defaultAnimator();
    // One shared quadratic ease-out.
    static const std::shared_ptr<const easing::IEasing>& defaultEase();

    // None when the target is none; a duration that is not above 0 applies the end values at once.
    static Handle tween(const base::Dynamic& target, double duration, const base::Dynamic& properties,
                        bool overwrite = true, AnimatorKind kind = nullptr);
    // Stops the target's animators that move any of these members (their handlers
    // run) and writes the end values at once. The animator is never started.
    static Handle apply(const base::Dynamic& target, const base::Dynamic& properties, AnimatorKind kind = nullptr);
    // Stops the target's animators that move any of the named members: properties
    // is a record, a String or a list of Strings; none means all of them.
    static void stop(const base::Dynamic& target, const base::Dynamic& properties = {}, bool complete = false,
                     bool sendEvent = true);
    // Stops that one animator, whatever it moves.
    static void stop(const Handle& animator, const base::Dynamic& properties = {}, bool complete = false,
                     bool sendEvent = true);
    static void pause(const base::Dynamic& target);
    static void pause(const Handle& animator);
    static void resume(const base::Dynamic& target);
    static void resume(const Handle& animator);
    static void pauseAll();
    static void resumeAll();
    // Stops every animator without handlers and forgets every library.
    static void reset();
    // A tween of a TweenTimer's progress from 0 to 1: a delay that ends in handlers.
    static Handle timer(double duration, AnimatorKind kind = nullptr);
    // A tween whose record maps member names to paths (IComponentPath).
    static Handle motionPath(const base::Dynamic& target, double duration, const base::Dynamic& properties,
                             bool overwrite = true);
    // A tween of the arguments of a function, which is called with the current
    // arguments at every step.
    static Handle update(const base::Dynamic& function, double duration, const base::Dynamic& start = {},
                         const base::Dynamic& end = {}, bool overwrite = true);
    // The target's library, made when missing and allowed; null otherwise. The
    // pointer is valid until the next call that starts or ends an animator.
    static Library* getLibrary(const base::Dynamic& target, bool allowCreation = true);
    // Takes the animator out of its target's library.
    static void unload(const animators::GenericAnimator& animator);
};

}  // namespace zoro::tween
