// Motion paths, the motion-path animator and method tweens.

#include <cmath>
#include <string>
#include <vector>

#include "TweenSupport.h"
#include "zoro_support/tween/ComponentPath.h"
#include "zoro_support/tween/LinearPath.h"
#include "zoro_support/tween/MotionPath.h"
#include "zoro_support/tween/animators/MethodAnimator.h"
#include "zoro_support/tween/animators/MotionPathAnimator.h"

using namespace tween_test;
using zoro::tween::BezierPath;
using zoro::tween::ComponentPath;
using zoro::tween::LinearPath;
using zoro::tween::MotionPath;

TEST(TweenPath, ComponentPathSegmentsShareTheProgressByStrength) {
    ComponentPath two;
    two.addPath(std::make_shared<LinearPath>(10, 1));
    two.addPath(std::make_shared<LinearPath>(20, 3));
    EXPECT_DOUBLE_EQ(two.totalStrength, 4);
    EXPECT_DOUBLE_EQ(two.calculate(0), 0);
    EXPECT_DOUBLE_EQ(two.calculate(0.25), 10);  // the end of the first segment
    EXPECT_DOUBLE_EQ(two.calculate(0.5), 10 + 10.0 / 3);
    EXPECT_DOUBLE_EQ(two.calculate(1), 20);
    EXPECT_DOUBLE_EQ(two.get_end(), 20);

    ComponentPath one;
    one.start = 4;
    one.addPath(std::make_shared<BezierPath>(10, 0, 1));
    EXPECT_DOUBLE_EQ(one.calculate(0), 4);
    EXPECT_DOUBLE_EQ(one.calculate(0.5), 0.25 * 4 + 0 + 0.25 * 10);
    EXPECT_DOUBLE_EQ(one.calculate(1), 10);
}

TEST(TweenPath, ComponentPathStaysAtItsEndWhenNoSegmentClaimsTheProgress) {
    // 0.1 + 0.2 is a little more than 0.3, so at k = 1 the walk passes both segments.
    ComponentPath rounding;
    rounding.start = 5;
    rounding.addPath(std::make_shared<LinearPath>(7, 0.1));
    rounding.addPath(std::make_shared<LinearPath>(9, 0.2));
    rounding.totalStrength = 0.1 + 0.2;
    EXPECT_DOUBLE_EQ(rounding.calculate(1), 9);
    EXPECT_DOUBLE_EQ(rounding.calculate(1.5), 9);  // an easing that overshoots

    ComponentPath empty;
    empty.start = 3;
    EXPECT_DOUBLE_EQ(empty.calculate(0.5), 3);
    EXPECT_DOUBLE_EQ(empty.get_end(), 3);

    ComponentPath zero;  // a segment of no strength yields its start, not NaN
    zero.addPath(std::make_shared<LinearPath>(1, 0));
    zero.addPath(std::make_shared<LinearPath>(2, 1));
    EXPECT_DOUBLE_EQ(zero.calculate(0), 0);
    EXPECT_DOUBLE_EQ(zero.calculate(0.5), 1.5);
}

TEST(TweenPath, RotationFollowsTheHeadingToTheEnd) {
    struct Case {
        double x, y, heading;
    } cases[] = {{100, 0, 180}, {0, 100, -90}, {-100, 0, 0}, {0, -100, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        MotionPath path;
        path.line(c.x, c.y);
        const auto rotation = path.get_rotation();
        EXPECT_EQ(rotation, path.get_rotation());  // made once
        for (double k : {0.0, 0.5, 1.0}) EXPECT_NEAR(rotation->calculate(k), c.heading, 1e-9) << k;
        EXPECT_NEAR(rotation->get_end(), c.heading, 1e-9);
    }
    // Along a curve the heading turns: down the first leg, across at the end.
    MotionPath curve;
    curve.bezier(100, 100, 0, 100);
    EXPECT_NEAR(curve.get_rotation()->calculate(0), -90, 1);
    EXPECT_NEAR(std::abs(curve.get_rotation()->get_end()), 180, 1);
}

TEST_F(TweenTest, MotionPathMovesMembersAlongThePath) {
    auto s = std::make_shared<Sprite>();
    s->x = 10;
    auto path = std::make_shared<MotionPath>();
    path->line(20, 0).line(20, 40);
    Animate::motionPath(s, 2, rec({{"x", path->get_x()}, {"y", path->get_y()}, {"rotation", path->get_rotation()}}))
        ->ease(linear());
    step(0.5);                   // a quarter: 10 of the 40 units of each coordinate's total strength 2
    EXPECT_DOUBLE_EQ(s->x, 15);  // starts from where the sprite is
    EXPECT_DOUBLE_EQ(s->y, 0);
    EXPECT_NEAR(s->rotation, 180, 1e-9);
    step(1);
    EXPECT_DOUBLE_EQ(s->x, 20);
    EXPECT_DOUBLE_EQ(s->y, 20);
    EXPECT_NEAR(s->rotation, -90, 1e-9);
    step(0.5);
    EXPECT_DOUBLE_EQ(s->y, 40);
    EXPECT_EQ(library_size(s), 0u);

    // apply writes every path's end at once.
    auto t = std::make_shared<Sprite>();
    Animate::apply(t, rec({{"x", path->get_x()}, {"y", path->get_y()}, {"ignored", 3}}),
                   &zoro::tween::animators::MotionPathAnimator::make);
    EXPECT_DOUBLE_EQ(t->x, 20);
    EXPECT_DOUBLE_EQ(t->y, 40);
}

TEST_F(TweenTest, MethodTweenCallsItsFunctionWithTheCurrentArguments) {
    std::vector<base::Array> calls;
    const base::Dynamic fn = base::Dynamic::function([&](const base::Array& args) {
        calls.push_back(args);
        return base::Dynamic();
    });
    Animate::update(fn, 2, base::Dynamic::array({0, "T"}), base::Dynamic::array({10, "U"}))->ease(linear());
    step(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (base::Array{base::Dynamic(5.0), base::Dynamic("T")}));
    step(1);  // the last call comes from the completion, with the end values
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (base::Array{base::Dynamic(10.0), base::Dynamic("T")}));
    step(1);
    EXPECT_EQ(calls.size(), 2u);

    // Stopping calls it once more with the current arguments, even without handlers.
    calls.clear();
    bool handler = false;
    Animate::update(fn, 2, base::Dynamic::array({0}), base::Dynamic::array({4}))->ease(linear()).onComplete([&] {
        handler = true;
    });
    step(1);
    Animate::stop(fn, {}, false, false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (base::Array{base::Dynamic(2.0)}));
    EXPECT_FALSE(handler);

    // apply calls it with the end list.
    calls.clear();
    Animate::apply(fn, rec({{"start", base::Dynamic::array({1})}, {"end", base::Dynamic::array({3})}}),
                   &zoro::tween::animators::MethodAnimator::make);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (base::Array{base::Dynamic(3)}));
}
