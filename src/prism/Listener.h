#pragma once
// The change listener of a component of a vector, quaternion or rectangle: a
// callable taking the component's new value.
//
// Owners usually put one callable on every component (`Vector::Listen`), so the
// callable lives in one shared block: installing it on three slots costs one
// allocation, an empty slot is a null test, and a call keeps the block alive
// even when it clears or replaces its own slot while it runs. Copies share the
// block and compare equal. The count is a plain integer: listeners are made,
// copied, called and dropped on the main thread only.
//
// A bound listener (`bound`) calls a function of a target object until its
// maker cuts it off (`cut`) before the target goes: an owner that installs its
// own listener on objects that may outlive it (a frame on the vectors it
// holds) is reached by one call, without a liveness record of its own.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace prism {

class Listener {
public:
    Listener() = default;
    Listener(std::nullptr_t) {}
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Listener> && std::is_invocable_v<F&, double>>>
    Listener(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Fn> || requires(const Fn& g) { g.target_type(); }) {
            if (!f) return;
        }
        block_ = new Held<Fn>(std::forward<F>(f));
    }
    Listener(const Listener& o) noexcept : block_(o.block_) { hold(block_); }
    Listener(Listener&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    Listener& operator=(const Listener& o) noexcept {
        hold(o.block_);  // first: o may be this, or held only through this
        drop(std::exchange(block_, o.block_));
        return *this;
    }
    Listener& operator=(Listener&& o) noexcept {
        if (this != &o) drop(std::exchange(block_, std::exchange(o.block_, nullptr)));
        return *this;
    }
    ~Listener() { drop(block_); }

    // Calls `Change(*target)` for every value until `cut`.
    template <auto Change, class T>
    static Listener bound(T* target) {
        Listener l;
        l.block_ = new Bound<T, Change>(target);
        return l;
    }
    // A bound listener calls nothing from now on, in every copy; for any
    // other listener this does nothing.
    // Three bound change functions of one target, made in one allocation:
    // each is a listener of its own, counted alone, and the memory goes with
    // the last of them. The three listeners given are replaced.
    template <auto A, auto B, auto C, class T>
    static void bound_three(T* target, Listener& a, Listener& b, Listener& c) {
        auto* group = new Three<T, A, B, C>(target);
        a = Listener(&group->a);
        b = Listener(&group->b);
        c = Listener(&group->c);
    }
    // The same three, made in `room`: memory inside a block of the caller's
    // that stays valid while `keep` (a weak hold on that block) lives, as a
    // block made by make_shared keeps its memory until its last weak hold
    // goes. The three release `keep` when the last of them goes, so the
    // functions outlive their target as long as anything holds them, and
    // cost no allocation of their own. The room must not be reused.
    template <class T, auto A, auto B, auto C>
    struct Room;
    template <auto A, auto B, auto C, class T>
    static void bound_three_in(Room<T, A, B, C>& room, T* target, std::weak_ptr<const void> keep, Listener& a,
                               Listener& b, Listener& c) {
        using Group = KeptThree<T, A, B, C>;
        auto* group = new (room.bytes) Group(target, std::move(keep));
        a = Listener(&group->a);
        b = Listener(&group->b);
        c = Listener(&group->c);
    }
    // One bound change function made in `room`, as `bound_three_in` makes
    // three: for an object that is its only listener of a kind.
    template <class T, auto Change>
    struct RoomOne;
    template <auto Change, class T>
    static void bound_in(RoomOne<T, Change>& room, T* target, std::weak_ptr<const void> keep, Listener& l) {
        l = Listener(new (room.bytes) KeptOne<T, Change>(target, std::move(keep)));
    }
    void cut() const {
        if (block_) block_->target = nullptr;
    }

    explicit operator bool() const { return block_ != nullptr; }

    // Through a hold of its own: the callable may drop every other holder
    // of itself while it runs.
    void operator()(double value) const {
        const Block* b = block_;
        hold(b);
        struct Release {
            const Block* b;
            ~Release() { drop(b); }
        } release{b};
        b->call(b, value);
    }

    // The same installed callable (copies of one Listener compare equal).
    bool operator==(const Listener& o) const { return block_ == o.block_; }
    // What the copies of one listener share, to compare against without
    // holding a copy (null for an empty listener).
    const void* key() const { return block_; }

private:
    struct Block {
        void (*call)(const Block*, double);
        void (*destroy)(const Block*);
        mutable long holders = 1;
        // A bound listener's target (null once cut); unused by the others.
        mutable void* target = nullptr;
    };
    template <class Fn>
    struct Held final : Block {
        template <class G>
        explicit Held(G&& g) : Block{&run, &gone}, fn(std::forward<G>(g)) {}
        static void run(const Block* b, double v) { static_cast<const Held*>(b)->fn(v); }
        static void gone(const Block* b) { delete static_cast<const Held*>(b); }
        // A callable's own state may change when it runs.
        mutable Fn fn;
    };
    template <class T, auto Change>
    struct Bound final : Block {
        explicit Bound(T* t) : Block{&run, &gone, 1, t} {}
        static void run(const Block* b, double) {
            if (b->target) Change(*static_cast<T*>(b->target));
        }
        static void gone(const Block* b) { delete static_cast<const Bound*>(b); }
    };

    template <class T, auto A, auto B, auto C>
    struct Three {
        struct Part final : Block {
            Part(void (*call)(const Block*, double), T* t, Three* g) : Block{call, &gone, 1, t}, group(g) {}
            static void gone(const Block* b) {
                Three* g = static_cast<const Part*>(b)->group;
                if (--g->alive == 0) delete g;
            }
            Three* group;
        };
        template <auto Change>
        static void run(const Block* b, double) {
            if (b->target) Change(*static_cast<T*>(b->target));
        }
        explicit Three(T* t) : a(&run<A>, t, this), b(&run<B>, t, this), c(&run<C>, t, this) {}
        Part a, b, c;
        long alive = 3;
    };
    template <class T, auto A, auto B, auto C>
    struct KeptThree {
        struct Part final : Block {
            Part(void (*call)(const Block*, double), T* t, KeptThree* g) : Block{call, &gone, 1, t}, group(g) {}
            static void gone(const Block* b) {
                KeptThree* g = static_cast<const Part*>(b)->group;
                if (--g->alive != 0) return;
                // The hold goes last: it may release the memory the group is in.
                const std::weak_ptr<const void> keep = std::move(g->keep);
                g->~KeptThree();
            }
            KeptThree* group;
        };
        KeptThree(T* t, std::weak_ptr<const void> k)
            : a(&Three<T, A, B, C>::template run<A>, t, this),
              b(&Three<T, A, B, C>::template run<B>, t, this),
              c(&Three<T, A, B, C>::template run<C>, t, this),
              keep(std::move(k)) {}
        Part a, b, c;
        long alive = 3;
        std::weak_ptr<const void> keep;
    };

    template <class T, auto Change>
    struct KeptOne final : Block {
        KeptOne(T* t, std::weak_ptr<const void> k) : Block{&run, &gone, 1, t}, keep(std::move(k)) {}
        static void run(const Block* b, double) {
            if (b->target) Change(*static_cast<T*>(b->target));
        }
        static void gone(const Block* b) {
            auto* self = const_cast<KeptOne*>(static_cast<const KeptOne*>(b));
            // The hold goes last: it may release the memory the function is in.
            const std::weak_ptr<const void> keep = std::move(self->keep);
            self->~KeptOne();
        }
        std::weak_ptr<const void> keep;
    };

public:
    template <class T, auto Change>
    struct RoomOne {
        alignas(KeptOne<T, Change>) unsigned char bytes[sizeof(KeptOne<T, Change>)];
    };
    template <class T, auto A, auto B, auto C>
    struct Room {
        alignas(KeptThree<T, A, B, C>) unsigned char bytes[sizeof(KeptThree<T, A, B, C>)];
    };

private:
    // Takes over the block's first count.
    explicit Listener(const Block* b) noexcept : block_(b) {}

    static void hold(const Block* b) noexcept {
        if (b) ++b->holders;
    }
    static void drop(const Block* b) noexcept {
        if (b && --b->holders == 0) b->destroy(b);
    }

    const Block* block_ = nullptr;
};

// The listener slots of a vector or rectangle in one word, for objects most
// of which are never listened to: no slot made costs nothing, and the usual
// case of one callable in every listened slot (`Vector::Listen`) holds it
// in place; only slots holding different callables make a block of their
// own. Which slots hold a listener lives in the owner's byte `bits` (bit i
// for slot i, `many` for the block), so that a write tests one byte of its
// own object; the owner passes it to every call and to `release` when it
// goes.
template <int N>
class ListenerSlots {
public:
    static constexpr unsigned char many = 0x80;
    static_assert(N <= 7);

    ListenerSlots() {}
    ListenerSlots(const ListenerSlots&) = delete;
    ListenerSlots& operator=(const ListenerSlots&) = delete;
    ~ListenerSlots() {}

    // Slot i's listener (an empty one when none is set).
    const Listener& get(unsigned char bits, int i) const {
        static const Listener none;
        if (bits & many) return held_.block->at[i];
        return (bits & (1u << i)) ? held_.one : none;
    }

    // Puts l into slot i and gives back the listener it held, for the
    // owner to let go of once its own state is whole again (its going may
    // run anything).
    Listener put(unsigned char& bits, int i, Listener l) {
        const auto bit = static_cast<unsigned char>(1u << i);
        const bool filled = static_cast<bool>(l);
        if (bits & many) {
            std::swap(held_.block->at[i], l);
        } else if (!filled) {
            if (!(bits & bit)) return l;
            bits = static_cast<unsigned char>(bits & ~bit);
            if (!(bits & all)) l = std::exchange(held_.one, nullptr);
            return l;
        } else if (!(bits & all) || l == held_.one) {
            std::swap(held_.one, l);
        } else {
            auto* block = new Block();
            for (int j = 0; j < N; ++j)
                if (bits & (1u << j)) block->at[j] = held_.one;
            std::swap(block->at[i], l);
            held_.one.~Listener();
            held_.block = block;
            bits |= many;
        }
        if (filled)
            bits |= bit;
        else
            bits = static_cast<unsigned char>(bits & ~bit);
        return l;
    }

    // Lets go of every listener; the slots must not be used after.
    void release(unsigned char bits) {
        if (bits & many)
            delete held_.block;
        else
            held_.one.~Listener();
    }

private:
    static constexpr unsigned char all = static_cast<unsigned char>((1u << N) - 1);
    struct Block {
        Listener at[N];
    };
    union Held {
        Held() : one() {}
        ~Held() {}
        Listener one;
        Block* block;
    };
    Held held_;
};

}  // namespace prism
