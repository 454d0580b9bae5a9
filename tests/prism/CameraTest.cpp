/*
 * Checks how prism's Camera keeps position, centre, transform, matrices and options consistent,
 * and how it converts between screen and world. The fixture feeds it a 960 by 640 window and
 * records the capability switches that process() requests. Setters and writes to the position or
 * centre vectors reach the transform at once, while the projection matrix and both float arrays
 * are renewed by process(), so tests that read those call it first. Most expected numbers follow
 * from half the viewport (480, 320), the aspect 1.5 and a horizontal field of view of 60 degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/Dynamic.h"
#include "prism/Camera.h"
#include "prism/Quaternion.h"
#include "prism/Ray.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"

using base::Dynamic;
using prism::Camera;
using prism::FOVType;
using prism::Matrix;
using prism::ProjectionType;
using prism::Quaternion;
using prism::Ray;
using prism::Rectangle;
using prism::Vector;

namespace {

// A 960 by 640 window and a recording of the capabilities switched.
class CameraTest : public ::testing::Test {
protected:
    // Filled in call order with capability and state. One process() appends two entries, CULL_FACE
    // and then DEPTH_TEST, and nothing empties the list during a test.
    std::vector<std::pair<int, bool>> switched;

    // Both hooks are static, so they must be in place before a test builds its first camera: a
    // default camera takes its viewport from the size source.
    void SetUp() override {
        Ray::set_screen_size_source([] { return std::pair<int, int>(960, 640); });
        Camera::set_capability_switch([this](int c, bool on) { switched.emplace_back(c, on); });
    }
    // The capability hook captures this fixture, so it has to be removed before the fixture is
    // destroyed; otherwise a later process() would write into a dead vector.
    void TearDown() override {
        Ray::set_screen_size_source({});
        Camera::set_capability_switch({});
    }

    // The default argument is evaluated anew at each call, so cameras made without extra options
    // do not share a record. Projection, near and far overwrite whatever the caller put under
    // those keys.
    static std::shared_ptr<Camera> perspective(Dynamic extra = Dynamic::map()) {
        extra.set("projection", prism::option_value(ProjectionType::perspective));
        extra.set("near", 1.0);
        extra.set("far", 1000.0);
        return std::make_shared<Camera>(extra);
    }
};

// The tolerance absorbs rounding in matrix products; callers widen it where a result is scaled up,
// as on the far plane.
void expect_xyz(const Vector& v, double x, double y, double z, double tolerance = 1e-9) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Sine and cosine of 45 degrees alike. A quaternion holds half the angle, so (0, 0, QUARTER,
// QUARTER) turns by 90 degrees about z.
const double QUARTER = std::sqrt(0.5);

}  // namespace

TEST_F(CameraTest, ADefaultCameraShowsTheWholeWindow) {
    auto camera = std::make_shared<Camera>();
    EXPECT_EQ(camera->name, "camera");
    EXPECT_EQ(camera->get_projection(), ProjectionType::ortho);
    EXPECT_TRUE(camera->get_viewport()->equal(Rectangle(0, 0, 960, 640)));
    // An orthographic centre is the position plus half the viewport: 0 + 960 / 2 and 0 + 640 / 2.
    expect_xyz(*camera->get_center(), 480, 320, 0);
    expect_xyz(*camera->get_pos(), 0, 0, 0);
    EXPECT_TRUE(camera->get_transform()->get_pos()->equals(Vector(480, 320, 0, 0)));
    EXPECT_TRUE(camera->get_transform()->get_origin()->equals(Vector(480, 320, 0, 0)));
    EXPECT_TRUE(camera->get_scale()->equals(Vector(1, 1, 1)));
    // The vertical angle derived from the horizontal 60 degrees: 2 * atan(tan(30°) / 1.5), where
    // 1.5 is 960 / 640.
    EXPECT_DOUBLE_EQ(camera->get_fov_y(), 42.10344887074584);
    const Dynamic& o = camera->options;
    EXPECT_EQ(o.get("projection"), prism::option_value(ProjectionType::ortho));
    EXPECT_EQ(o.get("depth_test"), Dynamic(false));
    EXPECT_EQ(o.get("cull_backfaces"), Dynamic(false));
    EXPECT_EQ(o.get("near"), Dynamic(1000.0));
    EXPECT_EQ(o.get("far"), Dynamic(-1000.0));
    EXPECT_EQ(o.get("fov"), Dynamic(60.0));
    EXPECT_EQ(o.get("fov_type"), prism::option_value(FOVType::horizontal));

    // With no size source and no viewport option there is nothing to size the camera by, so
    // construction throws.
    Ray::set_screen_size_source({});
    EXPECT_THROW(Camera(), std::runtime_error);
}

TEST_F(CameraTest, OptionsAreTheCallersRecord) {
    Dynamic record =
        Dynamic::map({{"camera_name", "ui"}, {"viewport", std::make_shared<Rectangle>(100, 50, 320, 240)}});
    // The camera keeps working on the passed record rather than on a private one, which is why the
    // aspect set below can be read back through the caller's variable.
    auto camera = std::make_shared<Camera>(record);
    EXPECT_EQ(camera->name, "ui");
    expect_xyz(*camera->get_center(), 160, 120, 0);  // pos (0, 0) plus half the viewport, not the window
    camera->set_aspect(2);
    EXPECT_EQ(record.get("aspect"), Dynamic(2.0));

    // A custom camera merges nothing of its record.
    Dynamic custom = Dynamic::map({{"projection", prism::option_value(ProjectionType::custom)}, {"near", 1.0}});
    auto c = std::make_shared<Camera>(custom);
    // The given near of 1.0 is not taken over: the camera still reports its default 1000, and no
    // vertical angle is computed.
    EXPECT_EQ(c->get_near(), 1000);
    EXPECT_EQ(c->get_fov_y(), 0);
    EXPECT_FALSE(custom.has("cull_backfaces") || custom.has("depth_test"));

    // A projection that is no ProjectionType counts as absent.
    auto junk = std::make_shared<Camera>(Dynamic::map({{"projection", 7}}));
    EXPECT_EQ(junk->get_projection(), ProjectionType::ortho);
}

// Each case changes a fresh camera in one way, then checks three relations: centre = pos + half
// the viewport, transform position = centre, transform origin = half the viewport. For
// set_center(100, 100) that gives pos = (100 - 480, 100 - 320) = (-380, -220).
TEST_F(CameraTest, OrthographicPositionCentreAndTransformStayInStep) {
    const struct {
        const char* what;
        std::function<void(Camera&)> change;
        double pos_x, pos_y, center_x, center_y, origin_x, origin_y;
    } cases[] = {
        {"set_pos", [](Camera& c) { c.set_pos(std::make_shared<Vector>(10, 20)); }, 10, 20, 490, 340, 480, 320},
        {"set_center", [](Camera& c) { c.set_center(std::make_shared<Vector>(100, 100)); }, -380, -220, 100, 100, 480,
         320},
        {"a write to pos.x", [](Camera& c) { c.get_pos()->set_x(5); }, 5, 0, 485, 320, 480, 320},
        {"a write to center.y", [](Camera& c) { c.get_center()->set_y(0); }, 0, -320, 480, 0, 480, 320},
        {"set_viewport after set_center",
         [](Camera& c) {
             c.set_center(std::make_shared<Vector>(100, 100));
             // A new viewport keeps the position and moves the centre: -380 + 240 = -140 and -220
             // + 135 = -85. The centre set just before is therefore not preserved.
             c.set_viewport(std::make_shared<Rectangle>(0, 0, 480, 270));
         },
         -380, -220, -140, -85, 240, 135},
        {"a write to a replaced pos vector",
         [](Camera& c) {
             const auto old = c.get_pos();
             c.set_pos(std::make_shared<Vector>(1, 1));
             // The 7 is not taken over, because the listener left on the old vector passes on the
             // camera's current one, which still holds (1, 1).
             old->set_x(7);  // re-runs set_pos with the current vector
         },
         1, 1, 481, 321, 480, 320},
        {"set_zoom", [](Camera& c) { c.set_zoom(3); }, 0, 0, 480, 320, 480, 320},
        {"null arguments",
         [](Camera& c) {
             // Null leaves the state as it was, so the default values are expected afterwards.
             c.set_pos(nullptr);
             c.set_center(nullptr);
             c.set_viewport(nullptr);
         },
         0, 0, 480, 320, 480, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto camera = std::make_shared<Camera>();
        c.change(*camera);
        expect_xyz(*camera->get_pos(), c.pos_x, c.pos_y, 0);
        expect_xyz(*camera->get_center(), c.center_x, c.center_y, 0);
        const auto& t = *camera->get_transform();
        EXPECT_EQ(t.get_pos()->x, c.center_x);
        EXPECT_EQ(t.get_pos()->y, c.center_y);
        EXPECT_EQ(t.get_origin()->x, c.origin_x);
        EXPECT_EQ(t.get_origin()->y, c.origin_y);
    }
}

TEST_F(CameraTest, ZoomIsClampedAndScalesOnlyAnOrthographicTransform) {
    auto camera = std::make_shared<Camera>();
    int reactions = 0;
    camera->get_transform()->listen_scale([&](const std::shared_ptr<Vector>&) { ++reactions; });
    // set_zoom returns the value it stored, here raised to the minimum of 0.01. The scale is its
    // reciprocal, 1 / 0.01 = 100.
    EXPECT_EQ(camera->set_zoom(0), 0.01);
    EXPECT_TRUE(camera->get_scale()->equals(Vector(100, 100, 100)));
    EXPECT_EQ(reactions, 3);  // x, y, z one by one
    camera->set_zoom(2);
    EXPECT_TRUE(camera->get_scale()->equals(Vector(0.5, 0.5, 0.5)));
    // The limit is applied when a zoom is set, not when the limit changes, so the stored 2 stays
    // below the new minimum.
    camera->minimum_zoom = 5;
    EXPECT_EQ(camera->get_zoom(), 2);

    auto p = perspective();
    p->set_zoom(4);
    EXPECT_EQ(p->get_zoom(), 4);
    // A perspective camera stores the zoom but leaves its transform's scale alone.
    EXPECT_TRUE(p->get_scale()->equals(Vector(1, 1, 1)));
}

TEST_F(CameraTest, ProjectionMatricesOfBothKinds) {
    auto ortho = std::make_shared<Camera>();
    ortho->process();
    // Column-major, with the translation in elements 12 to 14. The scales are 2 / 960, -2 / 640 =
    // -0.003125 and -2 / (far - near) = -2 / -2000 = 0.001. The y scale is negative because world
    // y runs down and device y runs up.
    const std::array<double, 16> expected{2.0 / 960, 0, 0, 0, 0, -0.003125, 0, 0, 0, 0, 0.001, 0, -1, 1, 0, 1};
    EXPECT_EQ(ortho->projection_matrix.elements, expected);
    EXPECT_EQ(ortho->get_view_matrix().elements, Matrix().elements);  // centre and origin cancel out
    EXPECT_EQ(ortho->get_view_matrix_inverse().elements, Matrix().elements);
    EXPECT_EQ(*ortho->get_projection_float32array(), ortho->projection_matrix.float32array());
    expect_xyz(ortho->project(Vector(0, 0, 0)), -1, 1, 0);
    expect_xyz(ortho->project(Vector(960, 640, 0)), 1, -1, 0);
    expect_xyz(ortho->unproject(Vector(-1, 1, 0)), 0, 0, 0);

    // At zoom 2 the view covers half the world in each direction around the centre: x from 240 to
    // 720 and y from 160 to 480. So (240, 160) becomes the top left corner.
    ortho->set_zoom(2);
    ortho->process();
    expect_xyz(ortho->project(Vector(480, 320, 0)), 0, 0, 0);
    expect_xyz(ortho->project(Vector(240, 160, 0)), -1, 1, 0);

    auto p = perspective();
    p->process();
    const auto& e = p->projection_matrix.elements;
    // Element 0 is 1 / tan(30°), and element 5 is that times the aspect 1.5. With near 1 and far
    // 1000, element 10 is 1001 / -999 and element 14 is -2000 / 999. The -1 in element 11 puts -z
    // into w for the perspective division.
    EXPECT_NEAR(e[0], 1.73205080757, 1e-11);
    EXPECT_NEAR(e[5], 2.59807621135, 1e-11);
    EXPECT_DOUBLE_EQ(e[10], -1.002002002002002);
    EXPECT_EQ(e[11], -1);
    EXPECT_DOUBLE_EQ(e[14], -2.002002002002002);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) EXPECT_EQ(e[i], 0) << "element " << i;
}

TEST_F(CameraTest, FieldOfViewRules) {
    auto camera = std::make_shared<Camera>();
    camera->set_fov_type(FOVType::vertical);
    // A vertical field of view is used as it is, without the aspect.
    EXPECT_EQ(camera->get_fov_y(), 60);
    camera->set_perspective(Dynamic::map({{"fov", 90}}));
    EXPECT_EQ(camera->get_fov_type(), FOVType::horizontal);  // a merge without fov_type goes back
    const double fov_y = camera->get_fov_y();
    EXPECT_DOUBLE_EQ(fov_y, 2 * std::atan(std::tan(M_PI / 4) / 1.5) * 180 / M_PI);
    // Changing the aspect alone does not recompute the vertical angle; the comparison is exact
    // because the old number is simply kept.
    camera->set_aspect(2);
    EXPECT_EQ(camera->get_fov_y(), fov_y);
    // Setting the field of view recomputes the angle even though 90 is already its value, and now
    // the aspect of 2 counts.
    camera->set_fov(90);
    EXPECT_NE(camera->get_fov_y(), fov_y);
}

// Compares the arrays by pointer: the same pointer means process() kept the array, a different one
// means it built another. Both are null until the first process().
TEST_F(CameraTest, ProcessRebuildsOnlyWhatChanged) {
    auto camera = std::make_shared<Camera>();
    EXPECT_FALSE(camera->get_projection_float32array());
    EXPECT_FALSE(camera->get_view_inverse_float32array());
    camera->process();
    const auto projection = camera->get_projection_float32array();
    const auto view = camera->get_view_inverse_float32array();
    camera->process();
    EXPECT_EQ(camera->get_projection_float32array(), projection);
    EXPECT_EQ(camera->get_view_inverse_float32array(), view);

    // Zoom acts through the transform, so only the view array is replaced. The near plane, set
    // further down, affects only the projection.
    camera->set_zoom(2);
    camera->process();
    EXPECT_EQ(camera->get_projection_float32array(), projection);
    EXPECT_NE(camera->get_view_inverse_float32array(), view);
    EXPECT_EQ(*camera->get_view_inverse_float32array(), camera->get_view_matrix_inverse().float32array());
    camera->set_near(10);
    camera->process();
    EXPECT_NE(camera->get_projection_float32array(), projection);

    // Both capabilities are requested on every draw.
    EXPECT_EQ(switched.size(), 8u);
    // Four process() calls made eight entries, so 6 and 7 belong to the last call.
    EXPECT_EQ(switched[6], std::make_pair(Camera::CULL_FACE, false));
    EXPECT_EQ(switched[7], std::make_pair(Camera::DEPTH_TEST, false));
}

TEST_F(CameraTest, ACustomCameraKeepsItsMatrixAndItsFlagsAsGiven) {
    auto camera = std::make_shared<Camera>(
        Dynamic::map({{"projection", prism::option_value(ProjectionType::custom)}, {"depth_test", 2}}));
    // A custom camera's matrix is written directly by its owner; process() only copies it into the
    // float array.
    camera->projection_matrix.makeScale(2, 3, 4);
    camera->process();
    const auto first = camera->get_projection_float32array();
    EXPECT_EQ(*first, camera->projection_matrix.float32array());
    // Setting near still marks the projection as changed, so a new array is built, but the matrix
    // is not recalculated from it and the contents stay equal.
    camera->set_near(1);
    camera->process();
    EXPECT_NE(camera->get_projection_float32array(), first);
    EXPECT_EQ(*camera->get_projection_float32array(), *first);
    // cull_backfaces absent: disabled; depth_test 2: enabled; on every call.
    const std::vector<std::pair<int, bool>> expected{
        {Camera::CULL_FACE, false}, {Camera::DEPTH_TEST, true}, {Camera::CULL_FACE, false}, {Camera::DEPTH_TEST, true}};
    EXPECT_EQ(switched, expected);
}

// Screen to world and back at several zooms, centres, viewports and a turn.
TEST_F(CameraTest, OrthographicScreenWorldRoundTrips) {
    // Expected world point = centre + (screen - half the viewport) / zoom. At zoom 2, x is 480 +
    // (100 - 480) / 2 = 290 and y is 320 + (50 - 320) / 2 = 185.
    const struct {
        const char* what;
        std::function<void(Camera&)> setup;
        Vector screen;
        double world_x, world_y;
    } cases[] = {
        {"default", [](Camera&) {}, Vector(100, 50), 100, 50},
        {"zoom 2", [](Camera& c) { c.set_zoom(2); }, Vector(100, 50), 290, 185},
        {"zoom 0.5 about (0, 0)",
         [](Camera& c) {
             c.set_zoom(0.5);
             c.set_center(std::make_shared<Vector>(0, 0));
         },
         Vector(100, 50), -760, -540},
        {"a small viewport",
         [](Camera& c) {
             c.set_viewport(std::make_shared<Rectangle>(0, 0, 480, 270));
             // The centre has to come after the viewport: set_viewport keeps the position, so in
             // the opposite order the centre would drift from (1000, 1000) to (760, 815).
             c.set_center(std::make_shared<Vector>(1000, 1000));
         },
         Vector(0, 0), 760, 865},
        {"an offset viewport at zoom 4",  // the viewport's offset is not subtracted
         [](Camera& c) {
             c.set_viewport(std::make_shared<Rectangle>(100, 50, 320, 240));
             c.set_zoom(4);
             c.set_center(std::make_shared<Vector>(10, 20));
         },
         Vector(0, 0), -30, -10},
        {"a quarter turn", [](Camera& c) { c.set_rotation(std::make_shared<Quaternion>(0, 0, QUARTER, QUARTER)); },
         Vector(580, 320), 480, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto camera = std::make_shared<Camera>();
        c.setup(*camera);
        // No process() has run on this camera, so the orthographic conversions must not depend on
        // the matrices it builds.
        const Vector world = camera->screen_point_to_world(c.screen);
        expect_xyz(world, c.world_x, c.world_y, 0);
        expect_xyz(camera->world_point_to_screen(world), c.screen.x, c.screen.y, 0);
        // An orthographic camera ignores the viewport argument.
        expect_xyz(camera->world_point_to_screen(world, std::make_shared<Rectangle>(0, 0, 10, 10)), c.screen.x,
                   c.screen.y, 0);
    }
}

TEST_F(CameraTest, ConversionsFollowTheTransformAtOnceAndTheProjectionAtProcess) {
    auto camera = std::make_shared<Camera>();
    camera->process();
    camera->set_pos(std::make_shared<Vector>(10, 20));
    expect_xyz(camera->screen_point_to_world(Vector(0, 0)), 10, 20, 0);  // no process needed

    camera->set_near(0);
    camera->set_far(1);
    expect_xyz(camera->project(Vector(10, 20, 0.5)), -1, 1, 0.5 * 0.001);  // the old projection
    camera->process();
    // With near 0 and far 1 the depth scale is -2 and the offset -1, so 0.5 maps to 0.5 * -2 - 1 =
    // -2.
    expect_xyz(camera->project(Vector(10, 20, 0.5)), -1, 1, -2);
}

TEST_F(CameraTest, PerspectiveScreenWorldRoundTrips) {
    auto camera = perspective();
    camera->process();
    // World x 1 at depth 10 gives device x 1.7320508 / 10 = 0.17320508, which is then scaled by
    // half the window width and shifted to its middle.
    const double x = 480 + 480 * 0.17320508075688773;
    const struct {
        Vector world;
        double screen_x, screen_y;
    } cases[] = {
        {Vector(0, 0, -10), 480, 320},
        {Vector(1, 0, -10), x, 320},
        {Vector(0, -1, -10), 480, 320 + 320 * 0.2598076211353316},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world.toString());
        const Vector screen = camera->world_point_to_screen(c.world);
        EXPECT_TRUE(Vector(screen.x, screen.y).equals(screen));  // depth and w are dropped
        expect_xyz(screen, c.screen_x, c.screen_y, 0, 1e-9);
        // Back to the far plane along the same line of sight.
        const Vector far_point = camera->screen_point_to_world(screen);
        // The far plane lies at depth 1000, 100 times the 10 of the cases, so x and y grow by the
        // same factor. The rounding error grows with them, hence the looser tolerance.
        expect_xyz(far_point, c.world.x * 100, c.world.y * 100, -1000, 1e-6);
        expect_xyz(camera->world_point_to_screen(far_point), c.screen_x, c.screen_y, 0, 1e-6);
    }

    // Moving the camera moves what it sees; a given viewport sizes the result.
    camera->set_pos(std::make_shared<Vector>(5, 0, 0));
    // The point is straight ahead of the moved eye, so it lands in the middle, without another
    // process() after the move.
    expect_xyz(camera->world_point_to_screen(Vector(5, 0, -10)), 480, 320, 0);
    camera->get_pos()->set_y(2);  // a component write reaches the transform
    expect_xyz(camera->world_point_to_screen(Vector(5, 2, -10)), 480, 320, 0);
    expect_xyz(camera->world_point_to_screen(Vector(5, 2, -10), std::make_shared<Rectangle>(0, 0, 100, 50)), 50, 25, 0);
}

TEST_F(CameraTest, ATargetIsAimedAtOnEveryProcess) {
    auto camera = perspective();
    camera->set_target(std::make_shared<Vector>(10, 0, 0));
    camera->process();
    // Turning towards the target puts it on the line of sight, which projects to the middle of the
    // window.
    expect_xyz(camera->world_point_to_screen(Vector(10, 0, 0)), 480, 320, 0);
    const auto view = camera->get_view_inverse_float32array();
    camera->process();  // nothing moved, yet it re-aims
    EXPECT_NE(camera->get_view_inverse_float32array(), view);

    camera->get_target()->set_xyz(0, 10, -10);  // followed in place
    camera->process();
    // This point is halfway between the eye at (0, 0, 0) and the target at (0, 10, -10), so it
    // shares the middle of the window with the target.
    expect_xyz(camera->world_point_to_screen(Vector(0, 5, -5)), 480, 320, 0);

    auto same = perspective();
    same->set_target(std::make_shared<Vector>(0, 0, 0));  // the eye itself
    // Eye and target coincide, so there is no direction to aim in; the rotation must come out as
    // the identity rather than as NaN.
    same->process();
    const Quaternion& q = *same->get_rotation();
    expect_xyz(Vector(q.x, q.y, q.z), 0, 0, 0, 1e-12);
    EXPECT_NEAR(q.w, 1, 1e-12);
}

TEST_F(CameraTest, RaysMeasureAgainstTheWholeWindow) {
    auto camera = std::make_shared<Camera>(Dynamic::map({{"viewport", std::make_shared<Rectangle>(0, 0, 480, 320)}}));
    camera->process();
    // The window's middle is device (0, 0): the middle of the viewport's world.
    const auto ray = camera->screen_point_to_ray(Vector(480, 320));
    expect_xyz(*ray->origin, 240, 160, 0);
    // World z is device z times 1000 with the default planes, so the ray runs from device depth 0
    // to 1.
    expect_xyz(*ray->end, 240, 160, 1000);
}

TEST_F(CameraTest, VectorsOutlivingTheirCameraCallNothing) {
    std::shared_ptr<Vector> pos, center;
    {
        // This local is the test's only pointer to the camera, which goes at the end of the block
        // while the two vectors live on with the listeners it attached.
        auto camera = std::make_shared<Camera>();
        pos = camera->get_pos();
        center = camera->get_center();
    }
    // These writes would normally update the camera; now they must change just the vector and not
    // reach the destroyed object.
    pos->set_x(1);
    center->set_y(2);
    EXPECT_EQ(pos->x, 1);
}
