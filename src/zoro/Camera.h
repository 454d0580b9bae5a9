#pragma once
// The engine camera: an entity that drives a renderer camera (its view). The
// view follows the entity's position (on the next update), rotation and
// scale. On top of the view it adds a virtual size in world units fitted to
// the viewport in one of three modes, a zoom that keeps that fit, a random
// shake that decays frame by frame, and a tweened focus on a point.
//
// Virtual size: the viewport's pixels per virtual unit give a factor per
// axis (`fit` the smaller of the two, `cover` the larger, `contain` each its
// own), and the view's scale becomes 1 / (zoom * factor). While a size is set
// the camera refits on every window size change.
//
// Ownership: the camera shares its view with whoever handed it in (the
// renderer's default camera). The window-size binding holds the camera
// weakly. A camera without a view (none handed in) keeps its entity part
// only: what would read or drive the view does nothing.

#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "zoro/Entity.h"

namespace prism {
class Camera;
class Rectangle;
}  // namespace prism

namespace zoro {

enum class SizeMode : int { fit = 0, cover = 1, contain = 2 };
std::string to_string(SizeMode mode);

class Camera : public Entity {
    BASE_REFLECTED(Camera)
public:
    // Options (a record, optional): name (else "untitled camera"), no_scene,
    // view (the renderer camera to drive; without the field a new one is
    // made from the same record).
    explicit Camera(const base::Dynamic& options = {});
    ~Camera() override;

    std::shared_ptr<prism::Vector> size;  // the virtual size; none at first
    SizeMode size_mode = SizeMode::fit;
    std::shared_ptr<prism::Camera> view;
    // Where the top-left corner may go: kept inside these bounds (none: anywhere).
    std::shared_ptr<prism::Rectangle> bounds;
    std::shared_ptr<prism::Vector> shake_vector;  // the last shake offset
    double shake_amount = 0;
    bool shaking = false;
    double minimum_shake = 0.1;  // the radius at which a shake stops
    // A position to push into the view on the next update.
    std::shared_ptr<prism::Vector> update_view_pos;
    // Viewport pixels per virtual unit, per axis; (1, 1) without a size.
    std::shared_ptr<prism::Vector> _size_factor;
    // The view's position vector as of construction, used as the shake's scratch.
    std::shared_ptr<prism::Vector> _final_pos;
    bool _connected = false;  // whether the window-size handler is bound

    // Runs the shake, then pushes a waiting position into the view.
    void update(double dt) override;

    std::shared_ptr<prism::Rectangle> get_viewport() const;
    std::shared_ptr<prism::Rectangle> set_viewport(std::shared_ptr<prism::Rectangle> r);
    std::shared_ptr<prism::Vector> get_center() const;
    // Moves the entity so that the view's middle shows v; v becomes the view's centre.
    std::shared_ptr<prism::Vector> set_center(std::shared_ptr<prism::Vector> v);
    double get_minimum_zoom() const;
    double set_minimum_zoom(double v);
    double get_zoom() const;
    double set_zoom(double z);
    std::shared_ptr<prism::Vector> get_size() const { return size; }
    SizeMode get_size_mode() const { return size_mode; }
    // A new mode refits a set size at once.
    SizeMode set_size_mode(SizeMode m);
    void _onwindowsized(const base::Dynamic& event);
    // Fits the virtual size v (copied) to the viewport and centres on it;
    // none goes back to plain pixels centred on the viewport.
    std::shared_ptr<prism::Vector> set_size(std::shared_ptr<prism::Vector> v);
    // Moves the view's centre to pos over t seconds (quadratic in and out).
    void focus(const prism::Vector& pos, double t = 0.6, std::function<void()> oncomplete = {});
    prism::Vector screen_point_to_world(const prism::Vector& p) const;
    prism::Vector world_point_to_screen(const prism::Vector& p,
                                        const std::shared_ptr<prism::Rectangle>& viewport = nullptr) const;
    // Starts a shake of that radius in world units.
    void shake(double amount);

    void set_pos_from_transform(const std::shared_ptr<prism::Vector>& v) override;
    void set_rotation_from_transform(const std::shared_ptr<prism::Quaternion>& q) override;
    void set_scale_from_transform(const std::shared_ptr<prism::Vector>& v) override;

private:
    EventHandler window_sized_handler();
    bool size_mode_set_ = false;
};

}  // namespace zoro
