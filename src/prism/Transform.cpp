#include "prism/Transform.h"

#include <array>
#include <stdexcept>

#include "prism/Prefetch.h"
#include "prism/Quaternion.h"
#include "prism/Spatial.h"
#include "prism/Vector.h"

namespace prism {

namespace {

template <class T>
const std::shared_ptr<T>& none() {
    static const std::shared_ptr<T> empty;
    return empty;
}

template <class List, class Handler>
void append(std::shared_ptr<List>& list, Handler h) {
    if (!list) list = std::make_shared<List>();
    list->add(std::move(h));
}

template <class List, class Handler>
bool take_out(const std::shared_ptr<List>& list, const Handler& h) {
    return list && list->remove(h);
}

// Runs a list through a reference of its own: a handler may drop the list.
// An empty list calls nothing and is not held.
template <class List, class Arg>
void run(const std::shared_ptr<List>& list, Arg&& arg) {
    if (!list || list->empty()) return;
    if (const std::shared_ptr<List> keep = list) keep->run(std::forward<Arg>(arg));
}

// The key of the entry a child keeps in its parent's clean list.
constexpr std::uint64_t child_entry_key = 0x6368696c64;  // "child"
constexpr std::uint64_t child_entry_token = child_entry_key | (std::uint64_t(1) << 63);

// The child whose own entry in a clean list this is, else null.
Transform* child_of_entry(const base::Handler<void(Transform&)>& h) {
    const base::HandlerIdentity& id = h.identity();
    if (id.token != child_entry_token || id.member_type) return nullptr;
    return static_cast<Transform*>(const_cast<void*>(id.object));
}

// Clears a flag when the scope ends, also by an exception from a handler.
struct Lowered {
    bool& flag;
    ~Lowered() { flag = false; }
};

}  // namespace

const base::Reflection& Transform::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Transform", &zoro::ID::static_reflection());
        r.property("dirty", &Transform::get_dirty, &Transform::set_dirty)
            .property("local", &Transform::get_local, &Transform::set_local)
            .property("origin", &Transform::get_origin, &Transform::set_origin)
            .property("parent", &Transform::get_parent, &Transform::set_parent)
            .property("pos", &Transform::get_pos, &Transform::set_pos)
            .property("rotation", &Transform::get_rotation, &Transform::set_rotation)
            .property("scale", &Transform::get_scale, &Transform::set_scale);
        return r;
    }();
    return r;
}

namespace {

// A new transform's objects, made together in one block: the two frames'
// first matrices, positions, rotations and scales and the origin. They are
// as separate as any others (each handed out keeps the block), only made
// at once; and they own nothing, so the block never keeps itself alive.
struct TransformObjects {
    Matrix local_matrix, world_matrix;
    Vector local_pos;
    Quaternion local_rotation;
    Vector local_scale{1, 1, 1};
    Vector origin;
};

// The two frames, in a block of their own (they hold the objects' block),
// with room for the local frame's change functions, which keep the block's
// memory (not the frames) while anything holds them. The world frame's
// position, rotation and scale, which only a decomposition or a reader asks
// for, are made when first reached, and its change functions with them.
struct TransformFrames {
    explicit TransformFrames(const std::shared_ptr<TransformObjects>& o)
        : local(std::shared_ptr<Matrix>(o, &o->local_matrix), Spatial::PartsLater{}),
          world(std::shared_ptr<Matrix>(o, &o->world_matrix), Spatial::PartsLater{}) {}
    // First: the change functions may be in use until the frames are gone.
    Spatial::ListenerRoom local_listeners;
    Spatial local;
    Spatial world;
};

}  // namespace

Transform::Transform() : zoro::ID("transform") {
    const auto objects = std::make_shared<TransformObjects>();
    const auto frames = std::make_shared<TransformFrames>(objects);
    frames->local.take_first_parts(frames->local_listeners, frames,
                                   std::shared_ptr<Vector>(objects, &objects->local_pos),
                                   std::shared_ptr<Quaternion>(objects, &objects->local_rotation),
                                   std::shared_ptr<Vector>(objects, &objects->local_scale));
    set_local(std::shared_ptr<Spatial>(frames, &frames->local));
    set_world(std::shared_ptr<Spatial>(frames, &frames->world));
    frames->world.matrix_handed_ = false;  // the block's own, seen by nobody yet
    set_origin(std::shared_ptr<Vector>(objects, &objects->origin));
    setup_ = false;
}

Transform::~Transform() {
    // Leave no entry behind that a later transform at this address would match.
    if (const Ptr parent = parent_.lock()) take_out(parent->_clean_handlers, parent_entry());
    // The frame keeps the marks, which call nothing.
    if (local_ && local_->owner_ == this) local_->owner_ = nullptr;
}

const std::shared_ptr<Transform*>& Transform::life_cell() {
    if (!self_) self_ = std::make_shared<Transform*>(this);
    return self_;
}

void Transform::unlink_local() {
    if (!local_ || local_->owner_ != this) return;
    local_->owner_ = nullptr;
    // The frame may outlive its time here: the callbacks that are still this
    // transform's marks become callables that reach it while it lives. They
    // test the cell for the transform's life and call it directly: holding
    // the cell for the call would not keep the transform alive either.
    const std::weak_ptr<Transform*> weak = life_cell();
    Spatial& frame = *local_;
    if (frame.pos_changed.holds_mark_of(this))
        frame.pos_changed =
            VectorHandler::keyed(this, local_pos_key, [weak, self = this](const std::shared_ptr<Vector>& v) {
                if (!weak.expired()) self->local_pos_changed(v);
            });
    if (frame.rotation_changed.holds_mark_of(this))
        frame.rotation_changed =
            RotationHandler::keyed(this, local_rotation_key, [weak, self = this](const std::shared_ptr<Quaternion>& q) {
                if (!weak.expired()) self->local_rotation_changed(q);
            });
    if (frame.scale_changed.holds_mark_of(this))
        frame.scale_changed =
            VectorHandler::keyed(this, local_scale_key, [weak, self = this](const std::shared_ptr<Vector>& v) {
                if (!weak.expired()) self->local_scale_changed(v);
            });
}

Transform::TransformHandler Transform::parent_entry() const {
    // Never called (see the declaration); a list keeps no empty handler.
    static const TransformHandler shared_callable([](Transform&) {});
    return TransformHandler::keyed_like(this, child_entry_key, shared_callable);
}

bool Transform::attach_owner(TransformOwner* owner) {
    const auto listened = [](const auto& list) { return list && !list->empty(); };
    if (owner_ || destroying_ || listened(_pos_handlers) || listened(_rotation_handlers) || listened(_scale_handlers) ||
        listened(_origin_handlers) || listened(_parent_handlers))
        return false;
    owner_ = owner;
    return true;
}

void Transform::detach_owner(const TransformOwner* owner) {
    if (owner_ == owner) owner_ = nullptr;
}

bool Transform::set_dirty(bool v) {
    if (v) {
        mark_dirty(true);
    } else {
        dirty_ = false;
    }
    return dirty_;
}

void Transform::mark_dirty(bool local_changed) {
    if (local_changed) local_current_ = false;
    dirty_ = true;
    if (!setup_) propagate_dirty();
}

const std::shared_ptr<Spatial>& Transform::set_local(std::shared_ptr<Spatial> s) {
    if (!s) {
        unlink_local();
        local_.reset();
        return local_;
    }
    set_dirty(true);
    // The replaced frame keeps its callbacks, which reach this transform
    // through their handlers.
    unlink_local();
    // Marks: while the frame is this transform's, it calls the reactions
    // directly; a frame that leaves gets callables in their place
    // (`unlink_local`). The frame holds them in place when the keys agree.
    static_assert(decltype(Spatial::pos_changed)::mark_key == local_pos_key);
    static_assert(decltype(Spatial::rotation_changed)::mark_key == local_rotation_key);
    static_assert(decltype(Spatial::scale_changed)::mark_key == local_scale_key);
    s->pos_changed = VectorHandler::keyed_mark(this, local_pos_key);
    s->rotation_changed = RotationHandler::keyed_mark(this, local_rotation_key);
    s->scale_changed = VectorHandler::keyed_mark(this, local_scale_key);
    s->owner_ = this;
    local_ = std::move(s);
    return local_;
}

const std::shared_ptr<Spatial>& Transform::get_world() {
    if (!destroying_) clean_check();
    return world_;
}

const std::shared_ptr<Spatial>& Transform::set_world(std::shared_ptr<Spatial> s) {
    if (s) set_dirty(true);
    world_ = std::move(s);
    return world_;
}

const std::shared_ptr<Vector>& Transform::set_origin(std::shared_ptr<Vector> v) {
    set_dirty(true);
    origin_ = std::move(v);
    propagate_origin(origin_);
    return origin_;
}

Transform::Ptr Transform::set_parent(Ptr p) {
    for (Ptr t = p; t; t = t->get_parent()) {
        if (t.get() == this) throw std::runtime_error("Transform:: a transform cannot be its own ancestor");
    }
    set_dirty(true);
    if (const Ptr old = parent_.lock()) take_out(old->_clean_handlers, parent_entry());
    parent_ = p;
    propagate_parent(p);
    if (p) p->listen(parent_entry());
    return p;
}

const std::shared_ptr<Vector>& Transform::get_pos() const { return local_ ? local_->get_pos() : none<Vector>(); }
const std::shared_ptr<Quaternion>& Transform::get_rotation() const {
    return local_ ? local_->get_rotation() : none<Quaternion>();
}
const std::shared_ptr<Vector>& Transform::get_scale() const { return local_ ? local_->get_scale() : none<Vector>(); }

const std::shared_ptr<Vector>& Transform::set_pos(std::shared_ptr<Vector> v) {
    return local_ ? local_->set_pos(std::move(v)) : none<Vector>();
}
const std::shared_ptr<Quaternion>& Transform::set_rotation(std::shared_ptr<Quaternion> q) {
    return local_ ? local_->set_rotation(std::move(q)) : none<Quaternion>();
}
const std::shared_ptr<Vector>& Transform::set_scale(std::shared_ptr<Vector> v) {
    return local_ ? local_->set_scale(std::move(v)) : none<Vector>();
}

bool Transform::idle_above() const {
    for (const Transform* t = live_parent(); t; t = t->live_parent())
        if (t->dirty_ && !t->cleaning_) return false;
    return true;
}

void Transform::clean_check() {
    // The whole chain, top down: an ancestor's recomputation makes its
    // children dirty through their clean entries, level by level. A chain
    // with nothing to do is only read (its walk would find nothing either).
    if (live_parent() && !idle_above())
        if (const Ptr parent = parent_.lock()) parent->clean_check();
    if (dirty_ && !cleaning_) clean();
}

void Transform::clean() {
    if (!dirty_) return;
    cleaning_ = true;
    {
        const Lowered lower{cleaning_};

        // The parent first: its recomputation may run handlers that change this
        // transform, and those changes belong in the result. It is held for
        // that; a parent with nothing to bring up to date runs nothing.
        Transform* parent = live_parent();
        Ptr held_parent;
        if (parent && !idle_above()) {
            held_parent = parent_.lock();
            parent = held_parent.get();
        }
        const Matrix* parent_matrix = nullptr;
        if (parent) {
            if (const auto& world = parent->get_world()) parent_matrix = world->matrix_.get();
            if (!parent_matrix) return;
        }

        // Plain pointers up to the stores below: the computation runs no
        // handler, so nothing can replace these objects while it reads them.
        // (A world frame that decomposes is held: its setters report.)
        Spatial* world = world_.get();
        const std::shared_ptr<Spatial> held_world = world && world->auto_decompose ? world_ : nullptr;
        const Spatial* local = local_.get();
        const Vector* origin = origin_.get();
        if (!local || !world || !origin) return;
        const Vector* pos = local->get_pos().get();
        const Vector* scale = local->get_scale().get();
        const Quaternion* rotation = local->get_rotation().get();
        Matrix* matrix = local->get_matrix().get();
        if (!pos || !scale || !rotation || !matrix) return;

        // The local matrix is made again only when the local frame changed
        // (or its matrix object was replaced): a child made dirty by its
        // parent's move, such as every sprite's geometry, needs only the
        // product below.
        if (!local_current_ || matrix != local_matrix_) {
            // L = T(pos) x S(scale) x R x T(-origin), element by element,
            // summed in the order the matrix products would sum.
            // Most things never turn: the unit rotation's matrix is known.
            // A turned one is made here, not kept: only the computation reads it.
            static const std::array<double, 16> unturned = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            const bool turned = !(rotation->x == 0 && rotation->y == 0 && rotation->z == 0 && rotation->w == 1);
            const std::array<double, 16> r =
                turned ? Matrix().makeRotationFromQuaternion(*rotation).elements : unturned;
            auto& l = matrix->elements;
            const double s[3] = {scale->x, scale->y, scale->z};
            const double o[3] = {-origin->x, -origin->y, -origin->z};
            const double p[3] = {pos->x, pos->y, pos->z};
            for (int c = 0; c < 3; ++c)
                for (int row = 0; row < 3; ++row) l[4 * c + row] = s[row] * r[4 * c + row];
            for (int row = 0; row < 3; ++row)
                l[12 + row] = l[row] * o[0] + l[4 + row] * o[1] + l[8 + row] * o[2] + p[row];
            l[3] = l[7] = l[11] = 0;
            l[15] = 1;
            local_identity_ = true;
            for (int k = 0; k < 16; ++k) local_identity_ = local_identity_ && l[k] == (k % 5 == 0 ? 1.0 : 0.0);
            local_matrix_ = matrix;
            local_current_ = true;
        }

        if (parent_matrix) {
            // Written in place: the world matrix object stays the same (its
            // single-precision copy is made again, as assigning it would).
            if (!world->matrix_) world->matrix_ = std::make_shared<Matrix>();
            world->matrix_->multiplyMatrices(*parent_matrix, *matrix);
            world->refresh_floats();
        } else if (world->matrix_ && !world->matrix_handed_ && world->matrix_.get() != matrix) {
            // A new world matrix object is due, but nobody has seen the
            // present one: it is as good as new, written in place.
            *world->matrix_ = *matrix;
            world->refresh_floats();
        } else {
            // A new world matrix object, a copy of the local one. The one it
            // replaces is kept and, once nobody else holds it, is the next
            // computation's new object: a holder of a replaced matrix still
            // sees it unchanged, and a steady recomputation allocates nothing.
            // The two change places by swapping, which counts no holder.
            std::shared_ptr<Matrix> next = std::move(spare_world_);
            if (!next || next.use_count() != 1 || next.get() == matrix) next = std::make_shared<Matrix>();
            *next = *matrix;
            world->matrix_.swap(next);
            world->matrix_handed_ = false;
            spare_world_ = std::move(next);
            world->refresh_floats();
        }
        world->decompose(false);  // only when the world frame asks for it
        dirty_ = false;
    }
    propagate_clean();
}

bool Transform::adds_nothing() const {
    return !destroying_ && !cleaning_ && local_current_ && local_identity_ && local_ &&
           local_->get_matrix().get() == local_matrix_ && (!_clean_handlers || _clean_handlers->empty()) && world_ &&
           !world_->auto_decompose;
}

const Matrix* Transform::drawn_matrix() {
    if (adds_nothing()) {
        if (Transform* parent = live_parent()) {
            // The parent's computation may run handlers that change this
            // transform or drop the parent: it is held for that, and the
            // test is made again after it.
            const Ptr held = parent->reads_quietly() ? nullptr : parent_.lock();
            const auto& world = parent->get_world();
            if (world && world->matrix_ && adds_nothing() && live_parent() == parent) return world->matrix_.get();
        }
    }
    // Drawn at once, not kept: the matrix is not handed out by this.
    const auto& world = get_world();
    return world ? world->matrix_.get() : nullptr;
}

void Transform::prefetch_for_draw(int stage) const {
    switch (stage) {
        case 0:
            // This transform's own state, read first.
            prefetch_span(&dirty_, &spare_world_);
            break;
        case 1:
            if (const Spatial* local = local_.get()) prefetch_span(&local->matrix_, &local->matrix_);
            if (const Spatial* world = world_.get()) prefetch_span(&world->auto_decompose, &world->auto_decompose);
            // The parent's state, and the line before it, where a parent made
            // by make_shared keeps the counts its liveness test reads. Only an
            // address: the parent is not read here.
            if (const Transform* parent = parent_.address()) {
                __builtin_prefetch(reinterpret_cast<const char*>(parent) - 16);
                prefetch_span(&parent->dirty_, &parent->spare_world_);
            }
            break;
        case 2:
            // What the parent's computation reads of its frames.
            if (const Transform* parent = live_parent()) {
                if (const Spatial* local = parent->local_.get()) prefetch_span(&local->pos_, &local->matrix_);
                if (const Spatial* world = parent->world_.get()) {
                    prefetch_span(&world->auto_decompose, &world->auto_decompose);
                    prefetch_span(&world->matrix_, &world->floats_);
                }
                if (const Vector* origin = parent->origin_.get()) prefetch_span(&origin->x, &origin->z);
                if (const Matrix* spare = parent->spare_world_.get()) prefetch_span(spare, spare);
                if (const TransformHandlers* list = parent->_clean_handlers.get()) prefetch_span(list, list);
            }
            break;
        case 3:
            // The objects of the parent's local frame, the world matrix it
            // writes and the entries of its clean list.
            if (const Transform* parent = live_parent()) {
                if (const Spatial* local = parent->local_.get()) {
                    if (const Vector* pos = local->pos_.get()) prefetch_span(&pos->x, &pos->z);
                    if (const Vector* scale = local->scale_.get()) prefetch_span(&scale->x, &scale->z);
                    if (const Quaternion* rotation = local->rotation_.get()) prefetch_span(&rotation->x, &rotation->w);
                    if (const Matrix* matrix = local->matrix_.get()) prefetch_span(matrix, matrix);
                }
                if (const Spatial* world = parent->world_.get()) {
                    if (const Matrix* matrix = world->matrix_.get()) prefetch_span(matrix, matrix);
                }
                if (const TransformHandlers* list = parent->_clean_handlers.get()) list->prefetch();
            }
            break;
        default: break;
    }
}

void Transform::on_local_pos_change(const std::shared_ptr<Vector>& v) {
    set_dirty(true);
    propagate_pos(v);
}
void Transform::on_local_rotation_change(const std::shared_ptr<Quaternion>& q) {
    set_dirty(true);
    propagate_rotation(q);
}
void Transform::on_local_scale_change(const std::shared_ptr<Vector>& v) {
    set_dirty(true);
    propagate_scale(v);
}
void Transform::on_parent_cleaned(Transform&) { mark_dirty(false); }

// As the three above, with the frame's own copy handed on (propagate_* would
// copy it again).
void Transform::local_pos_changed(const std::shared_ptr<Vector>& v) {
    set_dirty(true);
    notify(_pos_handlers, v, [](TransformOwner& o, const auto& a) { o.transform_pos_changed(a); });
}
void Transform::local_rotation_changed(const std::shared_ptr<Quaternion>& q) {
    set_dirty(true);
    notify(_rotation_handlers, q, [](TransformOwner& o, const auto& a) { o.transform_rotation_changed(a); });
}
void Transform::local_scale_changed(const std::shared_ptr<Vector>& v) {
    set_dirty(true);
    notify(_scale_handlers, v, [](TransformOwner& o, const auto& a) { o.transform_scale_changed(a); });
}

bool Transform::pos_report_quiet(const Spatial& local) const {
    const auto empty = [](const auto& list) { return !list || list->empty(); };
    return local.pos_changed.holds_mark_of(this) && empty(_dirty_handlers) && empty(_pos_handlers) &&
           (!owner_ || owner_->transform_pos_quiet());
}

template <class List, class Arg, class Tell>
void Transform::notify(const std::shared_ptr<List>& list, Arg& arg, Tell tell) {
    TransformOwner* const owner = owner_;
    if (!owner) return run(list, arg);
    // The pass starts before the owner is told: a list the owner's reaction
    // drops still runs to its end, and what it appends runs in this pass.
    const std::shared_ptr<List> keep = list && !list->empty() ? list : nullptr;
    tell(*owner, arg);
    if (keep)
        keep->run(arg);
    else
        run(list, arg);
}

bool Transform::children_quiet() const {
    const TransformHandlers* list = _clean_handlers.get();
    return !list || list->all_of([](const TransformHandler& h) {
        const Transform* child = child_of_entry(h);
        return child && (child->setup_ || !child->_dirty_handlers || child->_dirty_handlers->empty());
    });
}

bool Transform::reads_quietly() const {
    return idle_above() && (!dirty_ || cleaning_ || (!(world_ && world_->auto_decompose) && children_quiet()));
}

void Transform::propagate_clean() {
    if (!_clean_handlers || _clean_handlers->empty()) return;
    // A child's entry is its own reaction, called without its handler: a
    // child takes its entry out before it goes, so an entry names a live one.
    // When every reaction only raises a flag, the list is walked as it is:
    // nothing can change or drop it meanwhile.
    if (children_quiet()) {
        _clean_handlers->each([this](const TransformHandler& h) { child_of_entry(h)->on_parent_cleaned(*this); });
        return;
    }
    const std::shared_ptr<TransformHandlers> keep = _clean_handlers;
    keep->run(*this, [](const TransformHandler& h, Transform& self) {
        Transform* child = child_of_entry(h);
        if (!child) return false;
        child->on_parent_cleaned(self);
        return true;
    });
}
void Transform::propagate_dirty() { run(_dirty_handlers, *this); }
void Transform::propagate_pos(std::shared_ptr<Vector> v) {
    notify(_pos_handlers, v, [](TransformOwner& o, const auto& a) { o.transform_pos_changed(a); });
}
void Transform::propagate_rotation(std::shared_ptr<Quaternion> q) {
    notify(_rotation_handlers, q, [](TransformOwner& o, const auto& a) { o.transform_rotation_changed(a); });
}
void Transform::propagate_scale(std::shared_ptr<Vector> v) {
    notify(_scale_handlers, v, [](TransformOwner& o, const auto& a) { o.transform_scale_changed(a); });
}
void Transform::propagate_origin(std::shared_ptr<Vector> v) {
    notify(_origin_handlers, v, [](TransformOwner& o, const auto& a) { o.transform_origin_changed(a); });
}
void Transform::propagate_parent(Ptr p) {
    notify(_parent_handlers, p, [](TransformOwner& o, const auto& a) { o.transform_parent_changed(a); });
}

void Transform::listen(TransformHandler h) { append(_clean_handlers, std::move(h)); }
bool Transform::unlisten(const TransformHandler& h) { return take_out(_clean_handlers, h); }
void Transform::listen_dirty(TransformHandler h) { append(_dirty_handlers, std::move(h)); }
bool Transform::unlisten_dirty(const TransformHandler& h) { return take_out(_dirty_handlers, h); }
void Transform::listen_pos(VectorHandler h) { append(_pos_handlers, std::move(h)); }
bool Transform::unlisten_pos(const VectorHandler& h) { return take_out(_pos_handlers, h); }
void Transform::listen_scale(VectorHandler h) { append(_scale_handlers, std::move(h)); }
bool Transform::unlisten_scale(const VectorHandler& h) { return take_out(_scale_handlers, h); }
void Transform::listen_rotation(RotationHandler h) { append(_rotation_handlers, std::move(h)); }
bool Transform::unlisten_rotation(const RotationHandler& h) { return take_out(_rotation_handlers, h); }
void Transform::listen_origin(VectorHandler h) { append(_origin_handlers, std::move(h)); }
bool Transform::unlisten_origin(const VectorHandler& h) { return take_out(_origin_handlers, h); }
void Transform::listen_parent(ParentHandler h) { append(_parent_handlers, std::move(h)); }
bool Transform::unlisten_parent(const ParentHandler& h) { return take_out(_parent_handlers, h); }

void Transform::destroy() {
    if (destroying_) return;
    destroying_ = true;
    owner_ = nullptr;
    if (const Ptr parent = parent_.lock()) take_out(parent->_clean_handlers, parent_entry());
    _parent_handlers.reset();
    _origin_handlers.reset();
    _scale_handlers.reset();
    _rotation_handlers.reset();
    _pos_handlers.reset();
    _dirty_handlers.reset();
    _clean_handlers.reset();
    if (local_) local_->destroy();
    if (world_) world_->destroy();
    world_.reset();
    unlink_local();
    local_.reset();
    set_origin(nullptr);
}

}  // namespace prism
