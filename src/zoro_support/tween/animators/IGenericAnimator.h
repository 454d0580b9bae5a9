/*
 * Defines the chainable options as pure virtual calls and adapts ordinary C++ callables to the
 * handler type they take. A lambda passed to onComplete(), onRepeat() or onUpdate() matches the
 * constrained template, is wrapped by detail::to_callable(), and then reaches the virtual overload
 * of the same name. An implementing class that overrides these names hides the templates, so it
 * must bring them back with using-declarations, as GenericAnimator does.
 */
#pragma once
// The handle every tween call returns. Each option sets one thing and returns
// the same animator, so that callers chain them:
//
//   Animate::tween(sprite, 0.5, base::Dynamic::map({{"alpha", 0}}))
//       ->ease(easing::Linear::get_easeNone())
//       .onComplete([this] { hide(); });
//
// Handlers take the argument list given with them; plain callables without
// parameters are accepted as well.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "base/Dynamic.h"
#include "zoro_support/tween/easing/IEasing.h"

namespace zoro::tween::animators {

namespace detail {

// A base::Callable is excluded: it already has the right type and goes to the virtual overloads
// without a second wrapping.
template <class F>
concept HandlerLike = !std::is_same_v<std::remove_cvref_t<F>, base::Callable> &&
                      (std::invocable<std::decay_t<F>&> || std::invocable<std::decay_t<F>&, const base::Array&>);

// The callable is decayed and stored by value in the wrapper, so a temporary lambda outlives the
// call that passed it; whatever it captured by reference must still live long enough.
template <class F>
base::Callable to_callable(F&& f) {
    using Fn = std::decay_t<F>;
    // Tested first, so a callable that works both with and without the list receives the list.
    if constexpr (std::invocable<Fn&, const base::Array&>) {
        if constexpr (std::is_void_v<std::invoke_result_t<Fn&, const base::Array&>>)
            return [fn = Fn(std::forward<F>(f))](const base::Array& args) mutable {
                fn(args);
                return base::Dynamic();
            };
        else
            return [fn = Fn(std::forward<F>(f))](const base::Array& args) mutable { return base::Dynamic(fn(args)); };
    } else {
        // The result of a callable without parameters is dropped: a lambda returning 5 yields an
        // empty value here. The wrapper is mutable so that the stored callable may change its own
        // state.
        return [fn = Fn(std::forward<F>(f))](const base::Array&) mutable {
            fn();
            return base::Dynamic();
        };
    }
}

}  // namespace detail

class IGenericAnimator {
public:
    virtual ~IGenericAnimator() = default;

    virtual IGenericAnimator& autoVisible(bool value = true) = 0;
    virtual IGenericAnimator& delay(double seconds) = 0;
    virtual IGenericAnimator& ease(std::shared_ptr<const easing::IEasing> easing) = 0;
    virtual IGenericAnimator& onComplete(base::Callable handler, base::Array params = {}) = 0;
    virtual IGenericAnimator& onRepeat(base::Callable handler, base::Array params = {}) = 0;
    virtual IGenericAnimator& onUpdate(base::Callable handler, base::Array params = {}) = 0;
    virtual IGenericAnimator& reflect(bool value = true) = 0;
    // Counts the runs after the first: 2 plays three runs, and a negative number repeats without
    // end.
    virtual IGenericAnimator& repeat(int times = -1) = 0;
    virtual IGenericAnimator& reverse(bool value = true) = 0;
    // Measures time by the summed frame steps instead of the timestamp source.
    virtual IGenericAnimator& timescale(bool value = true) = 0;
    virtual IGenericAnimator& smartRotation(bool value = true) = 0;
    virtual IGenericAnimator& snapping(bool value = true) = 0;

    template <detail::HandlerLike F>
    IGenericAnimator& onComplete(F&& handler, base::Array params = {}) {
        return onComplete(detail::to_callable(std::forward<F>(handler)), std::move(params));
    }
    template <detail::HandlerLike F>
    IGenericAnimator& onRepeat(F&& handler, base::Array params = {}) {
        return onRepeat(detail::to_callable(std::forward<F>(handler)), std::move(params));
    }
    template <detail::HandlerLike F>
    IGenericAnimator& onUpdate(F&& handler, base::Array params = {}) {
        return onUpdate(detail::to_callable(std::forward<F>(handler)), std::move(params));
    }
};

}  // namespace zoro::tween::animators
