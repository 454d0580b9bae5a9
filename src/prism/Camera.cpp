/*
 * Holds a camera's settings and turns them into a projection matrix and a view matrix with its
 * inverse. Setters store a value, mirror most of them into the options record, and either raise a
 * dirty flag or push a position into the camera's transform. process() then aims, rebuilds what is
 * flagged and switches culling and depth testing. An orthographic camera's position and centre are
 * derived from each other, so their setters and listeners share the guards refresh_pos_, setup_
 * and ignore_listeners, without which one would keep triggering the other. The point conversions
 * read the same matrices.
 */
#include "prism/Camera.h"

#include <cmath>
#include <stdexcept>

#include "kiln/gl/GL_FFI.h"
#include "prism/Quaternion.h"
#include "prism/Transform.h"

namespace prism {

using GL = kiln::modules::opengl::native::GL_FFI;

// The numbers the header gives without the GL binding's header.
static_assert(Camera::CULL_FACE == GL::CULL_FACE && Camera::DEPTH_TEST == GL::DEPTH_TEST);

namespace {

constexpr double PI = 3.141592653589793;

// A function-local static is built on first use, so a switch can be installed during static
// initialisation of another source file. It starts as an empty function.
Camera::CapabilitySwitch& capability_switch() {
    static Camera::CapabilitySwitch s;
    return s;
}

// A record's field that is there and not null.
bool present(const base::Dynamic& record, const char* key) { return !record.get(key).is_nothing(); }

// A flag of the options record: absent is false, a number counts by its
// integer value.
bool flag(const base::Dynamic& record, const char* key) {
    const base::Dynamic v = record.get(key);
    if (v.is_bool()) return v.as_bool();
    if (v.is_number()) return v.as_int() != 0;
    // Null, text and records all count as off.
    return false;
}

// The identity of the clean handler a camera puts on its transform.
Transform::TransformHandler cleaned_entry(const Camera* camera, std::function<void(Transform&)> f) {
    // The key is the camera's address plus a fixed number, so the destructor can name the same
    // handler with a different function body.
    return Transform::TransformHandler::keyed(camera, 1, std::move(f));
}

}  // namespace

base::Dynamic option_value(FOVType t) { return static_cast<int>(t); }
base::Dynamic option_value(ProjectionType t) { return static_cast<int>(t); }

std::optional<FOVType> fov_type_of(const base::Dynamic& v) {
    if (!v.is_int()) return std::nullopt;
    const auto i = v.as_int();
    // Checked before the cast, because an index outside the enumeration would match no case in the
    // switches. The upper bound is the last enumerator's index and has to grow with FOVType.
    if (i < 0 || i > 1) return std::nullopt;
    return static_cast<FOVType>(i);
}

std::optional<ProjectionType> projection_type_of(const base::Dynamic& v) {
    if (!v.is_int()) return std::nullopt;
    const auto i = v.as_int();
    if (i < 0 || i > 2) return std::nullopt;
    return static_cast<ProjectionType>(i);
}

const base::Reflection& Camera::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Camera", &base::Object::static_reflection());
        // Properties go through the setters, so a write by name raises the same dirty flags as a
        // direct call. fov_y has no setter because set_fov derives it.
        r.field("name", &Camera::name)
            .field("minimum_zoom", &Camera::minimum_zoom)
            .property("zoom", &Camera::get_zoom, &Camera::set_zoom)
            .property("near", &Camera::get_near, &Camera::set_near)
            .property("far", &Camera::get_far, &Camera::set_far)
            .property("fov", &Camera::get_fov, &Camera::set_fov)
            .property("fov_y", &Camera::get_fov_y)
            .property("aspect", &Camera::get_aspect, &Camera::set_aspect)
            .property("center", &Camera::get_center, &Camera::set_center)
            .property("pos", &Camera::get_pos, &Camera::set_pos)
            .property("viewport", &Camera::get_viewport, &Camera::set_viewport)
            .property("target", &Camera::get_target, &Camera::set_target)
            .property("rotation", &Camera::get_rotation, &Camera::set_rotation)
            .property("scale", &Camera::get_scale, &Camera::set_scale);
        return r;
    }();
    return r;
}

void Camera::set_capability_switch(CapabilitySwitch s) { capability_switch() = std::move(s); }

// The order matters. The transform and projection_ come first, since the setters below write into
// the one and branch on the other. self_ holds a plain pointer in its own shared cell because
// shared_from_this does not work inside a constructor.
Camera::Camera(base::Dynamic opts) : self_(std::make_shared<Camera*>(this)) {
    const auto screen = Ray::screen_size();
    if (!screen) throw std::runtime_error("Camera:: no screen size to measure against");
    const double screen_w = screen->first, screen_h = screen->second;

    const std::weak_ptr<Camera*> weak = self_;
    // The listener re-applies the current pos_ instead of capturing a vector, so a change to one
    // coordinate runs the whole of set_pos and its derived values.
    pos_listener_ = [weak](double) {
        if (const auto self = weak.lock()) (*self)->set_pos((*self)->pos_);
    };
    center_listener_ = [weak](double) {
        if (const auto self = weak.lock()) (*self)->set_center((*self)->center_);
    };

    transform_ = std::make_shared<Transform>();
    options = opts.is_map() ? std::move(opts) : default_camera_options();
    if (const base::Dynamic n = options.get("camera_name"); n.is_string()) name = n.as_string();
    projection_ = projection_type_of(options.get("projection")).value_or(ProjectionType::ortho);

    // These three calls build on each other: set_pos has no viewport yet and keeps this centre,
    // then set_viewport derives the centre again. On an 800 x 600 screen the centre starts at
    // (400, 300); an orthographic camera with a 200 x 100 viewport ends with pos (0, 0) and centre
    // (100, 50).
    set_center(std::make_shared<Vector>(screen_w * 0.5, screen_h * 0.5));
    set_pos(std::make_shared<Vector>());
    const auto viewport = options.get("viewport").as<Rectangle>();
    set_viewport(viewport ? viewport : std::make_shared<Rectangle>(0, 0, screen_w, screen_h));

    // Gives get_view_matrix something to refer to before the first update_view_matrix.
    view_matrix_ = std::make_shared<Matrix>();
    transform_->listen(cleaned_entry(this, [weak](Transform&) {
        if (const auto self = weak.lock()) (*self)->on_transform_cleaned();
    }));
    apply_default_camera_options();
    if (projection_ == ProjectionType::perspective) {
        set_perspective(options);
    } else if (projection_ == ProjectionType::ortho) {
        set_ortho(options);
    }
    // From here on a new centre also moves pos in an orthographic camera.
    setup_ = false;
}

Camera::~Camera() {
    // The transform can outlive the camera, since get_transform hands out shared pointers. The
    // handler is found by its key, so the empty function here is never meant to run.
    transform_->unlisten(cleaned_entry(this, [](Transform&) {}));
}

void Camera::set_ortho(const base::Dynamic& o) {
    // Set before merging, because set_viewport and the culling and depth defaults depend on it.
    projection_ = ProjectionType::ortho;
    merge_options(o);
}

void Camera::set_perspective(const base::Dynamic& o) {
    projection_ = ProjectionType::perspective;
    merge_options(o);
    // No listener sits on the origin: this does not make the transform dirty.
    if (const auto origin = transform_->get_origin()) origin->set_xyz(0, 0, 0);
}

base::Dynamic Camera::default_camera_options() {
    return base::Dynamic::map({{"projection", option_value(ProjectionType::ortho)},
                               {"depth_test", false},
                               {"cull_backfaces", false},
                               {"near", 1000.0},
                               {"far", -1000.0}});
}

void Camera::apply_default_camera_options() {
    if (projection_ == ProjectionType::custom) return;
    const bool perspective = projection_ == ProjectionType::perspective;
    options.set("cull_backfaces", perspective);
    options.set("depth_test", perspective);
}

// The order carries meaning: aspect goes before fov because set_fov computes the vertical angle
// from aspect_. Both fov_type branches end in set_fov, so even an empty record raises
// projection_dirty, which a switch of projection needs for the matrix to be rebuilt.
void Camera::merge_options(const base::Dynamic& o) {
    // Copy first, then apply the copy: `o` may be `options` itself.
    const auto copy = [&](const char* key) { options.set(key, o.get(key)); };
    if (present(o, "aspect")) {
        copy("aspect");
        set_aspect(options.get("aspect").as_float());
    }
    if (present(o, "far")) {
        copy("far");
        set_far(options.get("far").as_float());
    }
    if (present(o, "fov")) {
        copy("fov");
        set_fov(options.get("fov").as_float());
    }
    if (const auto t = fov_type_of(o.get("fov_type"))) {
        copy("fov_type");
        set_fov_type(*t);
    } else {
        options.set("fov_type", option_value(FOVType::horizontal));
        set_fov_type(FOVType::horizontal);
    }
    if (present(o, "near")) {
        copy("near");
        set_near(options.get("near").as_float());
    }
    if (const auto viewport = o.get("viewport").as<Rectangle>()) {
        copy("viewport");
        set_viewport(viewport);
    }
    apply_default_camera_options();
    if (present(o, "cull_backfaces")) copy("cull_backfaces");
    if (present(o, "depth_test")) copy("depth_test");
}

void Camera::process() {
    // Aiming writes the transform's rotation, so it has to precede update_view_matrix, which reads
    // the transform. The two flags are read from the record on each call, so a direct write to
    // options takes effect at the next process.
    if (target_) update_look_at();
    update_projection_matrix();
    update_view_matrix();
    apply_state(CULL_FACE, flag(options, "cull_backfaces"));
    apply_state(DEPTH_TEST, flag(options, "depth_test"));
}

// Overwrites the transform's rotation in place, so while a target is set, a rotation given to
// set_rotation lasts only until the next process.
void Camera::update_look_at() {
    if (!look_at_dirty || !target_ || !pos_) return;
    // Third column from the target towards the eye (`pos`).
    look_at_matrix_.lookAt(*target_, *pos_, up);
    if (const auto rotation = transform_->get_rotation()) rotation->setFromRotationMatrix(look_at_matrix_);
}

void Camera::update_projection_matrix() {
    if (!projection_dirty) return;
    switch (projection_) {
        case ProjectionType::ortho:
            // Left 0, right w, top 0, bottom h: camera-space y grows downwards.
            projection_matrix.makeOrthographic(0, viewport_->w, 0, viewport_->h, near_, far_);
            break;
        case ProjectionType::perspective: projection_matrix.makePerspective(fov_y_, aspect_, near_, far_); break;
        // The user's matrix is left alone but still copied to floats below. After changing it, the
        // user has to raise projection_dirty, or the array keeps the old numbers.
        case ProjectionType::custom: break;
    }
    projection_floats_ = std::make_shared<const MatrixFloats>(projection_matrix.float32array());
    projection_dirty = false;
}

void Camera::update_view_matrix() {
    // Taken again every time: a recomputation may install a new matrix object.
    // The read recomputes a changed transform, whose clean handler then marks
    // the inverse stale.
    if (const auto& world = transform_->get_world(); world && world->get_matrix()) view_matrix_ = world->get_matrix();
    if (!transform_dirty) return;
    view_matrix_inverse_.getInverse(*view_matrix_);
    view_inverse_floats_ = std::make_shared<const MatrixFloats>(view_matrix_inverse_.float32array());
    transform_dirty = false;
}

void Camera::apply_state(int state, bool value) {
    if (const CapabilitySwitch& s = capability_switch()) s(state, value);
}

// The product applies right to left: the view inverse takes the world point into camera space,
// then the projection takes it on. The argument is cloned because applyProjection changes its
// vector.
Vector Camera::project(const Vector& world_point) {
    update_view_matrix();
    Matrix m;
    m.multiplyMatrices(projection_matrix, view_matrix_inverse_);
    Vector out = world_point.clone();
    out.applyProjection(m);
    return out;
}

// Inverts the whole product that project uses, undoing both steps at once, so it needs a
// projection matrix that can be inverted.
Vector Camera::unproject(const Vector& device_point) {
    update_view_matrix();
    Matrix m;
    m.multiplyMatrices(projection_matrix, view_matrix_inverse_);
    m.getInverse(m);
    Vector out = device_point.clone();
    out.applyProjection(m);
    return out;
}

std::shared_ptr<Ray> Camera::screen_point_to_ray(const Vector& screen_point) {
    // shared_from_this throws std::bad_weak_ptr when no shared pointer owns the camera.
    return std::make_shared<Ray>(screen_point, std::static_pointer_cast<Camera>(shared_from_this()));
}

Vector Camera::screen_point_to_world(const Vector& screen_point) {
    // In perspective a screen point stands for a line of world points, and the ray's end is the
    // one returned. A custom camera takes the orthographic path.
    if (projection_ == ProjectionType::perspective) return screen_point_to_ray(screen_point)->end->clone();
    return ortho_screen_to_world(screen_point);
}

Vector Camera::world_point_to_screen(const Vector& world_point, const std::shared_ptr<Rectangle>& viewport) {
    if (projection_ == ProjectionType::perspective) return persepective_world_to_screen(world_point, viewport);
    return ortho_world_to_screen(world_point);
}

// With an 800 x 600 viewport, pos (0, 0), no rotation and set_zoom(2), the point (0, 0) lies 400
// and 300 from the middle; scaled by 0.5 about the centre (400, 300) it becomes world (200, 150).
// ortho_world_to_screen goes the other way.
Vector Camera::ortho_screen_to_world(const Vector& camera_point) {
    update_view_matrix();
    Vector out = camera_point.clone();
    out.transform(*view_matrix_);
    return out;
}

Vector Camera::ortho_world_to_screen(const Vector& world_point) {
    update_view_matrix();
    Vector out = world_point.clone();
    out.transform(view_matrix_inverse_);
    return out;
}

Vector Camera::persepective_world_to_screen(const Vector& world_point, const std::shared_ptr<Rectangle>& viewport) {
    const Rectangle& r = viewport ? *viewport : *viewport_;
    const Vector n = project(world_point);
    // Maps -1..1 to the viewport's size and flips y, which grows upwards in device space. For 800
    // x 600, n = (0.5, 0.5) gives (600, 150). The viewport's own x and y are not added, so the
    // result is relative to its top-left corner.
    return Vector(n.x * (r.w * 0.5) + r.w * 0.5, 0.5 * r.h - n.y * (0.5 * r.h), 0, 0);
}

const std::shared_ptr<Quaternion>& Camera::get_rotation() const { return transform_->get_rotation(); }
const std::shared_ptr<Vector>& Camera::get_scale() const { return transform_->get_scale(); }

const std::shared_ptr<Vector>& Camera::set_target(std::shared_ptr<Vector> v) {
    if (v) look_at_dirty = true;
    // A null target ends the aiming, and the transform keeps its last rotation.
    target_ = std::move(v);
    return target_;
}

double Camera::set_fov(double v) {
    projection_dirty = true;
    options.set("fov", v);
    if (fov_type_ == FOVType::horizontal) {
        // Converts the horizontal angle to the vertical one through the half-angle tangents: 90
        // degrees at aspect 1.5 gives 2 * atan(1 / 1.5), about 67.4 degrees.
        fov_y_ = 2 * std::atan((1 / aspect_) * std::tan((PI / 180) * v * 0.5)) * (180 / PI);
    } else {
        fov_y_ = v;
    }
    fov_ = v;
    return fov_;
}

FOVType Camera::set_fov_type(FOVType t) {
    options.set("fov_type", option_value(t));
    fov_type_ = t;
    // The stored number stays and is read anew under the new type: 60 at aspect 1.5 means a
    // vertical angle of about 42.1 when horizontal, and 60 when vertical.
    set_fov(fov_);
    return fov_type_;
}

double Camera::set_aspect(double v) {
    projection_dirty = true;
    options.set("aspect", v);
    aspect_ = v;
    return aspect_;
}

double Camera::set_near(double v) {
    projection_dirty = true;
    options.set("near", v);
    near_ = v;
    return near_;
}

double Camera::set_far(double v) {
    projection_dirty = true;
    options.set("far", v);
    far_ = v;
    return far_;
}

double Camera::set_zoom(double v) {
    // A positive minimum keeps 1 / z finite: with the default 0.01, set_zoom(0) gives zoom 0.01
    // and scale 100. Outside orthographic projection only the number is stored.
    const double z = minimum_zoom > v ? minimum_zoom : v;
    if (projection_ == ProjectionType::ortho) {
        if (const auto scale = transform_->get_scale()) {
            scale->set_x(1 / z);
            scale->set_y(1 / z);
            scale->set_z(1 / z);
        }
    }
    zoom_ = z;
    return zoom_;
}

const std::shared_ptr<Vector>& Camera::set_center(std::shared_ptr<Vector> v) {
    if (!v) return center_;
    center_ = std::move(v);
    // Skipped when set_pos is the caller and during construction. Otherwise pos follows the
    // centre: centre (500, 400) in an 800 x 600 viewport puts pos at (100, 100).
    if (projection_ == ProjectionType::ortho && !refresh_pos_ && !setup_ && pos_ && viewport_) {
        // Moves `pos` without its listeners, which would move the centre back.
        pos_->ignore_listeners = true;
        pos_->set_x(center_->x - viewport_->w * 0.5);
        pos_->set_y(center_->y - viewport_->h * 0.5);
        pos_->ignore_listeners = false;
        if (const auto position = transform_->get_pos()) position->copy_from(*center_);
    }
    // Done on each call, since the vector may be a new one without the listener.
    Vector::Listen(*center_, center_listener_);
    return center_;
}

// The camera does not listen to the rectangle, so resizing it in place needs another call here.
// With pos (100, 100), going from 800 x 600 to 400 x 200 moves an orthographic centre from (500,
// 400) to (300, 200).
const std::shared_ptr<Rectangle>& Camera::set_viewport(std::shared_ptr<Rectangle> r) {
    if (!r) return viewport_;
    projection_dirty = true;
    viewport_ = std::move(r);
    if (projection_ == ProjectionType::ortho) {
        transform_->set_origin(std::make_shared<Vector>(viewport_->w * 0.5, viewport_->h * 0.5));
        set_pos(pos_);  // the top-left stays, the centre moves
    }
    return viewport_;
}

const std::shared_ptr<Quaternion>& Camera::set_rotation(std::shared_ptr<Quaternion> q) {
    return transform_->set_rotation(std::move(q));
}

// Leaves zoom_ as it is; an orthographic camera's next set_zoom overwrites x, y and z of this
// scale.
const std::shared_ptr<Vector>& Camera::set_scale(std::shared_ptr<Vector> v) {
    return transform_->set_scale(std::move(v));
}

const std::shared_ptr<Vector>& Camera::set_pos(std::shared_ptr<Vector> v) {
    if (!v) return pos_;
    pos_ = std::move(v);
    switch (projection_) {
        case ProjectionType::ortho: {
            // Without a viewport, as during construction, the centre keeps its place.
            double cx = center_ ? center_->x : 0, cy = center_ ? center_->y : 0;
            if (viewport_) cx = pos_->x + viewport_->w * 0.5, cy = pos_->y + viewport_->h * 0.5;
            if (center_) {
                // Held back twice over: neither the centre's listeners nor
                // `set_center` may move `pos` again.
                refresh_pos_ = true;
                center_->ignore_listeners = true;
                center_->set_x(cx);
                center_->set_y(cy);
                center_->ignore_listeners = false;
                refresh_pos_ = false;
            }
            // The transform sits at the centre, not at pos, and its z is left alone.
            if (const auto position = transform_->get_pos()) {
                position->set_x(cx);
                position->set_y(cy);
            }
            break;
        }
        case ProjectionType::perspective: transform_->set_pos(pos_); break;
        case ProjectionType::custom: break;
    }
    // For a perspective camera this replaces the listeners the transform's
    // frame just put on the same vector; the camera passes changes on to it.
    Vector::Listen(*pos_, pos_listener_);
    return pos_;
}

void Camera::on_transform_cleaned() { transform_dirty = true; }

}  // namespace prism
