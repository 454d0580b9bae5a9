#pragma once
// The node of the transform hierarchy: a local frame, an origin pivot, an
// optional parent, and a world frame computed only when it is read.
//
//   local = T(position) x S(scale) x R(rotation) x T(-origin)
//   world = parent's world x local
//
// so the rotation acts first, about the origin, then the scale along the
// parent's axes, then the move to the position; the origin point lands on the
// position.
//
// Changes only mark the transform dirty and run handlers; `get_world` does the
// work. The local matrix is recomputed only after a change of the local frame
// was reported (its objects' setters, `set_local`, `set_origin`,
// `set_dirty(true)`): a component written past its listeners reaches the
// matrix at the next reported change, not at the parent's next move. A read walks up the parent chain first, so a world frame read after any
// ancestor moved is current however far up the change was, and a read when
// nothing changed costs a flag test per level. Children are made dirty when
// their parent is recomputed, through the entry each child keeps in its
// parent's clean list (a parent knows its children only through those).
//
// Ownership: transforms live in std::shared_ptr. The parent link is weak; the
// local and world frames are owned. Objects of the local frame (position,
// rotation, scale) may be shared with whoever set them.
//
// The handler lists are public by name, for the listeners of others; the
// entity that owns the transform is told first, by direct calls (attach_owner).
// Each stays null until its first listen.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Handler.h"
#include "base/Object.h"
#include "prism/FirstInPlace.h"
#include "prism/Matrix.h"
#include "prism/Prefetch.h"
#include "prism/WeakRef.h"
#include "zoro_support/ID.h"

namespace prism {

class Quaternion;
class Spatial;
class Vector;

// Callbacks of one argument, run in registration order; duplicates allowed.
// A pass over the list survives handlers that add or remove handlers: an entry
// removed during the pass is not called once removed, every other entry that
// was there when the pass reached it is called exactly once, and an entry
// appended during the pass is called in that same pass. Removals during a pass
// leave a hole that is dropped when the outermost pass ends.
template <class Sig>
class HandlerList;

template <class A>
class HandlerList<void(A)> {
public:
    using Handler = base::Handler<void(A)>;

    // Appends; an empty handler is ignored.
    void add(Handler h) {
        if (!h) return;
        slots_.push_back(std::move(h));
        ++live_;
    }
    // Removes the first entry equal to h; false when there is none.
    bool remove(const Handler& h) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Handler& e = slots_[i];
            if (!e || e != h) continue;
            if (running_ > 0) {
                e = Handler();
                holes_ = true;
            } else {
                slots_.erase_at(i);
            }
            --live_;
            return true;
        }
        return false;
    }
    bool contains(const Handler& h) const {
        for (const Handler& e : slots_)
            if (e && e == h) return true;
        return false;
    }
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    // Whether `test` holds for every entry (outside a pass, where removed
    // entries leave no hole; an empty list gives true).
    template <class Test>
    bool all_of(Test&& test) const {
        for (const Handler& e : slots_)
            if (e && !test(e)) return false;
        return true;
    }
    // Calls `f` with every entry, in order; for a pass that runs no handler
    // (nothing can change the list while it walks).
    template <class F>
    void each(F&& f) const {
        for (const Handler& e : slots_)
            if (e) f(e);
    }
    // Asks the memory for the first entry, all its lines (a hint; reads
    // nothing): an entry may start near the end of a line.
    void prefetch() const { prefetch_span(slots_.in_place(), slots_.in_place()); }

    void run(A a) {
        run(a, [](const Handler&, A) { return false; });
    }
    // The same pass, offering each entry to `direct` first: an entry it
    // reports as handled (true) is not called through the handler.
    template <class Direct>
    void run(A a, Direct&& direct) {
        Pass pass(*this);
        // By index, the length read again each step: the list may grow (and
        // its later entries move) while a handler runs; the handler calls a
        // copy of itself.
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Handler& e = slots_[i];
            if (e && !direct(e, a)) e(a);
        }
    }

private:
    struct Pass {
        HandlerList& list;
        explicit Pass(HandlerList& l) : list(l) { ++list.running_; }
        ~Pass() {
            if (--list.running_ == 0 && list.holes_) list.close_holes();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    };

    void close_holes() {
        slots_.erase_if([](const Handler& e) { return !e; });
        holes_ = false;
    }

    // Most lists hold one entry (a parent's clean list its child's), kept in
    // the list itself; removed entries are holes during a pass.
    FirstInPlace<Handler> slots_;
    std::size_t live_ = 0;
    int running_ = 0;
    bool holes_ = false;
};

class Transform;

// The object a transform places (an entity), told of the transform's changes
// by a direct call ahead of the registered handlers, as a first handler of
// each list would be. Attached with `Transform::attach_owner`.
class TransformOwner {
public:
    virtual void transform_pos_changed(const std::shared_ptr<Vector>& v) = 0;
    virtual void transform_rotation_changed(const std::shared_ptr<Quaternion>& q) = 0;
    virtual void transform_scale_changed(const std::shared_ptr<Vector>& v) = 0;
    virtual void transform_origin_changed(const std::shared_ptr<Vector>& v) = 0;
    virtual void transform_parent_changed(const std::shared_ptr<Transform>& p) = 0;
    // Whether `transform_pos_changed` would run nothing at the moment (no
    // code of anyone else, nothing that could replace or drop an object).
    virtual bool transform_pos_quiet() const { return false; }

protected:
    ~TransformOwner() = default;
};

class Transform : public zoro::ID {
    BASE_REFLECTED(Transform)

public:
    using Ptr = std::shared_ptr<Transform>;
    using TransformHandler = base::Handler<void(Transform&)>;
    using VectorHandler = base::Handler<void(const std::shared_ptr<Vector>&)>;
    using RotationHandler = base::Handler<void(const std::shared_ptr<Quaternion>&)>;
    using ParentHandler = base::Handler<void(const Ptr&)>;
    using TransformHandlers = HandlerList<void(Transform&)>;
    using VectorHandlers = HandlerList<void(const std::shared_ptr<Vector>&)>;
    using RotationHandlers = HandlerList<void(const std::shared_ptr<Quaternion>&)>;
    using ParentHandlers = HandlerList<void(const Ptr&)>;

    // Identity (`id`, `name`) comes from the engine's id record: every
    // transform is named "transform" and draws a fresh id.

private:
    // What moving and drawing a transform reads every frame comes first and
    // together, in as few cache lines as it fits: with many moving things on
    // screen their transforms are read from memory, a line at a time.
    bool dirty_ = true;
    // The local matrix holds the local frame as it was last reported: false
    // after every local change, `set_dirty(true)`, a new local frame or
    // origin. `local_matrix_` is the matrix object it was written into.
    bool local_current_ = false;
    // The local matrix last made is the identity (valid with `local_current_`).
    bool local_identity_ = false;
    bool setup_ = true;
    bool cleaning_ = false;
    bool destroying_ = false;
    const Matrix* local_matrix_ = nullptr;
    // Read up the chain without a counted hold (see `idle_above`).
    WeakRef<Transform> parent_;
    TransformOwner* owner_ = nullptr;
    std::shared_ptr<Spatial> local_;
    std::shared_ptr<Spatial> world_;

public:
    // Clean handlers: this transform, after each world computation of it.
    std::shared_ptr<TransformHandlers> _clean_handlers;
    // Dirty handlers: this transform, each time it is made dirty.
    std::shared_ptr<TransformHandlers> _dirty_handlers;
    // The local position, rotation or scale object, after it changed.
    std::shared_ptr<VectorHandlers> _pos_handlers;

private:
    std::shared_ptr<Vector> origin_;
    // Without a parent: the world matrix the last computation replaced.
    std::shared_ptr<Matrix> spare_world_;

public:
    std::shared_ptr<RotationHandlers> _rotation_handlers;
    std::shared_ptr<VectorHandlers> _scale_handlers;
    // The new origin after `set_origin`; the new parent (maybe null) after `set_parent`.
    std::shared_ptr<VectorHandlers> _origin_handlers;
    std::shared_ptr<ParentHandlers> _parent_handlers;

    // Identity local frame, a world frame, origin (0, 0, 0, 0), no parent, dirty.
    Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform() override;

    bool get_dirty() const { return dirty_; }
    // Stores the flag; storing true (also when already dirty) runs the dirty
    // handlers, outside construction. Storing false runs nothing.
    bool set_dirty(bool v);

    const std::shared_ptr<Spatial>& get_local() const { return local_; }
    // A non-null frame makes the transform dirty (with the old frame still in
    // place), gets this transform's change callbacks and becomes the local
    // frame; the replaced frame keeps its callbacks. Null is stored as it is.
    const std::shared_ptr<Spatial>& set_local(std::shared_ptr<Spatial> s);
    // The world frame, brought up to date first (null after `destroy`).
    const std::shared_ptr<Spatial>& get_world();
    // A non-null frame makes the transform dirty, then is stored; null is stored.
    const std::shared_ptr<Spatial>& set_world(std::shared_ptr<Spatial> s);

    const std::shared_ptr<Vector>& get_origin() const { return origin_; }
    // Makes the transform dirty (also for null), stores, runs the origin
    // handlers. No listener goes on the vector: writing its components later
    // changes nothing until the next `set_origin`.
    const std::shared_ptr<Vector>& set_origin(std::shared_ptr<Vector> v);

    Ptr get_parent() const { return parent_.lock(); }
    // Makes the transform dirty (old parent still in place), leaves the old
    // parent's clean list, stores p, runs the parent handlers with p, and joins
    // p's clean list at its end. Setting the same parent again repeats all of
    // it. Throws, changing nothing, when p is this transform or one of its
    // descendants (a cycle would make every read walk forever).
    Ptr set_parent(Ptr p);

    // The local frame's objects (null without a local frame).
    const std::shared_ptr<Vector>& get_pos() const;
    const std::shared_ptr<Quaternion>& get_rotation() const;
    const std::shared_ptr<Vector>& get_scale() const;
    // Assign through the local frame, which listens to the object and reports
    // it: the transform becomes dirty and runs the matching handlers (unless
    // the frame ignores listeners; null is stored without a reaction).
    const std::shared_ptr<Vector>& set_pos(std::shared_ptr<Vector> v);
    const std::shared_ptr<Quaternion>& set_rotation(std::shared_ptr<Quaternion> q);
    const std::shared_ptr<Vector>& set_scale(std::shared_ptr<Vector> v);

    // The world matrix to draw with (null when there is none to draw at). A
    // transform whose local frame adds nothing to its parent's (a sprite's
    // geometry under its entity) hands out the parent's world matrix and is
    // not computed itself, as long as nobody waits for its computation: no
    // clean handler (children included) and no decomposing world frame. Its
    // own world frame is then brought up to date at the next `get_world`.
    const Matrix* drawn_matrix();
    // Whether reading the world frame now (`get_world`, `drawn_matrix`)
    // runs no handler: nothing above is dirty, and this transform is clean
    // or its computation tells only quiet children. A reader without a hold
    // on the transform may then read it: nothing can let it go meanwhile.
    bool reads_quietly() const;
    // A hint for a walk over many transforms (the batcher's over its
    // geometries): asks the memory for what `drawn_matrix` reads, one link
    // of the chain further at each stage, 0 to 3, called for a transform some
    // steps ahead of its drawing, each stage a step later than the one
    // before (a stage reads the pointers the stage before asked for). Stage
    // 0 alone is this transform's own state, what `clean_check` reads (the
    // scene's pass over its members). Reads pointers only and runs nothing.
    void prefetch_for_draw(int stage) const;

    // Brings the parent chain up to date, then this transform when it is dirty
    // and not already being computed.
    void clean_check();
    // Recomputes the local and world matrices when dirty, then runs the clean
    // handlers; does nothing when not dirty. A transform missing a part it
    // needs (after `destroy`, a null frame, origin or frame object, a parent
    // without a world frame) is left dirty and not computed.
    void clean();

    // Reactions to the local frame and to the parent's recomputation.
    void on_local_pos_change(const std::shared_ptr<Vector>& v);
    void on_local_rotation_change(const std::shared_ptr<Quaternion>& q);
    void on_local_scale_change(const std::shared_ptr<Vector>& v);
    void on_parent_cleaned(Transform& parent);

    // Run a list with the argument (a null list counts as empty).
    void propagate_clean();
    void propagate_dirty();
    void propagate_pos(std::shared_ptr<Vector> v);
    void propagate_rotation(std::shared_ptr<Quaternion> q);
    void propagate_scale(std::shared_ptr<Vector> v);
    void propagate_origin(std::shared_ptr<Vector> v);
    void propagate_parent(Ptr p);

    // listen*: create the list when missing, append (duplicates allowed).
    // unlisten*: remove the first equal entry; false when none or no list.
    void listen(TransformHandler h);
    bool unlisten(const TransformHandler& h);
    void listen_dirty(TransformHandler h);
    bool unlisten_dirty(const TransformHandler& h);
    void listen_pos(VectorHandler h);
    bool unlisten_pos(const VectorHandler& h);
    void listen_scale(VectorHandler h);
    bool unlisten_scale(const VectorHandler& h);
    void listen_rotation(RotationHandler h);
    bool unlisten_rotation(const RotationHandler& h);
    void listen_origin(VectorHandler h);
    bool unlisten_origin(const VectorHandler& h);
    void listen_parent(ParentHandler h);
    bool unlisten_parent(const ParentHandler& h);

    // Makes `owner` the one told first of every position, rotation, scale,
    // origin and parent change (by `propagate_*`, so also by the local
    // frame's reports), as if its handlers were the first entries of those
    // lists. Refused (false) when there is an owner already or one of those
    // lists has an entry, whose place before the owner would be lost; the
    // caller then listens through the lists. `destroy` lets the owner go.
    bool attach_owner(TransformOwner* owner);
    // Lets the owner go when it is `owner`.
    void detach_owner(const TransformOwner* owner);
    const TransformOwner* get_owner() const { return owner_; }

    // Dismantles the transform without telling anyone: leaves the parent's
    // clean list, drops the handler lists, destroys both frames, drops the
    // origin (dirty stays true). `parent`, `id` and `name` keep their values;
    // children still name this transform. A second call does nothing.
    void destroy();
    bool is_destroyed() const { return destroying_; }

    std::string toString() const { return "Transform (" + id + ")"; }

private:
    // The callbacks a frame that left this transform keeps hold this cell
    // weakly, so a frame that outlives the transform calls nothing. Made
    // when first needed.
    std::shared_ptr<Transform*> self_;
    const std::shared_ptr<Transform*>& life_cell();
    // The entry this transform keeps in its parent's clean list: one identity
    // for its whole life (this transform's address and a key), so it can be
    // found again, and one callable that every entry shares. Only
    // `propagate_clean` runs a clean list, and it calls a child's reaction
    // directly (a child takes its entry out before it goes), so the entry
    // needs no callable of its own nor a hold on this transform's life.
    TransformHandler parent_entry() const;

    // The local frame's three callbacks as this transform installs them are
    // marks with nothing to call, named by this transform's address and a
    // key: a frame whose callback is still one of them calls the reaction
    // directly (see Spatial::report_pos). They are made when installed and
    // recognised by their identity, not kept here.
    static constexpr std::uint64_t local_pos_key = 0x6c706f73;       // "lpos"
    static constexpr std::uint64_t local_rotation_key = 0x6c726f74;  // "lrot"
    static constexpr std::uint64_t local_scale_key = 0x6c73636c;     // "lscl"

    // Makes the transform dirty and runs the dirty handlers (outside
    // construction); `local_changed` false when only the parent moved.
    void mark_dirty(bool local_changed);
    // The parent while it lives, without a hold on it.
    Transform* live_parent() const { return parent_.get(); }
    // Whether bringing the parent chain up to date would do nothing: no
    // ancestor is dirty outside its own computation. Then the chain runs no
    // handler, and nothing can drop it while it is read.
    bool idle_above() const;
    // The local frame's reactions: the frame reports a held copy of its
    // object, so the handlers get that one without a further copy.
    void local_pos_changed(const std::shared_ptr<Vector>& v);
    void local_rotation_changed(const std::shared_ptr<Quaternion>& q);
    void local_scale_changed(const std::shared_ptr<Vector>& v);
    friend class Spatial;
    // Runs a list after telling the owner (`tell`), as a list whose first
    // entries were the owner's handlers would run.
    template <class List, class Arg, class Tell>
    void notify(const std::shared_ptr<List>& list, Arg& arg, Tell tell);
    // Lets go of the local frame's direct link to this transform.
    void unlink_local();
    // Whether a position change reported by the local frame `local` would
    // run nothing but this transform's and the owner's own flags: no
    // handler of anyone else, nothing that could replace or drop the
    // frame's objects while the report runs.
    bool pos_report_quiet(const Spatial& local) const;
    // What a position change reported by the local frame does when
    // `pos_report_quiet`: the flags alone.
    void local_pos_moved() {
        local_current_ = false;
        dirty_ = true;
    }

    // Whether `drawn_matrix` may hand out the parent's world matrix.
    bool adds_nothing() const;
    // Whether every entry of the clean list is a child's own whose reaction
    // (becoming dirty) runs no handler: then telling them runs no code that
    // could change the list or drop anything.
    bool children_quiet() const;
};

}  // namespace prism
