#pragma once
// Callbacks with identity. std::function cannot be compared, yet emitters and
// buses must ignore a second binding of the same handler and remove handlers by
// value. A Handler carries an identity next to its callable:
//  - Handler::method(obj, &C::m): the object's address and the member; binding
//    the same method of the same object twice gives equal handlers;
//  - Handler::keyed(owner, key, f): an explicit token chosen by the caller;
//  - Handler(f) from any callable: a fresh identity, shared by its copies.
// The copies of a handler share one callable.
// The object behind a method handler is not owned: whoever binds it unbinds it
// before the object goes.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "base/SharedCallable.h"

namespace base {

struct HandlerIdentity {
    const void* object = nullptr;
    const std::type_info* member_type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> member{};
    std::uint64_t token = 0;

    bool operator==(const HandlerIdentity& o) const {
        if (token != o.token || object != o.object) return false;
        if ((member_type == nullptr) != (o.member_type == nullptr)) return false;
        if (member_type && *member_type != *o.member_type) return false;
        return member == o.member;
    }

    // Agrees with ==: equal identities hash alike.
    std::size_t hash() const {
        std::size_t h = std::hash<const void*>{}(object);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(std::hash<std::uint64_t>{}(token));
        if (member_type) {
            mix(member_type->hash_code());
            std::uint64_t word = 0;
            for (std::size_t at = 0; at < member.size(); at += sizeof word) {
                std::memcpy(&word, member.data() + at, sizeof word);
                mix(std::hash<std::uint64_t>{}(word));
            }
        }
        return h;
    }

    static std::uint64_t fresh_token() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    template <class M>
    static HandlerIdentity of_member(const void* object, M member) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large");
        HandlerIdentity id;
        id.object = object;
        id.member_type = &typeid(M);
        std::memcpy(id.member.data(), &member, sizeof(M));
        return id;
    }
};

template <class Sig>
class Handler;

template <class R, class... A>
class Handler<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    Handler() = default;

    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Handler> && std::is_invocable_r_v<R, F&, A...>>>
    Handler(F&& f) : fn_(Callable::of(std::forward<F>(f))) {
        id_.token = HandlerIdentity::fresh_token();
    }

    template <class C>
    static Handler method(C* object, R (C::*m)(A...)) {
        Handler h;
        h.fn_ = Callable::of([object, m](A... a) -> R { return (object->*m)(std::forward<A>(a)...); });
        h.id_ = HandlerIdentity::of_member(object, m);
        return h;
    }
    template <class C>
    static Handler method(const C* object, R (C::*m)(A...) const) {
        Handler h;
        h.fn_ = Callable::of([object, m](A... a) -> R { return (object->*m)(std::forward<A>(a)...); });
        h.id_ = HandlerIdentity::of_member(object, m);
        return h;
    }

    // Equal to every other handler made with the same owner and key.
    template <class F>
    static Handler keyed(const void* owner, std::uint64_t key, F&& f) {
        Handler h;
        h.fn_ = Callable::of(std::forward<F>(f));
        h.id_.object = owner;
        h.id_.token = key | (std::uint64_t(1) << 63);  // never collides with fresh tokens
        return h;
    }

    // Names the binding `keyed(owner, key, f)` names, with nothing to call:
    // equal to those handlers, it tests false and costs no allocation (a
    // mark that a slot still holds what its owner put there).
    static Handler keyed_mark(const void* owner, std::uint64_t key) {
        Handler h;
        h.id_.object = owner;
        h.id_.token = key | (std::uint64_t(1) << 63);
        return h;
    }
    // The binding `keyed(owner, key, f)` names, calling what `source` calls:
    // many bindings of one callable made once cost no allocation each.
    static Handler keyed_like(const void* owner, std::uint64_t key, const Handler& source) {
        Handler h = keyed_mark(owner, key);
        h.fn_ = source.fn_;
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const HandlerIdentity& identity() const { return id_; }

    // Calls through a reference of its own: the handler may unbind (and so
    // destroy) itself while running. Holding the callable costs a count, not
    // a copy of its captures, so a call allocates nothing.
    R operator()(A... a) const { return fn_(std::forward<A>(a)...); }
    bool operator==(const Handler& o) const { return id_ == o.id_; }
    bool operator!=(const Handler& o) const { return !(id_ == o.id_); }

private:
    using Callable = SharedCallable<R(A...)>;
    // Shared by the handler's copies; never changed once made. Empty for an
    // empty callable, so that `operator bool` stays a null test.
    Callable fn_;
    HandlerIdentity id_;
};

}  // namespace base
