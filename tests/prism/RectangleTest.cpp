/*
 * Checks how rectangles report writes and how rectangles and circles answer geometric questions.
 * The listener tests record calls in order or take the rectangle's text inside each callback,
 * which shows what is already stored at that moment. The geometry tests concentrate on borders,
 * negative sizes and NaN, where the choice between strict and inclusive comparison decides the
 * answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Recorder.h"
#include "prism/Circle.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"

using prism::Circle;
using prism::Rectangle;
using prism::Vector;
using prism_test::Call;
using prism_test::Recorder;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

void listen_all(Rectangle& r, Recorder& rec) {
    r.set_listen_x(rec.on("x"));
    r.set_listen_y(rec.on("y"));
    r.set_listen_w(rec.on("w"));
    r.set_listen_h(rec.on("h"));
}

}  // namespace

TEST(Rectangle, ListenerCallSequences) {
    const Rectangle same(1, 2, 3, 4);
    // Every write reports, changed or not: copying equal values still gives four calls, and set(9)
    // writes y, w and h back with their present values.
    const struct {
        const char* name;
        std::function<void(Rectangle&)> op;
        std::vector<Call> expected;
    } cases[] = {
        {"set reports field by field",
         [](Rectangle& r) { r.set(5, 6, 7, 8); },
         {{"x", 5}, {"y", 6}, {"w", 7}, {"h", 8}}},
        {"set with only x still writes all four",
         [](Rectangle& r) { r.set(9); },
         {{"x", 9}, {"y", 2}, {"w", 3}, {"h", 4}}},
        {"copy_from of equal values still reports",
         [&](Rectangle& r) { r.copy_from(same); },
         {{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}},
        {"set_w alone", [](Rectangle& r) { r.set_w(0.5); }, {{"w", 0.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rectangle for each row, so that neither values nor listeners carry over.
        Rectangle r(1, 2, 3, 4);
        Recorder rec;
        listen_all(r, rec);
        c.op(r);
        EXPECT_EQ(rec.calls, c.expected);
    }
}

TEST(Rectangle, EachListenerRunsBeforeTheNextFieldChanges) {
    Rectangle r(1, 2, 3, 4);
    std::vector<std::string> seen;
    // The text is taken inside the callback, so each entry shows the new field beside those not
    // yet written.
    Rectangle::listen(r, [&](double) { seen.push_back(r.toString()); });
    r.set(10, 20, 30, 40);
    EXPECT_EQ(seen, (std::vector<std::string>{"{ x:10, y:2, w:3, h:4 }", "{ x:10, y:20, w:3, h:4 }",
                                              "{ x:10, y:20, w:30, h:4 }", "{ x:10, y:20, w:30, h:40 }"}));
    seen.clear();
    r.ignore_listeners = true;
    r.set(1, 1, 1, 1);
    EXPECT_TRUE(seen.empty());

    // The clone has the four numbers only: no listeners, and listening switched on although the
    // source has it off.
    const Rectangle copy = r.clone();
    EXPECT_FALSE(copy.listen_x());
    EXPECT_TRUE(copy.equal(r));
    EXPECT_FALSE(copy.ignore_listeners);

    // A field given its own listener after the shared one, then one cleared:
    // every later write calls what its slot holds then.
    r.ignore_listeners = false;
    seen.clear();
    Recorder rec;
    // This replaces the shared listener in the w slot only, so the next set reaches the shared one
    // three times, for x, y and h.
    r.set_listen_w(rec.on("w"));
    r.set(5, 6, 7, 8);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"w", 7}}));
    r.set_listen_x(nullptr);
    // Clears all four slots, the separate w listener included; h, attached afterwards, is then the
    // only one to report.
    Rectangle::listen(r, nullptr);
    r.set_listen_h(rec.on("h"));
    r.set(1, 2, 3, 4);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"w", 7}, {"h", 4}}));
}

TEST(Rectangle, PointInsideIncludesEdges) {
    // The far edges are at 10 + 30 = 40 and 20 + 40 = 60, and points on them count as inside.
    const Rectangle r(10, 20, 30, 40);
    const struct {
        Vector p;
        bool inside;
    } cases[] = {
        {Vector(10, 20), true},      {Vector(40, 60), true},      {Vector(40, 20), true},
        {Vector(10, 60), true},      {Vector(25, 40), true},      {Vector(9.999, 30), false},
        {Vector(40.001, 30), false}, {Vector(20, 19.999), false}, {Vector(20, 60.001), false},
        {Vector(NaN, 30), true},  // a NaN never compares, so it is not excluded
    };
    for (const auto& c : cases) EXPECT_EQ(r.point_inside(c.p), c.inside) << c.p.toString();
    // A negative size is not turned round: x would have to be at least 0 and at most -5, so no
    // point is inside, not even one between the two edges.
    EXPECT_FALSE(Rectangle(0, 0, -5, 5).point_inside(Vector(-1, 1)));
    EXPECT_FALSE(Rectangle(0, 0, 5, -5).point_inside(Vector(1, -1)));
}

TEST(Rectangle, OverlapsExcludesEdges) {
    // Overlap needs shared area, unlike point_inside: a neighbour starting at x = 10 only touches
    // the right edge.
    const Rectangle r(0, 0, 10, 10);
    const struct {
        const char* name;
        Rectangle other;
        bool overlaps;
    } cases[] = {
        {"inside", Rectangle(2, 2, 2, 2), true},
        {"crossing a corner", Rectangle(9, 9, 5, 5), true},
        {"sharing the right edge", Rectangle(10, 0, 5, 10), false},
        {"sharing the top edge", Rectangle(0, -5, 10, 5), false},
        {"touching a corner", Rectangle(10, 10, 5, 5), false},
        {"apart", Rectangle(20, 20, 1, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.overlaps(c.other), c.overlaps);
        // Asked the other way round, the answer must be the same.
        EXPECT_EQ(c.other.overlaps(r), c.overlaps);
    }
    EXPECT_FALSE(r.overlaps(nullptr));
    EXPECT_FALSE(r.equal(nullptr));
    // A NaN field makes a rectangle unequal even to one built the same way.
    EXPECT_FALSE(Rectangle(NaN).equal(Rectangle(NaN)));
}

TEST(Rectangle, TextAndByNameWrites) {
    EXPECT_EQ(Rectangle(1, 2.5, -3, 0.1).toString(), "{ x:1, y:2.5, w:-3, h:0.1 }");
    auto r = std::make_shared<Rectangle>();
    Recorder rec;
    listen_all(*r, rec);
    std::shared_ptr<base::Object> o = r;
    // The write by name goes through the setter, so the h listener hears it.
    EXPECT_TRUE(o->set_field("h", 12));
    EXPECT_EQ(rec.calls, (std::vector<Call>{{"h", 12}}));
}

TEST(Circle, PointInsideIncludesTheEdge) {
    // The edge belongs to the circle: (2, 0) is exactly 2 away, while (2, 0.1) is slightly
    // farther.
    const Circle c(0, 0, 2);
    EXPECT_TRUE(c.point_inside(Vector(2, 0)));
    EXPECT_TRUE(c.point_inside(Vector(0, -2)));
    EXPECT_FALSE(c.point_inside(Vector(2, 0.1)));
    // A circle of radius 0 still contains its own centre.
    EXPECT_TRUE(Circle(1, 1, 0).point_inside(Vector(1, 1)));
    EXPECT_FALSE(Circle(1, 1, 0).point_inside(Vector(1, 1.0001)));
    // A NaN in the point or the radius means outside, the opposite of the rectangle's answer.
    EXPECT_FALSE(c.point_inside(Vector(NaN, 0)));
    EXPECT_FALSE(Circle(0, 0, NaN).point_inside(Vector()));

    Circle d(1, 2, 3);
    // An empty argument leaves x at 1 and the omitted radius stays 3; only y changes.
    d.set({}, 5);
    EXPECT_EQ(d.toString(), "{ x:1, y:5, r:3 }");
    EXPECT_EQ(d.clone().toString(), d.toString());
}
