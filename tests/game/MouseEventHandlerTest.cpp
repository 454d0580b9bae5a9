// The mouse router driven headless: cursor moves, stepped frames and built
// mouse events, with the exact named events each entity receives.

#include <gtest/gtest.h>

#include "DeskSupport.h"
#include "game/MouseEventHandler.h"
#include "game/components/MouseEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "prism/Transform.h"
#include "prism/geometry/Geometry.h"
#include "prism/geometry/QuadGeometry.h"
#include "zoro/Sprite.h"

namespace {

using desktest::Dynamic;
using desktest::Log;
using game::MouseEventHandler;

// A target hit inside an axis-aligned box, at the depth of its own geometry.
struct BoxTarget : game::components::MouseEvents {
    double x0, y0, x1, y1;
    BoxTarget(double depth, double ax, double ay, double bx, double by)
        : MouseEvents(prism::geometry::Geometry::create(Dynamic::map({{"depth", depth}}))),
          x0(ax),
          y0(ay),
          x1(bx),
          y1(by) {}
    bool pointInside(const prism::Vector& p) const override { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

struct Router : desktest::DeskFixture {
    // A recorded entity carrying a box target.
    std::shared_ptr<zoro::Entity> target(const std::string& name, double x0, double y0, double x1, double y1,
                                         double depth = 0) {
        auto e = entity(name);
        e->add(std::make_shared<BoxTarget>(depth, x0, y0, x1, y1));
        recordMouse(e);
        return e;
    }
    static MouseEventHandler& router() { return MouseEventHandler::Instance(); }
};

TEST_F(Router, HoverPressAndReleaseInPlaceIsAClickWithoutDragOrDrop) {
    target("a", 0, 0, 100, 100);
    target("b", 200, 0, 300, 100);

    hover(50, 50);
    EXPECT_EQ(take(), (Log{"a mouse.on_enter null>a"}));
    frame();
    EXPECT_EQ(take(), Log{}) << "no repeat while the hovered target stays";

    // The press carries the very record the engine relayed.
    auto e = button(1);
    std::shared_ptr<zoro::EngineMouseEvent> seen;
    zoro::Zoro::scene->get("a")->events->listen("mouse.on_press",
                                                [&](const Dynamic& d) { seen = d.as<zoro::EngineMouseEvent>(); });
    MouseEventHandler::OnMouseDown(*e);
    EXPECT_EQ(seen, e);
    EXPECT_TRUE(router().isPressed());
    EXPECT_EQ(router().dragDropPackage()->from->get_name(), "a");
    e->pos->x = 500;  // the router copied the press position
    frame();
    release();
    EXPECT_EQ(take(), (Log{"a mouse.on_press event", "a mouse.on_release event"}));
    EXPECT_FALSE(router().isPressed());
    EXPECT_EQ(router().dragDropPackage()->from, nullptr);
    EXPECT_EQ(router().dragDropPackage()->to, nullptr);

    // Over no target the hover ends, with the package's `to` on the one left.
    hover(150, 50);
    EXPECT_EQ(take(), (Log{"a mouse.on_exit null>a"}));
}

TEST_F(Router, DragStartsAtSixtyPixelsOnceAndDropsOnTheTargetUnderTheCursor) {
    struct Case {
        double dx, dy;
        bool drags;
    };
    for (const Case c : {Case{59.9, 0, false}, Case{0, -59.9, false}, Case{36, 48, true}, Case{-60, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        MouseEventHandler::Reset();
        scene->empty();
        target("a", 0, 0, 400, 270);
        hover(100, 100);
        press();
        take();
        moveTo(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(take(), Log{}) << "motion counts only on a frame";
        frame();
        frame();
        EXPECT_EQ(take(), c.drags ? Log{"a mouse.on_drag a"} : Log{});
        EXPECT_EQ(router().isDragging(), c.drags);
        release();
        EXPECT_EQ(take(),
                  c.drags ? (Log{"a mouse.on_release event", "a mouse.on_drop a>a"}) : Log{"a mouse.on_release event"});
    }
}

TEST_F(Router, DragAcrossTargetsFollowsTheCursorAndDropsWithBothEntities) {
    target("a", 0, 0, 100, 100);
    target("b", 100, 0, 200, 100);
    target("c", 200, 0, 300, 100);
    hover(50, 50);
    press();
    hover(150, 50);
    hover(250, 50);
    frame();
    release();
    EXPECT_EQ(take(), (Log{"a mouse.on_enter null>a", "a mouse.on_press event", "a mouse.on_exit a>a",
                           "b mouse.on_enter a>b", "a mouse.on_drag a", "b mouse.on_exit a>b", "c mouse.on_enter a>c",
                           "a mouse.on_release event", "c mouse.on_drop a>c"}));
    EXPECT_FALSE(router().isDragging());
}

TEST_F(Router, PressOnOneAndReleaseOverAnotherWithoutDragIsTheFirstOnesRelease) {
    target("a", 0, 0, 100, 100);
    target("b", 100, 0, 200, 100);
    hover(90, 50);
    press();
    hover(110, 50);  // 20 pixels: no drag
    release();
    EXPECT_EQ(take(), (Log{"a mouse.on_enter null>a", "a mouse.on_press event", "a mouse.on_exit a>a",
                           "b mouse.on_enter a>b", "a mouse.on_release event"}));
}

TEST_F(Router, DeepestTargetWinsAndEqualDepthsGoToTheFirstRegistered) {
    target("low", 0, 0, 200, 200, 1);
    target("tie", 0, 0, 200, 200, 1);
    hover(50, 50);
    EXPECT_EQ(take(), (Log{"low mouse.on_enter null>low"}));

    target("high", 0, 0, 100, 100, 5);
    frame();
    EXPECT_EQ(take(), (Log{"low mouse.on_exit null>low", "high mouse.on_enter null>high"}));
    press();
    EXPECT_EQ(take(), (Log{"high mouse.on_press event"}));
    hover(150, 150);  // out of "high" only
    EXPECT_EQ(take(), (Log{"high mouse.on_exit high>high", "low mouse.on_enter high>low", "high mouse.on_drag high"}));
}

// A target that takes no drops stands in front of the one behind it for
// hover and presses, and is seen through while something is carried: the
// drop lands on what lies behind.
TEST_F(Router, ATargetThatTakesNoDropsIsSeenThroughWhileDragging) {
    target("behind", 0, 0, 200, 200, 1);
    target("card", 0, 0, 100, 100, 5);
    target("source", 300, 0, 400, 100);
    std::dynamic_pointer_cast<game::components::MouseEvents>(zoro::Zoro::scene->get("card")->get("MouseEvents"))
        ->takesDrops = false;
    hover(50, 50);
    EXPECT_EQ(take(), (Log{"card mouse.on_enter null>card"}));

    hover(350, 50);
    press();
    hover(50, 50);
    frame();
    release();
    EXPECT_EQ(take(), (Log{"card mouse.on_exit null>card", "source mouse.on_enter null>source",
                           "source mouse.on_press event", "source mouse.on_exit source>source",
                           "card mouse.on_enter source>card", "source mouse.on_drag source",
                           "card mouse.on_exit source>card", "behind mouse.on_enter source>behind",
                           "source mouse.on_release event", "behind mouse.on_drop source>behind"}));
}

TEST_F(Router, InputOffOrInactiveEntityIsSkippedAndLeftOnTheNextFrame) {
    auto under = target("under", 0, 0, 200, 200, 0);
    auto top = target("top", 0, 0, 200, 200, 3);
    auto& topTarget = static_cast<game::components::MouseEvents&>(*top->get("MouseEvents"));
    hover(50, 50);
    take();

    top->events->fire("inactivate");
    EXPECT_FALSE(topTarget.get_allowInput());
    frame();
    EXPECT_EQ(take(), (Log{"top mouse.on_exit null>top", "under mouse.on_enter null>under"}));
    top->events->fire("activate");
    frame();
    EXPECT_EQ(take(), (Log{"under mouse.on_exit null>under", "top mouse.on_enter null>top"}));

    top->set_active(false);
    frame();
    EXPECT_EQ(take(), (Log{"top mouse.on_exit null>top", "under mouse.on_enter null>under"}));
    top->set_active(true);

    // Not inactivable: the events leave the input alone.
    topTarget.inactivable = false;
    topTarget.set_allowInput(false);
    top->events->fire("activate");
    EXPECT_FALSE(topTarget.get_allowInput());
    topTarget.set_allowInput(true);
    top->events->fire("inactivate");
    EXPECT_TRUE(topTarget.get_allowInput());
}

TEST_F(Router, ReleaseOverNothingEndsTheDragAndSendsTheObjectHome) {
    // The handbook's place on the desk, emptied while it is carried.
    auto place = std::dynamic_pointer_cast<zoro::Sprite>(
        zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "handbook"}})));
    scene->add(place);
    place->set_visible(false);
    place->set_active(false);
    auto a = target("a", 0, 0, 100, 100);
    a->add(std::make_shared<game::components::ObjectIdentifier>("handbook"));
    target("b", 300, 0, 400, 100);
    hover(50, 50);
    press();
    hover(-200, 50);  // past the window's left edge
    take();
    release();
    EXPECT_EQ(take(), (Log{"a mouse.on_release event"})) << "no drop: nothing was under the cursor";
    EXPECT_FALSE(router().isDragging());
    EXPECT_FALSE(router().isPressed());
    EXPECT_FALSE(router().dragDropPackage()->from);
    EXPECT_TRUE(place->get_visible() && place->get_active()) << "the handbook is back in its place";

    // A press let go over nothing before it became a drag ends too, and
    // sends nothing home.
    place->set_visible(false);
    hover(50, 50);
    press();
    hover(101, 50);  // off the target, 51 px away: no drag yet
    take();
    release();
    EXPECT_EQ(take(), (Log{"a mouse.on_release event"}));
    EXPECT_FALSE(router().isPressed());
    EXPECT_FALSE(place->get_visible());

    // The next drag drops on its target as before.
    hover(50, 50);
    press();
    hover(350, 50);
    take();
    release();
    EXPECT_EQ(take(), (Log{"a mouse.on_release event", "b mouse.on_drop a>b"}));
}

TEST_F(Router, OtherButtonsAndAnEmptyRouterDoNothing) {
    auto a = target("a", 0, 0, 100, 100);
    hover(50, 50);
    take();
    press(3);
    release(3);
    EXPECT_EQ(take(), Log{});
    EXPECT_FALSE(router().isPressed());

    // No listener left: the hovered entity keeps its hover and a press is ignored.
    router().remove(static_cast<game::components::MouseEvents*>(a->get("MouseEvents").get()));
    EXPECT_EQ(router().listenerCount(), 0u);
    hover(500, 500);
    press();
    EXPECT_EQ(take(), Log{});
    EXPECT_NE(router().hovered(), nullptr);
}

TEST_F(Router, ResetEndsADragSilentlyAndAResetFromAReleaseLeavesACleanState) {
    target("a", 0, 0, 100, 100);
    target("b", 100, 0, 200, 100);
    hover(50, 50);
    press();
    hover(150, 50);
    take();
    MouseEventHandler::Reset();
    release();
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(router().listenerCount(), 0u);

    // A screen that changes on the release of a drag resets the router from
    // inside the event: no drop on a stale package, nothing left pending.
    auto c = target("c", 0, 100, 100, 200);
    auto d = target("d", 100, 100, 200, 200);
    // c and d were built after the reset, so they are registered.
    c->events->listen("mouse.on_release", [](const Dynamic&) { MouseEventHandler::Reset(); });
    hover(50, 150);
    press();
    hover(150, 150);
    take();
    release();
    EXPECT_EQ(take(), (Log{"c mouse.on_release event"}));
    EXPECT_FALSE(router().isDragging());
    EXPECT_FALSE(router().isPressed());
    EXPECT_EQ(router().dragDropPackage()->from, nullptr);
    EXPECT_EQ(router().listenerCount(), 0u);
}

TEST_F(Router, ScriptedDropFiresTheFourEventsWithItsOwnPackage) {
    auto a = target("a", 0, 0, 100, 100);
    auto b = entity("b");  // needs no target
    recordMouse(b);
    hover(50, 50);
    press();
    take();
    const auto own = router().dragDropPackage();
    std::shared_ptr<game::DragDropPackage> dropped;
    b->events->listen("mouse.on_drop", [&](const Dynamic& d) { dropped = game::DragDropPackage::of(d); });

    MouseEventHandler::DropFromTo(a, b);
    EXPECT_EQ(take(), (Log{"a mouse.on_press null", "a mouse.on_drag (0,0)", "b mouse.on_drop a>b",
                           "a mouse.on_release null"}));
    EXPECT_NE(dropped, own);
    EXPECT_EQ(router().dragDropPackage(), own);
    EXPECT_EQ(own->from, a);
    EXPECT_TRUE(router().isPressed());
}

TEST_F(Router, TargetsRegisterOnceInTheirLifeAndLeaveWhenDestroyed) {
    auto a = target("a", 0, 0, 100, 100);
    auto geometry = static_cast<game::components::MouseEvents&>(*a->get("MouseEvents")).get_geometry();
    EXPECT_EQ(router().listenerCount(), 1u);
    hover(50, 50);
    a->destroy();
    EXPECT_EQ(router().listenerCount(), 0u);
    EXPECT_TRUE(geometry->dropped);
    take();
    frame();
    EXPECT_EQ(take(), Log{}) << "a destroyed entity gets no exit";

    // After a reset a target added to another entity is not registered again,
    // though it listens there.
    auto b = target("b", 0, 0, 100, 100);
    auto shared = b->get("MouseEvents");
    MouseEventHandler::Reset();
    auto c = entity("c");
    c->add(shared);
    EXPECT_EQ(router().listenerCount(), 0u);
    c->events->fire("inactivate");
    EXPECT_FALSE(static_cast<game::components::MouseEvents&>(*shared).get_allowInput());
}

// The target's own shape, placed by its transform as it stands at the test.
TEST_F(Router, OwnGeometryAnswersThePointTestWherePlaced) {
    auto quad = prism::geometry::Geometry::create<prism::geometry::QuadGeometry>(
        Dynamic::map({{"x", 0}, {"y", 0}, {"w", 10}, {"h", 10}}));
    auto target = std::make_shared<game::components::MouseEvents>(quad);
    entity("a")->add(target);
    EXPECT_TRUE(target->pointInside(prism::Vector(5, 5)));
    quad->transform->set_pos(std::make_shared<prism::Vector>(100, 0));
    quad->transform->set_scale(std::make_shared<prism::Vector>(2, 1, 1));
    EXPECT_TRUE(target->pointInside(prism::Vector(115, 5)));
    EXPECT_FALSE(target->pointInside(prism::Vector(5, 5)));
    EXPECT_FALSE(target->pointInside(prism::Vector(115, 15)));
}

}  // namespace
