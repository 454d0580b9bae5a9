/*
 * Drives a prism camera, the view, from an entity's transform, and can map a virtual size onto the
 * viewport. Rotation and scale from the transform reach the view at once, but a position is
 * clamped to the bounds, parked in update_view_pos and applied by the next update(), where a
 * running shake adds its offset. While a virtual size is set, the camera listens for window
 * resizes and recomputes its size factor, which set_zoom also has to fold into the view's scale.
 * Most methods accept a missing view and then do little or nothing.
 */
#include "zoro/Camera.h"

#include <algorithm>
#include <cmath>

#include "prism/Camera.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/Zoro.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/easing/Quad.h"
#include "zoro_support/utils/Utils.h"

namespace zoro {

using base::Dynamic;
using prism::Rectangle;
using prism::Vector;

std::string to_string(SizeMode mode) {
    switch (mode) {
        case SizeMode::fit: return "fit";
        case SizeMode::cover: return "cover";
        case SizeMode::contain: return "contain";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "fit";
}

const base::Reflection& Camera::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Camera", &Entity::static_reflection());
        r.field("bounds", &Camera::bounds)
            .field("shake_vector", &Camera::shake_vector)
            .field("shake_amount", &Camera::shake_amount)
            .field("shaking", &Camera::shaking)
            .field("minimum_shake", &Camera::minimum_shake)
            .field("update_view_pos", &Camera::update_view_pos)
            .field("_size_factor", &Camera::_size_factor)
            .field("_connected", &Camera::_connected)
            .property("viewport", &Camera::get_viewport, &Camera::set_viewport)
            .property("center", &Camera::get_center, &Camera::set_center)
            .property("minimum_zoom", &Camera::get_minimum_zoom, &Camera::set_minimum_zoom)
            .property("zoom", &Camera::get_zoom, &Camera::set_zoom)
            .property("size", &Camera::get_size, &Camera::set_size)
            .custom(
                "size_mode",
                [](const base::Object& o) {
                    return Dynamic(static_cast<int>(static_cast<const Camera&>(o).get_size_mode()));
                },
                [](base::Object& o, const Dynamic& v) {
                    if (!v.is_number()) return;
                    // The range is checked before the cast, so a number outside 0 to 2 is ignored,
                    // as is a value that is no number, and the mode stays as it was.
                    const std::int64_t m = v.is_int() ? v.as_int() : base::to_int64(v.as_float());
                    if (m >= 0 && m <= 2) static_cast<Camera&>(o).set_size_mode(static_cast<SizeMode>(m));
                });
        return r;
    }();
    return r;
}

namespace {

// The entity part's record: the camera's name and whether it joins a scene.
Dynamic entity_options(const Dynamic& options) {
    const Dynamic given = options.is_map() ? options : Dynamic::map({{"no_scene", false}});
    const Dynamic name = given.get("name");
    // The default name applies only when the key is absent; a `name` that is present is passed on
    // whatever it holds.
    return Dynamic::map(
        {{"name", given.has("name") ? name : Dynamic("untitled camera")}, {"no_scene", given.get("no_scene")}});
}

// A given `view` is shared, not copied. If it is not a prism camera the result is null, which the
// methods check for. Otherwise a new view is made from the same options.
std::shared_ptr<prism::Camera> view_of(const Dynamic& options) {
    if (options.is_map() && options.has("view")) return options.get("view").as<prism::Camera>();
    return std::make_shared<prism::Camera>(options.is_map() ? options : Dynamic::map({{"no_scene", false}}));
}

}  // namespace

// `view` has to be declared before `_final_pos` in the class, because members are initialised in
// declaration order and the latter reads the former. Without a view `_final_pos` is null and
// update() skips the shake.
Camera::Camera(const Dynamic& options)
    : Entity(entity_options(options)),
      view(view_of(options)),
      _size_factor(std::make_shared<Vector>()),
      _final_pos(view ? view->get_pos() : nullptr) {
    set_size_mode(SizeMode::fit);
}

Camera::~Camera() {
    if (_connected) Zoro::off(EngineEvent::windowsized, window_sized_handler());
}

// Each call builds a new closure, so the key made of this camera and the event is what the calls
// to Zoro::on and Zoro::off have in common. The closure holds a weak pointer: the subscription
// does not keep the camera alive, and an event after its end is ignored.
EventHandler Camera::window_sized_handler() {
    const std::weak_ptr<base::Object> weak = weak_from_this();
    return EventHandler::keyed(this, EngineEvent::windowsized, [weak](const Dynamic& e) {
        if (const auto self = weak.lock()) static_cast<Camera&>(*self)._onwindowsized(e);
    });
}

// ---------------------------------------------------------------------------
// The view's settings

std::shared_ptr<Rectangle> Camera::get_viewport() const { return view ? view->get_viewport() : nullptr; }

std::shared_ptr<Rectangle> Camera::set_viewport(std::shared_ptr<Rectangle> r) {
    return view ? view->set_viewport(std::move(r)) : nullptr;
}

std::shared_ptr<Vector> Camera::get_center() const { return view ? view->get_center() : nullptr; }

std::shared_ptr<Vector> Camera::set_center(std::shared_ptr<Vector> v) {
    if (!view || !v) return v;
    const auto vp = view->get_viewport();
    // The entity's position is the top-left corner, half a viewport away from the centre: with an
    // 800 by 600 viewport, centre (500, 300) gives position (100, 0).
    set_pos(std::make_shared<Vector>(v->x - vp->w * 0.5, v->y - vp->h * 0.5));
    view->set_center(v);
    return v;
}

double Camera::get_minimum_zoom() const { return view ? view->minimum_zoom : 0; }

double Camera::set_minimum_zoom(double v) {
    if (view) view->minimum_zoom = v;
    return v;
}

double Camera::get_zoom() const { return view ? view->get_zoom() : 1; }

double Camera::set_zoom(double z) {
    if (!view) return z;
    view->set_zoom(z);
    // With a virtual size the scale must also carry the size factor, as in set_size, which writes
    // 1 / (zoom * factor). The division counts on the view having just set a scale without the
    // factor; otherwise repeated calls would compound it.
    if (size) {
        const auto scale = view->get_scale();
        scale->set_x(scale->x / _size_factor->x);
        scale->set_y(scale->y / _size_factor->y);
    }
    return view->get_zoom();
}

SizeMode Camera::set_size_mode(SizeMode m) {
    if (size_mode_set_) {
        // The mode is stored before set_size runs because set_size reads it to choose the factors.
        // The constructor's first call only stores the mode.
        size_mode = m;
        if (size) set_size(size);
    }
    size_mode = m;
    size_mode_set_ = true;
    return m;
}

// ---------------------------------------------------------------------------
// Virtual size

std::shared_ptr<Vector> Camera::set_size(std::shared_ptr<Vector> v) {
    if (!view) return size;
    const auto vp = view->get_viewport();
    // Null ends the virtual size. `size` is cleared before set_zoom, so that call skips the factor
    // and leaves the scale to the view's zoom alone.
    if (!v) {
        set_center(std::make_shared<Vector>(vp->w * 0.5, vp->h * 0.5));
        size = nullptr;
        _size_factor->set_y(1);
        _size_factor->set_x(1);
        set_zoom(get_zoom());
        _connected = false;
        Zoro::off(EngineEvent::windowsized, window_sized_handler());
        return size;
    }
    if (!_connected) {
        Zoro::on(EngineEvent::windowsized, window_sized_handler());
        _connected = true;
    }
    // A zero size component gives an infinite ratio, not an error.
    const double xr = vp->w / v->x;
    // For an 800 by 600 viewport and a size of 400 by 200 the ratios are 2 and 3. Fit takes 2 for
    // both axes, cover takes 3 for both, and contain takes 2 for x and 3 for y, which stretches
    // the picture.
    const double yr = vp->h / v->y;
    // A ratio is NaN when a viewport side and its size component are both 0. Fit and cover then
    // use the x ratio, whichever of the two is NaN.
    const bool nan = std::isnan(xr) || std::isnan(yr);
    const double smaller = nan ? xr : std::min(xr, yr);
    const double larger = nan ? xr : std::max(xr, yr);
    double fx = smaller, fy = smaller;
    if (size_mode == SizeMode::cover) fx = fy = larger;
    if (size_mode == SizeMode::contain) fx = xr, fy = yr;
    _size_factor->set_x(fx);
    _size_factor->set_y(fy);

    const double zoom = get_zoom();
    const auto scale = view->get_scale();
    scale->set_x(1 / (zoom * _size_factor->x));
    scale->set_y(1 / (zoom * _size_factor->y));
    set_center(std::make_shared<Vector>(v->x * 0.5, v->y * 0.5));
    // A copy is kept, so later changes to the caller's vector do not alter the virtual size.
    size = std::make_shared<Vector>(v->x, v->y, v->z, v->w);
    return size;
}

// The new width and height arrive as `x` and `y` of the inner event record, 0 when absent. The
// viewport keeps its corner, and setting the same size again recomputes factors, scale and centre
// for the new ratios.
void Camera::_onwindowsized(const Dynamic& event) {
    if (!size || !view) return;
    const auto vp = view->get_viewport();
    const Dynamic window = event.get("event");
    set_viewport(std::make_shared<Rectangle>(vp->x, vp->y, window.get_float("x", 0), window.get_float("y", 0)));
    set_size(size);
}

// ---------------------------------------------------------------------------
// Focus, conversions and shake

void Camera::focus(const Vector& pos, double t, std::function<void()> oncomplete) {
    if (!view) return;
    const auto handle =
        tween::Animate::tween(Dynamic(view->get_center()), t, Dynamic::map({{"x", pos.x}, {"y", pos.y}}));
    if (!handle) return;
    if (oncomplete) handle->onComplete(std::move(oncomplete));
    handle->ease(tween::easing::Quad::get_easeInOut());
    const std::weak_ptr<base::Object> weak = weak_from_this();
    // The tween works on the view's centre and bypasses the entity, so each step copies the view's
    // position back to keep the two together. The weak pointer lets the camera be destroyed while
    // the tween still runs.
    handle->onUpdate([weak] {
        const auto self = weak.lock();
        if (!self) return;
        auto& camera = static_cast<Camera&>(*self);
        if (!camera.view) return;
        const auto& view_pos = camera.view->get_pos();
        camera.get_pos()->set_xy(view_pos->x, view_pos->y);
    });
}

Vector Camera::screen_point_to_world(const Vector& p) const { return view ? view->screen_point_to_world(p) : p; }

Vector Camera::world_point_to_screen(const Vector& p, const std::shared_ptr<Rectangle>& viewport) const {
    return view ? view->world_point_to_screen(p, viewport) : p;
}

// A new call replaces the strength of a shake in progress; update() does the moving and the
// fading.
void Camera::shake(double amount) {
    shake_amount = amount;
    shaking = true;
}

void Camera::update(double /*dt*/) {
    if (shaking && _final_pos) {
        const auto pos = get_pos();
        // Each frame starts again from the entity's own position, so offsets do not pile up and
        // the entity itself is not moved by the shake.
        _final_pos->set_xyz(pos->x, pos->y, pos->z);
        const auto p = Zoro::utils ? Zoro::utils->geometry.random_point_in_unit_circle()
                                   : utils::GeometryUtils().random_point_in_unit_circle();
        shake_vector = std::make_shared<Vector>(p.x, p.y, p.z);
        shake_vector->set_x(shake_vector->x * shake_amount);
        shake_vector->set_y(shake_vector->y * shake_amount);
        shake_vector->set_z(shake_vector->z * shake_amount);
        // The fading goes by updates, not by elapsed time. With an amount of 10 and a minimum of
        // 0.1 it runs 10, 9, 8.1 and so on, and ends in the 44th update.
        shake_amount *= 0.9;
        if (shake_amount <= minimum_shake) {
            shake_amount = 0;
            shaking = false;
        }
        _final_pos->add(*shake_vector);
        update_view_pos = _final_pos;
    }
    if (update_view_pos && view) {
        const Vector& p = *update_view_pos;
        // The view gets a fresh vector because `_final_pos` is reused by the next shake step.
        // Clearing the pending position afterwards means a camera at rest leaves the view alone.
        view->set_pos(std::make_shared<Vector>(p.x, p.y, p.z, p.w));
        update_view_pos = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Following the entity's transform

void Camera::set_pos_from_transform(const std::shared_ptr<Vector>& v) {
    if (bounds && view && v) {
        // The top-left corner stays inside the bounds; bounds narrower than
        // the viewport keep it at their left (top) edge.
        const auto vp = view->get_viewport();
        const double x = std::max(bounds->x, std::min(v->x, bounds->x + bounds->w - vp->w));
        const double y = std::max(bounds->y, std::min(v->y, bounds->y + bounds->h - vp->h));
        v->x = x;
        v->y = y;
    }
    Entity::set_pos_from_transform(v);
    // Only the pointer is parked here, so a change to v before the next update() still reaches the
    // view.
    update_view_pos = v;
}

// Unlike the position, rotation does not wait for update(); the view has it when this returns. The
// scale below is handed on in the same way.
void Camera::set_rotation_from_transform(const std::shared_ptr<prism::Quaternion>& q) {
    Entity::set_rotation_from_transform(q);
    if (view) view->set_rotation(q);
}

void Camera::set_scale_from_transform(const std::shared_ptr<Vector>& v) {
    Entity::set_scale_from_transform(v);
    if (view) view->set_scale(v);
}

}  // namespace zoro
