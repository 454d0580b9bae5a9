/*
 * Drives a button whose hit area is a geometry through simulated mouse input and compares the
 * callbacks it makes with an expected log. Each test builds the button first and calls start()
 * before sending any input. A press or release is judged by where the last move left the pointer,
 * so the order of the calls decides the result. take() hands over the log and empties it, so later
 * checks see only newer entries.
 */
#include <gtest/gtest.h>

#include <memory>

#include "VisualUISupport.h"
#include "prism/Quaternion.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"
#include "ui/GeomButton.h"

namespace {

using namespace uitest;

struct GeomButtonTest : VisualMouseScene {
    std::shared_ptr<prism::Batcher> batch = batcher("buttons");

    // A quad from (10, 10) sized 20 by 20, in that batcher.
    std::shared_ptr<prism::geometry::QuadGeometry> quad() {
        return prism::geometry::Geometry::create<prism::geometry::QuadGeometry>(
            Dynamic::map({{"x", 10}, {"y", 10}, {"w", 20}, {"h", 20}, {"batcher", Dynamic(batch)}}));
    }
    // Takes any geometry, not just quad()'s, and attaches the log recorder straight away, so
    // events from the very first move are caught.
    std::shared_ptr<ui::GeomButton> button(const std::shared_ptr<prism::geometry::Geometry>& g) {
        auto b = zoro::Entity::create<ui::GeomButton>(opts(Dynamic::map({{"geom", Dynamic(g)}})));
        record(*b);
        return b;
    }
};

TEST_F(GeomButtonTest, FollowsThePolygonAndPressesGoByTheLastMove) {
    auto b = button(quad());
    start();
    press();  // no move yet
    move(20, 20);
    move(21, 21);
    press(3);
    // x 50 is beyond the quad's right edge at 30, so this logs "exit" and the release after it
    // logs nothing.
    move(50, 20);
    release();
    move(15, 25);
    release(2);
    EXPECT_EQ(take(), (Log{"enter", "down", "exit", "enter", "up"}));
}

TEST_F(GeomButtonTest, AMovedGeometryMovesTheHitAreaAtTheNextMove) {
    auto g = quad();  // the quad's corner is its transform's position
    auto b = button(g);
    start();
    move(20, 20);
    g->transform->set_pos(std::make_shared<prism::Vector>(100, 0));  // now 100 to 120, 0 to 20
    EXPECT_EQ(take(), Log{"enter"});
    // The pointer has not moved, but the quad has: (20, 20) is now outside it, which gives "exit"
    // before (110, 10) gives "enter".
    move(20, 20);
    move(110, 10);
    EXPECT_EQ(take(), (Log{"exit", "enter"}));
    g->transform->set_scale(std::make_shared<prism::Vector>(0.5, 0.5));  // now 100 to 110, 0 to 10
    // Half of 20 leaves a width of 10, so 115 is now past the edge at 110 and 105 is still within
    // it.
    move(115, 5);
    move(105, 5);
    EXPECT_EQ(take(), (Log{"exit", "enter"}));
}

TEST_F(GeomButtonTest, DestroyingTheButtonTakesItsGeometryOffTheScreen) {
    auto g = quad();
    auto b = button(g);
    start();
    ASSERT_TRUE(visualtest::in_batcher(*g, batch));
    b->destroy();
    EXPECT_TRUE(g->dropped);
    EXPECT_FALSE(visualtest::in_batcher(*g, batch));
    b->destroy();  // a second destroy does nothing
    // This point lay inside the quad, so an "enter" here would mean that the destroyed button
    // still listens.
    move(20, 20);
    EXPECT_EQ(take(), Log{});
}

TEST_F(GeomButtonTest, ButtonWithoutAGeometryIsRefusedBeforeItJoinsTheScene) {
    // No options at all, options without a geometry, and a "geom" of the wrong type must all fail
    // with the same message.
    for (const Dynamic& options : {Dynamic(), Dynamic::map({{"scene", Dynamic(scene)}}),
                                   Dynamic::map({{"scene", Dynamic(scene)}, {"geom", Dynamic(scene)}})}) {
        SCOPED_TRACE(options.to_string());
        try {
            zoro::Entity::create<ui::GeomButton>(options);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "GeomButton:: Geometry is null");
        }
    }
    EXPECT_EQ(scene->get_length(), 0);
}

}  // namespace
