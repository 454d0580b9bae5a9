#pragma once
// The change listener of a component of a vector, quaternion or rectangle: a
// callable taking the component's new value.
//
// Owners usually put one callable on every component (`Vector::Listen`), so the
// callable lives behind a shared pointer: installing it on three slots costs
// one allocation, an empty slot is a null test, and a call keeps the callable
// alive even when it clears or replaces its own slot while it runs.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace prism {

class Listener {
public:
    Listener() = default;
    Listener(std::nullptr_t) {}
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Listener> && std::is_invocable_v<F&, double>>>
    Listener(F&& f) : fn_(std::make_shared<const std::function<void(double)>>(std::forward<F>(f))) {
        if (!*fn_) fn_.reset();  // an empty std::function is no listener
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }

    void operator()(double value) const {
        std::shared_ptr<const std::function<void(double)>> keep = fn_;
        (*keep)(value);
    }

    // The same installed callable (copies of one Listener compare equal).
    bool operator==(const Listener& o) const { return fn_ == o.fn_; }

private:
    std::shared_ptr<const std::function<void(double)>> fn_;
};

}  // namespace prism
