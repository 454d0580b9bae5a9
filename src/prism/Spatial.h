#pragma once
// One coordinate frame: a position, a rotation, a scale and a 4x4 matrix with a
// single-precision copy of it. A frame is a value holder that reports changes;
// it knows nothing of hierarchies (Transform builds those from two frames).
//
// Sharing: the setters keep the very object they are given, and install this
// frame's change function on it, replacing the listeners it had. Writes through
// any holder therefore reach the frame, and an object reports to the last frame
// that took it. An object the frame has let go keeps the change function, which
// then reports the frame's current object; it does nothing once the frame is
// gone (the function only holds the frame weakly).
//
// Every change is reported, also a write of the value a component already has:
// one call of the callback per listened component written (two for a vector's
// `set_xy`, none for its `w`), each with the whole object.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "base/Handler.h"
#include "base/Object.h"
#include "prism/Listener.h"

namespace prism {

class Matrix;
class Quaternion;
class Transform;
class Vector;

// Sixteen matrix elements in single precision, column-major: what shaders get.
using MatrixFloats = std::array<float, 16>;

// One of a frame's callbacks, in a word. Most frames hold none (a world
// frame) or the mark their transform put there (a local frame, see
// Transform::set_local), and neither needs a handler's storage: a mark is
// only an owner and a key. Any other handler is kept in a box of its own.
// Read back, the slot gives a handler equal to the one stored.
template <class H, std::uint64_t MarkKey>
class CallbackSlot {
public:
    // The key of the marks held without a box.
    static constexpr std::uint64_t mark_key = MarkKey;

    CallbackSlot() = default;
    CallbackSlot(const CallbackSlot&) = delete;
    CallbackSlot& operator=(const CallbackSlot&) = delete;
    ~CallbackSlot() { delete box(); }

    CallbackSlot& operator=(H h) {
        std::uintptr_t next = 0;
        const auto object = reinterpret_cast<std::uintptr_t>(h.identity().object);
        if (h || !(h.identity() == base::HandlerIdentity{})) {
            if (!h && (object & 1) == 0 && h.identity() == mark(h.identity().object).identity())
                next = object | 1;
            else
                next = reinterpret_cast<std::uintptr_t>(new H(std::move(h)));
        }
        // The slot is whole before the old handler goes: its captures'
        // going may run anything, this slot's reader included.
        H* const old = box();
        word_ = next;
        delete old;
        return *this;
    }

    H get() const {
        if (word_ & 1) return mark(reinterpret_cast<const void*>(word_ & ~std::uintptr_t(1)));
        if (const H* b = box()) return *b;
        return H();
    }
    operator H() const { return get(); }
    // Whether there is something to call (a mark calls nothing).
    explicit operator bool() const {
        const H* b = box();
        return b && *b;
    }
    base::HandlerIdentity identity() const { return get().identity(); }
    // Whether the slot holds a handler equal to `owner`'s mark.
    bool holds_mark_of(const void* owner) const {
        if (word_ & 1) return word_ == (reinterpret_cast<std::uintptr_t>(owner) | 1);
        const H* b = box();
        return b && b->identity() == mark(owner).identity();
    }

    // Calls the handler, when there is one. A handler that replaces itself
    // while it runs is safe: its call holds the callable for the call. (Not
    // a call operator: the slot would then pass for a callable, and a
    // handler made from it would call the slot rather than copy its handler.)
    template <class... A>
    void call(A&&... a) const {
        if (const H* b = box()) (*b)(std::forward<A>(a)...);
    }

private:
    static H mark(const void* owner) { return H::keyed_mark(owner, MarkKey); }
    H* box() const { return (word_ & 1) ? nullptr : reinterpret_cast<H*>(word_); }

    // 0: empty; odd: the mark of the owner at `word_ - 1`; else the box.
    std::uintptr_t word_ = 0;
};

class Spatial final : public base::Object {
    BASE_REFLECTED(Spatial)

public:
    // Handlers share their callable, so reporting a change (which calls a
    // copy, see report) allocates nothing.
    using VectorCallback = base::Handler<void(const std::shared_ptr<Vector>&)>;
    using RotationCallback = base::Handler<void(const std::shared_ptr<Quaternion>&)>;

    // While true, none of the three callbacks runs (objects are still stored
    // and listened to).
    bool ignore_listeners = false;
    // While true, `decompose(false)` splits the matrix as `decompose()` does.
    bool auto_decompose = false;

private:
    // Which of position, rotation and scale are not made yet (1 position,
    // 2 rotation, 4 scale).
    unsigned char unmade_ = 0;
    // The matrix object may be held by others: it was handed out by
    // `get_matrix` or given to `set_matrix`. One that never was can be
    // written in place where a new object is due (see Transform::clean):
    // nobody could tell the two apart.
    mutable bool matrix_handed_ = false;
    // The single-precision copy is due but not taken: it is what the held
    // matrix converts to, as nobody but the transform that computed it can
    // have written it since (it was not handed out). Taken when first read,
    // and before the matrix is handed out.
    mutable bool floats_due_ = false;

public:
    // Told the current object after every change of that quantity. The keys
    // are those of the marks a transform installs (Transform::set_local).
    CallbackSlot<VectorCallback, 0x6c706f73> pos_changed;

private:
    // What a move and the world computation read every frame follows the
    // position's callback, together (see Transform's first members).
    // The transform whose local frame this is, while it is (set and cleared
    // by the transform).
    Transform* owner_ = nullptr;
    // The change functions, bound to this frame; the destructor cuts them
    // off, so an object that outlives the frame calls nothing. Empty until
    // the frame holds its first object.
    Listener pos_listener_;
    std::shared_ptr<Vector> pos_;
    std::shared_ptr<Quaternion> rotation_;
    std::shared_ptr<Vector> scale_;
    std::shared_ptr<Matrix> matrix_;
    // The copy `set_matrix` took: null (after `destroy`), the one identity
    // copy every frame shares, or `floats_room_`, a box of the frame's own
    // made for the first copy other than the identity's.
    mutable const MatrixFloats* floats_ = nullptr;
    mutable MatrixFloats* floats_room_ = nullptr;

public:
    CallbackSlot<RotationCallback, 0x6c726f74> rotation_changed;
    CallbackSlot<VectorCallback, 0x6c73636c> scale_changed;

    // Position (0, 0, 0, 0), identity rotation, scale (1, 1, 1, 0), identity
    // matrix; no callback is set yet, so nothing is reported.
    Spatial();
    // The same frame with the given objects (not null) as its first matrix,
    // position, rotation and scale, as a transform makes its frames with
    // theirs in one block.
    Spatial(std::shared_ptr<Matrix> matrix, std::shared_ptr<Vector> pos, std::shared_ptr<Quaternion> rotation,
            std::shared_ptr<Vector> scale);
    // A frame with the given matrix whose position, rotation and scale are
    // made when first reached (a world frame, which only a decomposition or
    // a reader asks for): until then nobody can tell them from new ones.
    struct PartsLater {};
    Spatial(std::shared_ptr<Matrix> matrix, PartsLater);
    Spatial(const Spatial&) = delete;
    Spatial& operator=(const Spatial&) = delete;
    ~Spatial() override;

    const std::shared_ptr<Vector>& get_pos() const {
        if (unmade_) make_parts();
        return pos_;
    }
    const std::shared_ptr<Quaternion>& get_rotation() const {
        if (unmade_) make_parts();
        return rotation_;
    }
    const std::shared_ptr<Vector>& get_scale() const {
        if (unmade_) make_parts();
        return scale_;
    }
    const std::shared_ptr<Matrix>& get_matrix() const {
        if (floats_due_) take_due_floats();
        matrix_handed_ = true;
        return matrix_;
    }
    // The copy `set_matrix` took; later writes into the same matrix object do
    // not reach it. Null after `destroy`.
    const MatrixFloats* get_floats() const {
        if (floats_due_) take_due_floats();
        return floats_;
    }

    // Store the object; a non-null one gets this frame's change function and is
    // reported. Null is stored and not reported. Each returns the new value.
    const std::shared_ptr<Vector>& set_pos(std::shared_ptr<Vector> v);
    const std::shared_ptr<Quaternion>& set_rotation(std::shared_ptr<Quaternion> q);
    const std::shared_ptr<Vector>& set_scale(std::shared_ptr<Vector> v);
    // Stores the matrix and, when it is not null, a fresh single-precision copy
    // of it (null keeps the old copy). Reports nothing.
    const std::shared_ptr<Matrix>& set_matrix(std::shared_ptr<Matrix> m);

    // Call the callback with the given object, unless unset or ignored.
    void propagate_pos(const std::shared_ptr<Vector>& v) const;
    void propagate_rotation(const std::shared_ptr<Quaternion>& q) const;
    void propagate_scale(const std::shared_ptr<Vector>& v) const;

    // When `force` or `auto_decompose`: position, rotation and scale become new
    // objects split from the matrix (translation, rotation, column lengths),
    // assigned through the setters in that order. The former objects keep their
    // values. Nothing happens without a matrix.
    Spatial& decompose(bool force = true);

    // Lets go of position, rotation, scale, matrix and its copy, reporting
    // nothing; callbacks and flags stay.
    void destroy();

private:
    // Made with the block of a new frame's first objects.
    explicit Spatial(const std::shared_ptr<void>& block);
    // The position, rotation and scale not made yet, made now, as the
    // constructor would have made them (reporting nothing).
    void make_parts() const;
    // The three change functions, made with the first object they go on.
    void make_listeners();
    // Takes the single-precision copy of the held matrix (also when the
    // copy is due, from a reader).
    void store_floats() const;
    void take_due_floats() const;

    // The world computation writes its matrix in place and swaps in the
    // matrix objects it keeps, without a counted copy of either (below).
    friend class Transform;
    // `set_matrix(get_matrix())` without taking a second hold of the matrix:
    // a new single-precision copy of the held matrix, taken now when the
    // matrix was handed out, else when first needed.
    void refresh_floats();

    void pos_change();
    void rotation_change();
    void scale_change();

    // A vector this frame holds calls its change function directly: `key`
    // names which one (the position's or the scale's).
    friend class Vector;
    void vector_changed(const void* key);
    // When `key` is the position's and the report would only raise the
    // owning transform's flags, raises them and gives true; else gives false
    // and does nothing.
    bool vector_changed_quietly(const void* key);
    // Points the vector's direct calls at this frame's function `listener`,
    // or, when it still names this frame, away from it (it falls back to
    // calling its slots).
    void direct(Vector& v, const Listener& listener);
    void undirect(Vector* v);
    // What the three above share: report the held object, or store it again
    // through `store` when its listeners are no longer this frame's.
    template <class T>
    void refresh(const std::shared_ptr<T>& held, const Listener& listener,
                 void (Spatial::*tell)(const std::shared_ptr<T>&) const,
                 const std::shared_ptr<T>& (Spatial::*store)(std::shared_ptr<T>));

    // Call the callback with the object, unless unset or ignored; a callback
    // that is still the one `owner_` installed is its reaction, called
    // directly.
    void report_pos(const std::shared_ptr<Vector>& v) const;
    void report_rotation(const std::shared_ptr<Quaternion>& q) const;
    void report_scale(const std::shared_ptr<Vector>& v) const;

    static void pos_change_of(Spatial& s) { s.pos_change(); }
    static void rotation_change_of(Spatial& s) { s.rotation_change(); }
    static void scale_change_of(Spatial& s) { s.scale_change(); }

public:
    // Room for a frame's three change functions inside the block that holds
    // the frame (a transform's frames).
    using ListenerRoom =
        Listener::Room<Spatial, &Spatial::pos_change_of, &Spatial::rotation_change_of, &Spatial::scale_change_of>;

private:
    // A frame made with its parts later (`PartsLater`) gets its first
    // position, rotation and scale (not null) now, as the constructor with
    // objects gives them, its change functions made in `room` of the block
    // `block` (see Listener::bound_three_in).
    void take_first_parts(ListenerRoom& room, std::weak_ptr<const void> block, std::shared_ptr<Vector> pos,
                          std::shared_ptr<Quaternion> rotation, std::shared_ptr<Vector> scale);

    // The rotation's and the scale's change functions (see `pos_listener_`).
    Listener rotation_listener_;
    Listener scale_listener_;
};

}  // namespace prism
