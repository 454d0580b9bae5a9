#pragma once
// The change listener of a component of a vector, quaternion or rectangle: a
// callable taking the component's new value.
//
// Owners usually put one callable on every component (`Vector::Listen`), so the
// callable lives behind a shared pointer: installing it on three slots costs
// one allocation, an empty slot is a null test, and a call keeps the callable
// alive even when it clears or replaces its own slot while it runs.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "base/SharedCallable.h"

namespace prism {

class Listener {
public:
    Listener() = default;
    Listener(std::nullptr_t) {}
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Listener> && std::is_invocable_v<F&, double>>>
    Listener(F&& f) : fn_(base::SharedCallable<void(double)>::of(std::forward<F>(f))) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }

    void operator()(double value) const { fn_(value); }

    // The same installed callable (copies of one Listener compare equal).
    bool operator==(const Listener& o) const { return fn_.same(o.fn_); }

private:
    base::SharedCallable<void(double)> fn_;
};

}  // namespace prism
