/*
 * Checks a camera entity that steers a prism view: fitting a virtual size to the window, following
 * resizes, shaking, focusing by tween, bounds and point conversion. The entity's position stands
 * for the view's top-left corner and reaches the view at the next update, which also applies the
 * bounds and the shake offset. The fit is kept as a size factor, and the view's scale is 1 / (zoom
 * x factor). Screen size, clock and tween driver are global state that the rig sets before each
 * test and clears after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "prism/Camera.h"
#include "prism/Quaternion.h"
#include "prism/Ray.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/Camera.h"
#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/Zoro.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace {

using base::Dynamic;
using prism::Rectangle;
using prism::Vector;
using zoro::SizeMode;
using Driver = zoro::tween::animators::SimpleAnimator;

const double TOL = 1e-9;
// The window's height over the virtual height of 270. The matching ratio for the width is 960 /
// 480 = 2.
const double YR = 640.0 / 270.0;  // 2.370...

// One clock for all tests, returned by reference so that a test can set it outright. It is not put
// back between tests, so no test may count on its starting value.
double& now() {
    static double t = 500;
    return t;
}

// A 960 by 640 window, a core for the window-size event, and a camera on its
// own view, in no scene.
struct CameraRig : ::testing::Test {
    std::shared_ptr<zoro::Core> core;
    std::shared_ptr<prism::Camera> view;
    std::shared_ptr<zoro::Camera> camera;

    void SetUp() override {
        // Installed first, so that the views and cameras made afterwards find a screen of 960 by
        // 640.
        prism::Ray::set_screen_size_source([] { return std::pair<int, int>(960, 640); });
        core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
        // Tweens run on a clock the test moves and step only when the test
        // says so: the core's subscription to its update event is taken back
        // before any tween could make it.
        Driver::connect_update_event(nullptr);
        Driver::set_timestamp_source([] { return now(); });
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        view = std::make_shared<prism::Camera>();
        camera = zoro::Entity::create<zoro::Camera>(
            Dynamic::map({{"name", "cam"}, {"no_scene", true}, {"view", Dynamic(view)}}));
    }
    void TearDown() override {
        // The camera goes while the core still exists, because it may be bound to the core's
        // window event. The clock source is cleared only after the last driver step.
        camera.reset();
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
        core.reset();
        prism::Ray::set_screen_size_source({});
    }
    static void step(double dt) {
        // The clock moves first, so tweens see the new time within this same step.
        now() += dt;
        Driver::on_internal_update(dt);
    }
    void resize(int w, int h) {  // whole pixels, as the window record carries them
        core->emit(zoro::EngineEvent::windowsized,
                   Dynamic::map({{"type", 7}, {"event", Dynamic::map({{"x", w}, {"y", h}})}}));
    }
};

void expect_xy(const Vector& v, double x, double y, const std::string& what, double tolerance = TOL) {
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
}

TEST_F(CameraRig, ConstructionNamesTheCameraAndMakesAViewWhenNoneIsGiven) {
    EXPECT_EQ(camera->get_name(), "cam");
    EXPECT_EQ(camera->view, view);
    // The same object, so what is written to the final position is the view's position at once.
    EXPECT_EQ(camera->_final_pos, view->get_pos());
    EXPECT_EQ(camera->get_size(), nullptr);
    EXPECT_EQ(camera->get_size_mode(), SizeMode::fit);
    // The factor is 0 until a size has been set for the first time; clearing a size later leaves 1
    // instead.
    expect_xy(*camera->_size_factor, 0, 0, "factor");

    auto plain = zoro::Entity::create<zoro::Camera>();
    EXPECT_EQ(plain->get_name(), "untitled camera");
    ASSERT_NE(plain->view, nullptr);
    EXPECT_EQ(plain->get_viewport()->w, 960);
    EXPECT_EQ(plain->get_field("size_mode").as_int(), 0);
}

TEST_F(CameraRig, AVirtualSizeFitsTheViewportInEachMode) {
    struct Case {
        SizeMode mode;
        double fx, fy;
    };
    // The ratios are 960 / 480 = 2 across and 640 / 270 = 2.37 down. Fit uses the smaller for both
    // axes, cover uses the larger for both, and contain keeps each axis's own ratio, which
    // stretches the picture.
    const std::vector<Case> cases = {
        {SizeMode::fit, 2, 2},
        {SizeMode::cover, YR, YR},
        {SizeMode::contain, 2, YR},
    };
    for (const Case& c : cases) {
        const std::string what = zoro::to_string(c.mode);
        // The row before ends with a size set and a zoom of 2. Both are put back before the mode
        // changes, so the mode alone refits nothing.
        camera->set_size(nullptr);
        camera->set_zoom(1);
        camera->set_size_mode(c.mode);
        auto design = std::make_shared<Vector>(480, 270);
        const auto stored = camera->set_size(design);
        ASSERT_NE(stored, nullptr);
        EXPECT_NE(stored, design) << "the size is kept as a copy";
        expect_xy(*stored, 480, 270, what);
        expect_xy(*camera->_size_factor, c.fx, c.fy, what + " factor");
        expect_xy(*view->get_scale(), 1 / c.fx, 1 / c.fy, what + " scale");
        expect_xy(*camera->get_center(), 240, 135, what + " centre");
        // The entity stands half a window, 480 by 320, up and left of the centre. The factor does
        // not enter, so the position is (-240, -185) in all three modes.
        expect_xy(*camera->get_pos(), 240 - 480, 135 - 320, what + " entity position");

        // The zoom keeps the fit.
        EXPECT_EQ(camera->set_zoom(2), 2);
        expect_xy(*view->get_scale(), 1 / (2 * c.fx), 1 / (2 * c.fy), what + " zoomed scale");
        // Setting the size again must apply the zoom once, not on top of a scale that already
        // contains it.
        camera->set_size(design);  // refitting at zoom 2
        expect_xy(*view->get_scale(), 1 / (2 * c.fx), 1 / (2 * c.fy), what + " refit at zoom 2");
    }
}

TEST_F(CameraRig, ChangingTheModeRefitsOnlyWhileASizeIsSet) {
    camera->set_size_mode(SizeMode::cover);
    expect_xy(*camera->_size_factor, 0, 0, "no size: only stored");
    expect_xy(*view->get_scale(), 1, 1, "no size: scale untouched");

    camera->set_size(std::make_shared<Vector>(480, 270));
    expect_xy(*camera->_size_factor, YR, YR, "cover");
    camera->set_size_mode(SizeMode::contain);
    expect_xy(*camera->_size_factor, 2, YR, "contain at once");

    // A zero component is an infinite ratio, never an error.
    camera->set_size(std::make_shared<Vector>(0, 270));
    // Contain is still the mode, so the zero width affects x alone: 960 / 0 is infinite, while y
    // keeps 640 / 270.
    EXPECT_TRUE(std::isinf(camera->_size_factor->x));
    EXPECT_NEAR(camera->_size_factor->y, YR, TOL);
}

TEST_F(CameraRig, WindowResizesRefitWhileASizeIsSetAndNotAfterItIsCleared) {
    camera->set_size(std::make_shared<Vector>(480, 270));
    // The camera is subscribed to the window's size event only while it has a size.
    EXPECT_TRUE(camera->_connected);
    resize(1920, 1080);
    EXPECT_EQ(camera->get_viewport()->w, 1920);
    EXPECT_EQ(camera->get_viewport()->h, 1080);
    // 1920 / 480 and 1080 / 270 are both 4, so the fit is exact and the scale becomes 1 / 4.
    expect_xy(*camera->_size_factor, 4, 4, "refit");
    expect_xy(*view->get_scale(), 0.25, 0.25, "refit scale");
    expect_xy(*camera->get_center(), 240, 135, "refit centre");

    EXPECT_EQ(camera->set_size(nullptr), nullptr);
    EXPECT_FALSE(camera->_connected);
    expect_xy(*camera->_size_factor, 1, 1, "cleared");
    expect_xy(*view->get_scale(), 1, 1, "cleared scale");
    // Without a size the centre is half the viewport left by the resize, 1920 / 2 by 1080 / 2.
    expect_xy(*camera->get_center(), 960, 540, "middle of the viewport");
    resize(800, 600);
    EXPECT_EQ(camera->get_viewport()->w, 1920);  // no longer listening

    // A camera that goes while its size is set leaves nothing bound behind.
    camera->set_size(std::make_shared<Vector>(480, 270));
    camera.reset();
    resize(640, 360);
    // The rig also holds the view, so it outlives the camera; a handler left behind would have set
    // its width to 640.
    EXPECT_EQ(view->get_viewport()->w, 1920);
}

TEST_F(CameraRig, AShakeDecaysEveryUpdateAndStopsAtTheMinimum) {
    camera->set_pos(std::make_shared<Vector>(100, 50));
    // Even an update of no duration carries the entity's position over to the view.
    camera->update(0);
    expect_xy(*view->get_pos(), 100, 50, "following");

    camera->shake(1);
    std::vector<double> amounts;
    double radius = 1;
    // The limit of 100 ends the loop if the shake should never stop.
    while (camera->shaking && amounts.size() < 100) {
        camera->update(0.016);
        const Vector& p = *view->get_pos();
        // An update offsets the view by the current amount and decays it afterwards, so each
        // offset is checked against the amount left by the update before.
        EXPECT_LE(std::hypot(p.x - 100, p.y - 50), radius + TOL) << "update " << amounts.size() + 1;
        radius = camera->shake_amount;
        amounts.push_back(camera->shake_amount);
    }
    ASSERT_EQ(amounts.size(), 22u);  // 0.9^22 is the first power at or below 0.1
    EXPECT_NEAR(amounts[0], 0.9, TOL);
    EXPECT_NEAR(amounts[1], 0.81, TOL);
    // 0.9^21 is about 0.109, the last amount above the minimum. The next product, about 0.098, is
    // not kept: the amount goes straight to 0.
    EXPECT_NEAR(amounts[20], std::pow(0.9, 21), TOL);
    EXPECT_EQ(amounts[21], 0);

    // The last offset stays until the entity moves again.
    const Vector rest = *view->get_pos();
    // The last offset was made with the amount of 0.109, hence the limit of 0.11.
    EXPECT_LE(std::hypot(rest.x - 100, rest.y - 50), 0.11);
    camera->update(0.016);
    expect_xy(*view->get_pos(), rest.x, rest.y, "at rest");
    camera->get_pos()->set_x(120);
    camera->update(0.016);
    expect_xy(*view->get_pos(), 120, 50, "moved again");
    EXPECT_EQ(camera->get_pos()->x, 120);  // the shake never moves the entity
}

TEST_F(CameraRig, FocusReachesItsTargetInItsDurationOfSteppedTime) {
    struct Case {
        std::optional<double> t;
        double duration;
    };
    for (const Case& c : {Case{std::nullopt, 0.6}, Case{1.2, 1.2}}) {
        const std::string what = c.t ? "t " + std::to_string(*c.t) : "default";
        // Each row starts from the middle of the window, which puts the entity at (0, 0) again
        // after the row before has moved it.
        camera->set_center(std::make_shared<Vector>(480, 320));
        camera->update(0);
        int completed = 0;
        const Vector target(300, 200);
        const double start = 512;  // the clock is set, not summed, so the steps carry no drift
        now() = start;
        if (c.t)
            camera->focus(target, *c.t, [&] { ++completed; });
        else
            camera->focus(target, 0.6, [&] { ++completed; });
        // 0.6 / 0.05 is 12 steps and 1.2 / 0.05 is 24. Rounding guards against a quotient just
        // below the whole number, and both counts are even, so steps / 2 falls on exactly half the
        // duration.
        const int steps = static_cast<int>(std::lround(c.duration / 0.05));
        for (int i = 1; i <= steps; ++i) {
            now() = start + i * 0.05;
            Driver::on_internal_update(0.05);
            // Half way lies at (480 + 300) / 2 = 390 and (320 + 200) / 2 = 260.
            if (i == steps / 2) {
                // Quadratic in and out is half way at half the time.
                expect_xy(*camera->get_center(), 390, 260, what + " half way", 1e-6);
                EXPECT_EQ(completed, 0) << what;
            }
        }
        expect_xy(*camera->get_center(), 300, 200, what + " arrived", 1e-6);
        EXPECT_EQ(completed, 1) << what;
        // The entity followed the view's top-left corner, and the view stays put.
        expect_xy(*camera->get_pos(), 300 - 480, 200 - 320, what + " entity", 1e-6);
        // An update copies the entity's position to the view, so the view would jump back here if
        // the tween had moved the view alone.
        camera->update(0.016);
        expect_xy(*camera->get_center(), 300, 200, what + " after the update", 1e-6);
        // Time past the end must not report the completion a second time.
        step(0.5);
        EXPECT_EQ(completed, 1) << what;
    }
}

TEST_F(CameraRig, TheViewFollowsTheTransformAndTheBounds) {
    auto q = std::make_shared<prism::Quaternion>();
    camera->set_rotation(q);
    // Rotation and scale are handed to the view at once and as the same objects, while the
    // position waits for an update and is copied.
    EXPECT_EQ(view->get_rotation(), q);
    auto s = std::make_shared<Vector>(2, 2, 1);
    camera->set_scale(s);
    EXPECT_EQ(view->get_scale(), s);

    camera->set_pos(std::make_shared<Vector>(10, 20));
    expect_xy(*view->get_pos(), 0, 0, "not before the update");
    camera->update(0);
    expect_xy(*view->get_pos(), 10, 20, "after the update");
    EXPECT_NE(view->get_pos(), camera->get_pos());  // a copy

    // Bounds keep the view's top-left corner inside them.
    camera->bounds = std::make_shared<Rectangle>(0, 0, 2000, 1000);
    struct Case {
        double x, y, ex, ey;
    };
    // The far limit is the bounds less the viewport: 2000 - 960 = 1040 and 1000 - 640 = 360. The
    // scale of 2 set above does not enter. The entity is moved back as well as the view, so its
    // own position never stays out of bounds after an update.
    for (const Case& c : {Case{-50, -10, 0, 0}, Case{500, 100, 500, 100}, Case{1500, 900, 1040, 360}}) {
        camera->set_pos(std::make_shared<Vector>(c.x, c.y));
        camera->update(0);
        expect_xy(*camera->get_pos(), c.ex, c.ey, "bounded entity");
        expect_xy(*view->get_pos(), c.ex, c.ey, "bounded view");
    }

    // Conversions are the view's.
    const Vector p(100, 80);
    const Vector mine = camera->screen_point_to_world(p);
    const Vector theirs = view->screen_point_to_world(p);
    expect_xy(mine, theirs.x, theirs.y, "screen to world");
    // Converting the world point back must return the screen point it came from, with a wider
    // tolerance for the two conversions.
    const Vector back = camera->world_point_to_screen(mine);
    expect_xy(back, 100, 80, "and back", 1e-6);
}

}  // namespace
