#pragma once
// A callable held in one shared block, for callbacks that are copied more
// often than made (handlers, change listeners). The callable sits in the
// block itself: one allocation, whatever it captures, and a call is one
// indirect call. Copies share the block, so they compare equal by `same` and a
// copy costs a count, not a copy of the captures.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

template <class Sig>
class SharedCallable;

template <class R, class... A>
class SharedCallable<R(A...)> {
public:
    SharedCallable() = default;

    // Holds f; an empty std::function or a null function pointer gives an
    // empty callable.
    template <class F>
    static SharedCallable of(F&& f) {
        using Fn = std::decay_t<F>;
        SharedCallable c;
        if constexpr (may_be_empty<Fn>) {
            if (!f) return c;
        }
        c.held_ = std::make_shared<const Held<Fn>>(std::forward<F>(f));
        return c;
    }

    explicit operator bool() const { return static_cast<bool>(held_); }
    bool same(const SharedCallable& o) const { return held_ == o.held_; }

    // Calls through a reference of its own: the callable may drop the last
    // other holder of itself while it runs.
    R operator()(A... a) const {
        const std::shared_ptr<const Callable> keep = held_;
        return keep->call(std::forward<A>(a)...);
    }

private:
    template <class Fn>
    static constexpr bool may_be_empty = std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> ||
                                         requires(const Fn& f) {
        {f.target_type()};
    };

    struct Callable {
        virtual ~Callable() = default;
        virtual R call(A... a) const = 0;
    };
    template <class Fn>
    struct Held final : Callable {
        template <class G>
        explicit Held(G&& g) : fn(std::forward<G>(g)) {}
        R call(A... a) const override {
            // A void callback may be given a callable that returns something.
            if constexpr (std::is_void_v<R>)
                std::invoke(fn, std::forward<A>(a)...);
            else
                return std::invoke(fn, std::forward<A>(a)...);
        }
        // A callable's own state may change when it runs, as a std::function's
        // target's may.
        mutable Fn fn;
    };

    std::shared_ptr<const Callable> held_;
};

}  // namespace base
