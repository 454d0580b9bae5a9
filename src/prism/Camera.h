#pragma once
// The view onto the world: a viewport, a centre (or top-left position), a zoom
// and projection settings, turned into the two matrices a renderer layer draws
// with, and conversions of points between screen and world.
//
// The camera places itself through a Transform of its own, whose world matrix
// is the view matrix: it carries camera space (for an orthographic camera,
// pixels from the viewport's top-left corner, y downwards) into the world. An
// orthographic camera keeps, in x and y:
//   center = pos + viewport size / 2
//   transform position = center, transform origin = viewport size / 2,
//   transform scale = 1 / zoom (once set_zoom ran),
// so the viewport's middle shows `center`, and zoom and rotation act about it.
// A perspective camera uses `pos` itself as the transform's position and keeps
// the origin at 0; `center` and `zoom` drive nothing there.
//
// Per draw, a renderer layer calls `process()`, sets the graphics viewport to
// `get_viewport()` and hands `get_projection_float32array()` and
// `get_view_inverse_float32array()` to its shaders as the projection and
// model-view matrices. Both arrays are rebuilt only after a change, each time
// as a new object, so a layer may compare pointers to skip an upload.
//
// Screen size and graphics state come from two process-wide seams the engine
// installs: the screen size source of `Ray` (read at construction) and the
// capability switch below (the renderer's state cache).
//
// Ownership: cameras live in std::shared_ptr (`screen_point_to_ray` hands the
// ray a reference). The camera owns its transform and matrices; the options
// record, viewport, centre, position and target are shared with whoever handed
// them in, and the camera listens to the centre and position vectors.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "prism/Listener.h"
#include "prism/Matrix.h"
#include "prism/Ray.h"
#include "prism/Rectangle.h"
#include "prism/Spatial.h"
#include "prism/Vector.h"

namespace prism {

class Quaternion;
class Transform;

// How `fov` is measured.
enum class FOVType { vertical = 0, horizontal = 1 };

// The kind of projection; `custom` leaves the projection matrix to the user.
enum class ProjectionType { ortho = 0, perspective = 1, custom = 2 };

// In options records the two enumerations are held by their index; anything
// else (another type, an index out of range) is no value of them.
base::Dynamic option_value(FOVType t);
base::Dynamic option_value(ProjectionType t);
std::optional<FOVType> fov_type_of(const base::Dynamic& v);
std::optional<ProjectionType> projection_type_of(const base::Dynamic& v);

class Camera final : public base::Object, public Unprojector {
    BASE_REFLECTED(Camera)

public:
    // GL's CULL_FACE and DEPTH_TEST: the capabilities that `process` switches.
    static constexpr int CULL_FACE = 0x0B44;
    static constexpr int DEPTH_TEST = 0x0B71;

    // Enables (true) or disables (false) a graphics capability; the renderer
    // installs one that goes through its state cache. Without one, requests
    // are dropped.
    using CapabilitySwitch = std::function<void(int capability, bool enable)>;
    static void set_capability_switch(CapabilitySwitch s);

    std::string name = "camera";
    // Lower bound of `set_zoom`; changing it does not clamp `zoom` again.
    double minimum_zoom = 0.01;
    // The settings record (a map), shared with the caller: setters write into it.
    base::Dynamic options;
    // Up direction of the aiming step.
    Vector up{0, 1, 0, 0};
    // Camera space to clip space; a custom camera's user fills it.
    Matrix projection_matrix;
    // A projection setting changed since the projection matrix was made.
    bool projection_dirty = true;
    // The transform was recomputed since the view inverse was made.
    bool transform_dirty = true;
    // Aiming is due; nothing clears it, so a camera with a target re-aims on
    // every `process`.
    bool look_at_dirty = true;

    // Options (all optional): camera_name (text), projection (ProjectionType),
    // viewport (Rectangle; else the whole screen), aspect, far, fov, fov_type,
    // near, cull_backfaces, depth_test. A non-map counts as no record, which
    // gives `default_camera_options()`. Throws when no screen size source is
    // installed.
    explicit Camera(base::Dynamic options = {});
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    ~Camera() override;

    // Switch the projection, then merge the record (see `merge_options`).
    // Neither recomputes the transform; a perspective switch zeroes the
    // transform's origin in place.
    void set_ortho(const base::Dynamic& o);
    void set_perspective(const base::Dynamic& o);

    // projection ortho, depth_test false, cull_backfaces false, near 1000, far -1000.
    static base::Dynamic default_camera_options();
    // perspective: cull_backfaces and depth_test true; ortho: both false;
    // custom: nothing.
    void apply_default_camera_options();

    // Per draw: aim at the target, rebuild what changed, apply face culling
    // and depth testing.
    void process();
    void update_look_at();
    void update_projection_matrix();
    void update_view_matrix();
    void apply_state(int state, bool value);

    // Conversions; each returns a new vector and first brings the view matrix
    // up to date (not the projection: project and unproject use the one the
    // last `process` made).
    Vector project(const Vector& world_point);
    Vector unproject(const Vector& device_point) override;
    // Measures the point against the whole screen, not the viewport.
    std::shared_ptr<Ray> screen_point_to_ray(const Vector& screen_point);
    Vector screen_point_to_world(const Vector& screen_point);
    // The viewport is used by a perspective camera only (null: the camera's).
    Vector world_point_to_screen(const Vector& world_point, const std::shared_ptr<Rectangle>& viewport = nullptr);
    Vector ortho_screen_to_world(const Vector& camera_point);
    Vector ortho_world_to_screen(const Vector& world_point);
    Vector persepective_world_to_screen(const Vector& world_point,
                                        const std::shared_ptr<Rectangle>& viewport = nullptr);

    ProjectionType get_projection() const { return projection_; }
    double get_zoom() const { return zoom_; }
    double get_near() const { return near_; }
    double get_far() const { return far_; }
    double get_fov() const { return fov_; }
    FOVType get_fov_type() const { return fov_type_; }
    double get_aspect() const { return aspect_; }
    // Vertical angle of view in degrees, derived by `set_fov`.
    double get_fov_y() const { return fov_y_; }
    const std::shared_ptr<Vector>& get_target() const { return target_; }
    const std::shared_ptr<Transform>& get_transform() const { return transform_; }
    const std::shared_ptr<Vector>& get_center() const { return center_; }
    const std::shared_ptr<Vector>& get_pos() const { return pos_; }
    const std::shared_ptr<Rectangle>& get_viewport() const { return viewport_; }
    const std::shared_ptr<Quaternion>& get_rotation() const;
    const std::shared_ptr<Vector>& get_scale() const;
    // Camera space to world: the transform's world matrix object itself, from
    // the first `update_view_matrix` on.
    const Matrix& get_view_matrix() const { return *view_matrix_; }
    const Matrix& get_view_matrix_inverse() const { return view_matrix_inverse_; }
    // Single-precision copies; null until the first `process`.
    const std::shared_ptr<const MatrixFloats>& get_projection_float32array() const { return projection_floats_; }
    const std::shared_ptr<const MatrixFloats>& get_view_inverse_float32array() const { return view_inverse_floats_; }

    // Each setter returns the new value. A null viewport, centre or position
    // is ignored: the camera always has them.
    const std::shared_ptr<Vector>& set_target(std::shared_ptr<Vector> v);
    double set_fov(double v);
    FOVType set_fov_type(FOVType t);
    double set_aspect(double v);
    double set_near(double v);
    double set_far(double v);
    // max(minimum_zoom, v) (NaN passes); an orthographic camera's transform
    // scale becomes 1 / zoom, written x, y, z one by one.
    double set_zoom(double v);
    const std::shared_ptr<Vector>& set_center(std::shared_ptr<Vector> v);
    const std::shared_ptr<Rectangle>& set_viewport(std::shared_ptr<Rectangle> r);
    const std::shared_ptr<Quaternion>& set_rotation(std::shared_ptr<Quaternion> q);
    const std::shared_ptr<Vector>& set_scale(std::shared_ptr<Vector> v);
    const std::shared_ptr<Vector>& set_pos(std::shared_ptr<Vector> v);

private:
    // Merges aspect, far, fov, fov_type (back to horizontal when the record
    // names none), near and viewport through their setters, then the
    // projection's defaults, then the record's own cull_backfaces and
    // depth_test. A non-map merges as an empty record.
    void merge_options(const base::Dynamic& o);
    void on_transform_cleaned();

    // The listeners on `pos` and `center` hold this cell weakly: a vector that
    // outlives the camera calls nothing.
    std::shared_ptr<Camera*> self_;
    Listener pos_listener_;
    Listener center_listener_;

    std::shared_ptr<Transform> transform_;
    std::shared_ptr<Rectangle> viewport_;
    std::shared_ptr<Vector> center_;
    std::shared_ptr<Vector> pos_;
    std::shared_ptr<Vector> target_;
    ProjectionType projection_ = ProjectionType::ortho;
    double zoom_ = 1;
    double near_ = 1000;
    double far_ = -1000;
    double fov_ = 60;
    FOVType fov_type_ = FOVType::horizontal;
    double aspect_ = 1.5;
    double fov_y_ = 0;

    std::shared_ptr<Matrix> view_matrix_;
    Matrix view_matrix_inverse_;
    Matrix look_at_matrix_;
    std::shared_ptr<const MatrixFloats> projection_floats_;
    std::shared_ptr<const MatrixFloats> view_inverse_floats_;

    bool setup_ = true;
    bool refresh_pos_ = false;
};

}  // namespace prism
