#include "prism/Spatial.h"

#include <utility>

#include "prism/Matrix.h"
#include "prism/MatrixTransform.h"
#include "prism/Quaternion.h"
#include "prism/Transform.h"
#include "prism/Vector.h"

namespace prism {

namespace {

// Whether every listened component of the object already calls `listener`.
bool listened_by(const Vector& v, const Listener& listener) { return v.listened_by(listener); }
bool listened_by(const Quaternion& q, const Listener& listener) {
    return q.listen_x == listener && q.listen_y == listener && q.listen_z == listener && q.listen_w == listener;
}

}  // namespace

// A change of the object the frame holds is reported as storing it again
// would; the listeners are put back only when something replaced them, which
// a steady stream of writes (a moving sprite's every frame) never does.
template <class T>
void Spatial::refresh(const std::shared_ptr<T>& held, const Listener& listener,
                      void (Spatial::*tell)(const std::shared_ptr<T>&) const,
                      const std::shared_ptr<T>& (Spatial::*store)(std::shared_ptr<T>)) {
    if (held && listened_by(*held, listener))
        (this->*tell)(std::shared_ptr<T>(held));
    else
        (this->*store)(held);
}

// The callback may replace itself while it runs: a handler's call holds its
// callable for the call's length, so no copy of the handler is needed here.
// The owner's reactions are called without the handler: the owner clears
// `owner_` before it goes, so it is alive whenever it is set.
void Spatial::report_pos(const std::shared_ptr<Vector>& v) const {
    if (ignore_listeners) return;
    if (owner_ && pos_changed.holds_mark_of(owner_))
        owner_->local_pos_changed(v);
    else if (pos_changed)
        pos_changed.call(v);
}

void Spatial::report_rotation(const std::shared_ptr<Quaternion>& q) const {
    if (ignore_listeners) return;
    if (owner_ && rotation_changed.holds_mark_of(owner_))
        owner_->local_rotation_changed(q);
    else if (rotation_changed)
        rotation_changed.call(q);
}

void Spatial::report_scale(const std::shared_ptr<Vector>& v) const {
    if (ignore_listeners) return;
    if (owner_ && scale_changed.holds_mark_of(owner_))
        owner_->local_scale_changed(v);
    else if (scale_changed)
        scale_changed.call(v);
}

const base::Reflection& Spatial::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Spatial", &base::Object::static_reflection());
        r.property("pos", &Spatial::get_pos, &Spatial::set_pos)
            .property("rotation", &Spatial::get_rotation, &Spatial::set_rotation)
            .property("scale", &Spatial::get_scale, &Spatial::set_scale)
            .property("matrix", &Spatial::get_matrix, &Spatial::set_matrix)
            .field("ignore_listeners", &Spatial::ignore_listeners)
            .field("auto_decompose", &Spatial::auto_decompose);
        return r;
    }();
    return r;
}

namespace {

// A new frame's first objects, made together: they are as separate as any
// others (each handed out keeps the block), only made in one allocation.
struct FrameParts {
    Vector pos;
    Quaternion rotation;
    Vector scale{1, 1, 1};
};
struct FrameObjects : FrameParts {
    Matrix matrix;
};

// The copy of the identity, which most frames hold until their matrix is
// first assigned, and a local frame for good (its computation writes the
// matrix in place and leaves the copy alone).
const MatrixFloats& identity_floats() {
    static const MatrixFloats identity = Matrix().float32array();
    return identity;
}

}  // namespace

Spatial::Spatial() : Spatial(std::make_shared<FrameObjects>()) {}

Spatial::Spatial(const std::shared_ptr<void>& block)
    : Spatial(std::shared_ptr<Matrix>(block, &static_cast<FrameObjects*>(block.get())->matrix),
              std::shared_ptr<Vector>(block, &static_cast<FrameObjects*>(block.get())->pos),
              std::shared_ptr<Quaternion>(block, &static_cast<FrameObjects*>(block.get())->rotation),
              std::shared_ptr<Vector>(block, &static_cast<FrameObjects*>(block.get())->scale)) {}

// Its change functions too wait for the first object they would go on.
Spatial::Spatial(std::shared_ptr<Matrix> matrix, PartsLater) {
    set_matrix(std::move(matrix));
    unmade_ = 1 | 2 | 4;
}

void Spatial::take_first_parts(ListenerRoom& room, std::weak_ptr<const void> block, std::shared_ptr<Vector> pos,
                               std::shared_ptr<Quaternion> rotation, std::shared_ptr<Vector> scale) {
    unmade_ = 0;
    Listener::bound_three_in(room, this, std::move(block), pos_listener_, rotation_listener_, scale_listener_);
    set_pos(std::move(pos));
    set_rotation(std::move(rotation));
    set_scale(std::move(scale));
}

void Spatial::make_listeners() {
    // The three change functions in one allocation.
    Listener::bound_three<&Spatial::pos_change_of, &Spatial::rotation_change_of, &Spatial::scale_change_of>(
        this, pos_listener_, rotation_listener_, scale_listener_);
}

void Spatial::make_parts() const {
    auto& self = const_cast<Spatial&>(*this);
    const unsigned char unmade = std::exchange(self.unmade_, 0);
    const auto block = std::make_shared<FrameParts>();
    // As the constructor stores them: before any callback could hear.
    const bool ignoring = std::exchange(self.ignore_listeners, true);
    if (unmade & 1) self.set_pos(std::shared_ptr<Vector>(block, &block->pos));
    if (unmade & 2) self.set_rotation(std::shared_ptr<Quaternion>(block, &block->rotation));
    if (unmade & 4) self.set_scale(std::shared_ptr<Vector>(block, &block->scale));
    self.ignore_listeners = ignoring;
}

Spatial::Spatial(std::shared_ptr<Matrix> matrix, std::shared_ptr<Vector> pos, std::shared_ptr<Quaternion> rotation,
                 std::shared_ptr<Vector> scale) {
    make_listeners();
    set_matrix(std::move(matrix));
    set_pos(std::move(pos));
    set_rotation(std::move(rotation));
    set_scale(std::move(scale));
}

Spatial::~Spatial() {
    // Objects that outlive the frame keep its listeners, which call nothing
    // from now on.
    undirect(pos_.get());
    undirect(scale_.get());
    pos_listener_.cut();
    rotation_listener_.cut();
    scale_listener_.cut();
    delete floats_room_;
}

void Spatial::direct(Vector& v, const Listener& listener) { v.direct_to(this, &listener == &scale_listener_); }

void Spatial::undirect(Vector* v) {
    if (v && v->frame_ == this) v->direct_to(nullptr, false);
}

void Spatial::vector_changed(const void* key) {
    if (key == pos_listener_.key())
        pos_change();
    else if (key == scale_listener_.key())
        scale_change();
}

// Only flags: nothing can replace the held object meanwhile, so the report
// needs no counted copy of it.
bool Spatial::vector_changed_quietly(const void* key) {
    if (key != pos_listener_.key() || !owner_ || !pos_ || ignore_listeners || !owner_->pos_report_quiet(*this) ||
        !listened_by(*pos_, pos_listener_))
        return false;
    owner_->local_pos_moved();
    return true;
}

const std::shared_ptr<Vector>& Spatial::set_pos(std::shared_ptr<Vector> v) {
    unmade_ &= ~1;
    undirect(pos_.get());
    pos_ = std::move(v);
    if (pos_) {
        if (!pos_listener_) make_listeners();
        Vector::Listen(*pos_, pos_listener_);
        direct(*pos_, pos_listener_);
        report_pos(std::shared_ptr<Vector>(pos_));
    }
    return pos_;
}

const std::shared_ptr<Quaternion>& Spatial::set_rotation(std::shared_ptr<Quaternion> q) {
    unmade_ &= ~2;
    rotation_ = std::move(q);
    if (rotation_) {
        if (!rotation_listener_) make_listeners();
        Quaternion::Listen(*rotation_, rotation_listener_);
        report_rotation(std::shared_ptr<Quaternion>(rotation_));
    }
    return rotation_;
}

const std::shared_ptr<Vector>& Spatial::set_scale(std::shared_ptr<Vector> v) {
    unmade_ &= ~4;
    undirect(scale_.get());
    scale_ = std::move(v);
    if (scale_) {
        if (!scale_listener_) make_listeners();
        Vector::Listen(*scale_, scale_listener_);
        direct(*scale_, scale_listener_);
        report_scale(std::shared_ptr<Vector>(scale_));
    }
    return scale_;
}

const std::shared_ptr<Matrix>& Spatial::set_matrix(std::shared_ptr<Matrix> m) {
    // A copy still due is the former matrix's: null keeps it.
    if (floats_due_) take_due_floats();
    matrix_ = std::move(m);
    matrix_handed_ = true;
    if (matrix_) store_floats();
    return matrix_;
}

void Spatial::refresh_floats() {
    if (!matrix_) return;
    if (matrix_handed_) {
        floats_due_ = false;
        store_floats();
    } else {
        // A moving thing's world frame: nobody reads its copy, so it is not
        // made at every computation.
        floats_due_ = true;
    }
}

void Spatial::take_due_floats() const {
    floats_due_ = false;
    if (matrix_) store_floats();
}

void Spatial::store_floats() const {
    const MatrixFloats floats = matrix_->float32array();
    if (!floats_room_) {
        if (floats == identity_floats()) {
            floats_ = &identity_floats();
            return;
        }
        floats_room_ = new MatrixFloats;
    }
    *floats_room_ = floats;
    floats_ = floats_room_;
}

void Spatial::propagate_pos(const std::shared_ptr<Vector>& v) const { report_pos(v); }
void Spatial::propagate_rotation(const std::shared_ptr<Quaternion>& q) const { report_rotation(q); }
void Spatial::propagate_scale(const std::shared_ptr<Vector>& v) const { report_scale(v); }

Spatial& Spatial::decompose(bool force) {
    if ((force || auto_decompose) && matrix_) {
        const auto parts = matrix_->decompose();
        // Copies: the matrix's record is refilled by its next decomposition.
        std::shared_ptr<Vector> pos = parts->pos, scale = parts->scale;
        std::shared_ptr<Quaternion> rotation = parts->rotation;
        set_pos(std::move(pos));
        set_rotation(std::move(rotation));
        set_scale(std::move(scale));
    }
    return *this;
}

void Spatial::destroy() {
    unmade_ = 0;
    floats_due_ = false;
    floats_ = nullptr;
    matrix_.reset();
    undirect(scale_.get());
    scale_.reset();
    rotation_.reset();
    undirect(pos_.get());
    pos_.reset();
}

void Spatial::pos_change() {
    // A moving thing makes two reports a write, most of them only flags.
    if (vector_changed_quietly(pos_listener_.key())) return;
    refresh(pos_, pos_listener_, &Spatial::report_pos, &Spatial::set_pos);
}
void Spatial::rotation_change() {
    refresh(rotation_, rotation_listener_, &Spatial::report_rotation, &Spatial::set_rotation);
}
void Spatial::scale_change() { refresh(scale_, scale_listener_, &Spatial::report_scale, &Spatial::set_scale); }

}  // namespace prism
