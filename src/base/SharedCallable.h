#pragma once
// A callable held in one shared block, for callbacks that are copied more
// often than made (handlers, change listeners). The callable sits in the
// block itself: one allocation, whatever it captures, and a call is one
// indirect call. Copies share the block, so they compare equal by `same` and a
// copy costs a count, not a copy of the captures.
//
// The count is a plain integer, not an atomic one: every callback of the
// system is made, copied, called and dropped on the main thread, and each
// call holds its block for the call's length, so an atomic count would cost
// two locked instructions a call for nothing (a moved sprite runs several of
// these calls a frame). Copies must not cross threads.

#include <functional>
#include <type_traits>
#include <utility>

namespace base {

template <class Sig>
class SharedCallable;

template <class R, class... A>
class SharedCallable<R(A...)> {
public:
    SharedCallable() = default;
    SharedCallable(const SharedCallable& o) noexcept : held_(o.held_) { hold(held_); }
    SharedCallable(SharedCallable&& o) noexcept : held_(std::exchange(o.held_, nullptr)) {}
    SharedCallable& operator=(const SharedCallable& o) noexcept {
        hold(o.held_);  // first: o may be this, or held only through this
        drop(std::exchange(held_, o.held_));
        return *this;
    }
    SharedCallable& operator=(SharedCallable&& o) noexcept {
        if (this != &o) drop(std::exchange(held_, std::exchange(o.held_, nullptr)));
        return *this;
    }
    ~SharedCallable() { drop(held_); }

    // Holds f; an empty std::function or a null function pointer gives an
    // empty callable.
    template <class F>
    static SharedCallable of(F&& f) {
        using Fn = std::decay_t<F>;
        SharedCallable c;
        if constexpr (may_be_empty<Fn>) {
            if (!f) return c;
        }
        c.held_ = new Held<Fn>(std::forward<F>(f));
        return c;
    }

    explicit operator bool() const { return held_ != nullptr; }
    bool same(const SharedCallable& o) const { return held_ == o.held_; }

    // Calls through a hold of its own: the callable may drop the last other
    // holder of itself while it runs.
    R operator()(A... a) const {
        const Kept keep{held_};
        return keep.callable->call(std::forward<A>(a)...);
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
        mutable long holders = 1;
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

    static void hold(const Callable* c) noexcept {
        if (c) ++c->holders;
    }
    static void drop(const Callable* c) noexcept {
        if (c && --c->holders == 0) delete c;
    }
    // A call's own hold, given back also when the callable throws.
    struct Kept {
        const Callable* callable;
        explicit Kept(const Callable* c) noexcept : callable(c) { hold(c); }
        ~Kept() { drop(callable); }
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;
    };

    const Callable* held_ = nullptr;
};

}  // namespace base
