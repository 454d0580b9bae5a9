/*
 * Builds rays through a fake camera and checks both what the ray asks the camera and the vectors
 * it keeps. A ray asks twice for each screen point, at depth 0 for its origin and at depth 1 for
 * its end, and its direction is the difference of the answers. Refreshing repeats this for a new
 * point.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "prism/Matrix.h"
#include "prism/Ray.h"

using prism::Ray;
using prism::Rectangle;
using prism::Vector;

namespace {

// Takes device points back through a fixed matrix, as a camera's inverse
// projection-view product would, and remembers what it was asked.
class FakeCamera : public prism::Unprojector {
public:
    prism::Matrix inverse;
    std::vector<Vector> asked;
    Vector unproject(const Vector& p) override {
        // A clone keeps the record independent of what later happens to the caller's vector.
        asked.push_back(p.clone());
        Vector out = p.clone();
        out.applyProjection(inverse);
        return out;
    }
};

}  // namespace

TEST(Ray, ScreenPointsBecomeDevicePointsFromTheTopLeft) {
    auto camera = std::make_shared<FakeCamera>();
    // x maps to 2x / width - 1 and y to 1 - 2y / height, so y is flipped: (0, 0) becomes (-1, 1).
    const struct {
        Vector screen;
        std::shared_ptr<Rectangle> viewport;
        double nx, ny;
    } cases[] = {
        {Vector(480, 320), std::make_shared<Rectangle>(0, 0, 960, 640), 0, 0},
        {Vector(0, 0), std::make_shared<Rectangle>(0, 0, 960, 640), -1, 1},
        {Vector(960, 640), std::make_shared<Rectangle>(0, 0, 960, 640), 1, -1},
        {Vector(100, 100), std::make_shared<Rectangle>(100, 100, 200, 200), 0, 0},  // the offset is not used
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.toString());
        // The camera is shared by all rows, so earlier questions must be dropped before counting
        // two.
        camera->asked.clear();
        Ray ray(c.screen, camera, c.viewport);
        ASSERT_EQ(camera->asked.size(), 2u);
        EXPECT_TRUE(camera->asked[0].equals(Vector(c.nx, c.ny, 0, 1)));
        EXPECT_TRUE(camera->asked[1].equals(Vector(c.nx, c.ny, 1, 1)));
    }
}

TEST(Ray, DirectionRunsFromOriginToEndAndRefreshMakesNewVectors) {
    auto camera = std::make_shared<FakeCamera>();
    // Depth 0 lands at z = 3 and depth 1 at 50 + 3 = 53. Both ends have w = 1, so the direction's
    // w is 0.
    camera->inverse.makeScale(10, 10, 50).setPosition(Vector(1, 2, 3));
    Ray ray(Vector(480, 320), camera, std::make_shared<Rectangle>(0, 0, 960, 640));
    EXPECT_TRUE(ray.origin->equals(Vector(1, 2, 3, 1)));
    EXPECT_TRUE(ray.end->equals(Vector(1, 2, 53, 1)));
    EXPECT_TRUE(ray.dir->equals(Vector(0, 0, 50, 0)));  // not normalised

    const auto old_origin = ray.origin;
    ray.refresh(Vector(0, 0));
    EXPECT_NE(ray.origin, old_origin);
    EXPECT_TRUE(old_origin->equals(Vector(1, 2, 3, 1)));
    // The corner is (-1, 1) in device space: -10 + 1 = -9 and 10 + 2 = 12.
    EXPECT_TRUE(ray.origin->equals(Vector(-9, 12, 3, 1)));
}

TEST(Ray, DefaultViewportIsTheScreenAndACameraIsRequired) {
    // The source is static and shared by all rays, so it is emptied again below.
    Ray::set_screen_size_source([] { return std::pair<int, int>(800, 600); });
    auto camera = std::make_shared<FakeCamera>();
    Ray ray(Vector(400, 300), camera);
    EXPECT_TRUE(ray.viewport->equal(Rectangle(0, 0, 800, 600)));
    EXPECT_TRUE(camera->asked[0].equals(Vector(0, 0, 0, 1)));

    try {
        Ray bad(Vector(), nullptr);
        FAIL() << "a ray without a camera was made";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Camera required for a ray!");
    }
    Ray::set_screen_size_source({});
    // With neither a viewport nor a screen size source, even a valid camera is not enough.
    EXPECT_THROW(Ray(Vector(), camera), std::runtime_error);
}
