/*
 * Checks circle segment counts, polygon hit tests, ray-plane intersection and random points in a
 * circle, all through a GeometryUtils object. The expected values also fix behaviour at the edges,
 * such as a negative radius, a query on a polygon's border or a ray pointing away from its plane.
 * Random draws are scripted where one exact point is expected, and otherwise checked only against
 * the circle's bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "UtilsDrawScript.h"
#include "zoro_support/utils/GeometryUtils.h"

using zoro::utils::GeometryUtils;
using zoro::utils::Vec4;

TEST(GeometryUtils, SegmentsForSmoothCircle) {
    GeometryUtils g;
    EXPECT_EQ(g.segments_for_smooth_circle(100), 50);
    EXPECT_EQ(g.segments_for_smooth_circle(100, 2), 20);
    EXPECT_EQ(g.segments_for_smooth_circle(10), 15);
    EXPECT_EQ(g.segments_for_smooth_circle(0), 0);
    // The expected counts match smoothness times the root of the radius, cut to an int, with 5 as
    // the default: 5 * sqrt(10) = 15.8 gives 15. A negative radius has a NaN root, which converts
    // to the lowest int.
    EXPECT_EQ(g.segments_for_smooth_circle(-1), -2147483648);
}

TEST(GeometryUtils, PointInPolygonEdgesAndOffset) {
    GeometryUtils g;
    const std::vector<Vec4> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        double x, y;
        // Borders are half-open: points on the left and top edges count as inside, those on the
        // right and bottom as outside.
        bool inside;
    } cases[] = {
        {5, 5, true},   {0, 5, true},    {5, 0, true},   {10, 5, false},
        {5, 10, false}, {10, 10, false}, {-1, 5, false}, {5, 11, false},
    };
    for (const auto& c : cases) EXPECT_EQ(g.point_in_polygon(Vec4{c.x, c.y}, square), c.inside) << c.x << "," << c.y;

    const Vec4 offset{100, 0};
    EXPECT_TRUE(g.point_in_polygon(Vec4{105, 5}, &offset, square));
    EXPECT_FALSE(g.point_in_polygon(Vec4{5, 5}, &offset, square));

    EXPECT_FALSE(g.point_in_polygon(Vec4{0, 0}, std::vector<Vec4>{}));
    EXPECT_FALSE(g.point_in_polygon(Vec4{0, 0}, std::vector<Vec4>{{0, 0}}));

    // A concave outline, with corners held through pointers.
    std::vector<std::shared_ptr<Vec4>> notch;
    for (Vec4 c : {Vec4{0, 0}, Vec4{10, 0}, Vec4{10, 10}, Vec4{5, 5}, Vec4{0, 10}})
        notch.push_back(std::make_shared<Vec4>(c));
    EXPECT_TRUE(g.point_in_polygon(Vec4{2, 6}, notch));
    // At y = 8 the notch spans x 2 to 8, so (5, 8) is outside though within the bounding box.
    EXPECT_FALSE(g.point_in_polygon(Vec4{5, 8}, notch));
}

TEST(GeometryUtils, IntersectRayPlane) {
    GeometryUtils g;
    const Vec4 down{0, 0, -1}, up{0, 0, 1}, origin{0, 0, 0};
    const Vec4 hit = g.intersect_ray_plane(Vec4{0, 0, 10}, down, up, origin);
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(hit.y, 0);
    EXPECT_EQ(hit.z, 0);
    // The direction need not be unit length nor face the plane: 5 + 2 * t = 0 gives t = -2.5,
    // behind the start.
    const Vec4 hit2 = g.intersect_ray_plane(Vec4{1, 2, 5}, Vec4{0, 0, 2}, up, origin);
    EXPECT_EQ(hit2.x, 1);
    EXPECT_EQ(hit2.y, 2);
    EXPECT_EQ(hit2.z, 0);
    EXPECT_EQ(hit2.w, 0);
}

TEST(GeometryUtils, RandomPointInUnitCircle) {
    GeometryUtils g;
    {
        // Radius from the first draw (sqrt 0.25), angle from the second ((0.75*2-1)*2pi = pi).
        DrawScript draws({DrawScript::of(0.25), DrawScript::of(0.75)});
        const Vec4 p = g.random_point_in_unit_circle();
        EXPECT_NEAR(p.x, -0.5, 1e-12);
        EXPECT_NEAR(p.y, 0, 1e-12);
    }
    for (int i = 0; i < 200; ++i) {
        const Vec4 p = g.random_point_in_unit_circle();
        EXPECT_LT(p.x * p.x + p.y * p.y, 1 + 1e-12);
        EXPECT_EQ(p.z, 0);
        EXPECT_EQ(p.w, 0);
    }
}
