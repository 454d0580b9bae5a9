/*
 * Checks what a screen reports about its size and how its cursor passes changes on to the
 * platform. Sizes enter through the constructor, a resize or the width field, and the getters
 * derive whole-number values from them. The cursor tests put a recorder in place of the platform,
 * so each forwarded call can be compared as text. The last test reads the same state by field name
 * and needs screen and core in shared pointers, because those fields hand out the owning objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/Screen.h"

namespace {

using prism::Vector;
using zoro::Cursor;
using zoro::Screen;

TEST(Screen, SizeMidAndBoundsFromTheWholeNumberSize) {
    struct Case {
        double w, h;
        int iw, ih;
        double mx, my;
    };
    // The fractional case drops the fractions first, 961.7 by 639.2 becoming 961 by 639. The
    // halves 480.5 and 319.5 then round up to 481 and 320.
    for (const Case c :
         {Case{960, 640, 960, 640, 480, 320}, Case{961.7, 639.2, 961, 639, 481, 320}, Case{0, 0, 0, 0, 0, 0}}) {
        // Starts at zero so that the values read below can only come from the resize.
        Screen s(nullptr, 0, 0);
        s.internal_resized(c.w, c.h);
        EXPECT_EQ(s.get_w(), c.iw);
        EXPECT_EQ(s.get_h(), c.ih);
        EXPECT_EQ(s.get_mid()->x, c.mx);
        EXPECT_EQ(s.get_mid()->y, c.my);
        const auto b = s.get_bounds();
        EXPECT_EQ(std::vector<double>({b->x, b->y, b->w, b->h}),
                  std::vector<double>({0, 0, double(c.iw), double(c.ih)}));
        EXPECT_EQ(s.get_size()->x, c.iw);
    }
    Screen s(nullptr, 960, 640);
    EXPECT_EQ(s.to_string(), "zoro.Screen({ w:960, h:640 })");
    EXPECT_EQ(s.get_field("w").as_int(), 960);
}

TEST(Screen, PointInsideCountsTheEdges) {
    Screen s(nullptr, 960, 640);
    EXPECT_TRUE(s.point_inside(Vector(960, 640)));
    EXPECT_TRUE(s.point_inside(Vector(0, 0)));
    // The points just outside are fractional on purpose: cut to whole numbers, -0.5 and 960.1
    // would land on an edge and count as inside.
    EXPECT_FALSE(s.point_inside(Vector(-0.5, 10)));
    EXPECT_FALSE(s.point_inside(Vector(960.1, 10)));
    EXPECT_FALSE(s.point_inside_xy(10, 640.5));
}

TEST(Screen, EachReadMakesANewObject) {
    Screen s(nullptr, 960, 640);
    auto a = s.get_mid();
    auto b = s.get_mid();
    EXPECT_NE(a, b);
    // Writing to one result must not reach the screen, whose mid stays at 480.
    a->set_x(5);
    EXPECT_EQ(s.get_mid()->x, 480);
}

// Logs each platform call as one line of text. The callbacks hold a pointer to this object, so it
// has to outlive the screen using them; the tests declare it first for that reason.
struct Recorded {
    std::vector<std::string> calls;
    Cursor::Device device() {
        return {[this](int x, int y) { calls.push_back("warp " + std::to_string(x) + "," + std::to_string(y)); },
                [this](bool v) { calls.push_back(std::string("show ") + (v ? "on" : "off")); },
                [this](bool v) { calls.push_back(std::string("lock ") + (v ? "on" : "off")); },
                [this](bool v) { calls.push_back(std::string("grab ") + (v ? "on" : "off")); }};
    }
};

TEST(ScreenCursor, InternalMovesDoNotWarpWhileSettingPosWarpsTruncated) {
    Recorded rec;
    Screen s(nullptr, 960, 640, rec.device());
    Cursor& c = *s.cursor;
    EXPECT_TRUE(rec.calls.empty());  // the first position moves nothing
    EXPECT_EQ(c.pos->x, 0);

    auto p = std::make_shared<Vector>(10, 20);
    c.set_internal(p);
    // The cursor keeps the very vector it was given, not an equal copy.
    EXPECT_EQ(c.pos, p);
    EXPECT_FALSE(c.ignore);
    EXPECT_TRUE(rec.calls.empty());

    // The platform takes whole pixels, cut toward zero: 10.9 becomes 10, and -3.7 becomes -3
    // rather than -4.
    c.set_pos(std::make_shared<Vector>(10.9, 20.9));
    c.set_pos(std::make_shared<Vector>(-3.7, 4));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"warp 10,20", "warp -3,4"}));

    // Held by reference: changing the vector changes pos, with no warp.
    auto q = std::make_shared<Vector>(1, 1);
    c.set_internal(q);
    q->set_x(77);
    EXPECT_EQ(c.get_pos()->x, 77);
    EXPECT_EQ(rec.calls.size(), 2u);
}

TEST(ScreenCursor, SwitchesForwardToThePlatformAndKeepWhatWasSet) {
    Recorded rec;
    Screen s(nullptr, 960, 640, rec.device());
    Cursor& c = *s.cursor;
    EXPECT_TRUE(c.get_visible());
    // Each setter returns the value just set, so false is the expected answer here and not a sign
    // of failure.
    EXPECT_FALSE(c.set_visible(false));
    EXPECT_TRUE(c.set_lock(true));
    EXPECT_TRUE(c.set_grab(true));
    EXPECT_FALSE(c.get_visible());
    EXPECT_TRUE(c.get_lock());
    EXPECT_TRUE(c.get_grab());
    // One call per change, in the order made; reading the state back calls nothing.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"show off", "lock on", "grab on"}));

    // Without a platform behind it the cursor still keeps its state.
    Screen bare(nullptr, 1, 1);
    bare.cursor->set_pos(std::make_shared<Vector>(3, 3));
    bare.cursor->set_grab(true);
    EXPECT_TRUE(bare.cursor->grab);
}

TEST(ScreenCursor, MembersByName) {
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), base::Dynamic::map());
    auto screen = std::make_shared<Screen>(core.get(), 960, 640);
    // Held as the base type so that screen and cursor can both be owners in the table below.
    const std::shared_ptr<base::Object> cursor = screen->cursor;
    struct Case {
        const base::Object* owner;
        const char* name;
        bool writable;
    };
    // The stored members can be written; those derived from the size, and the links to the owners,
    // can only be read.
    for (const Case c :
         {Case{screen.get(), "width", true}, Case{screen.get(), "height", true}, Case{screen.get(), "cursor", true},
          Case{screen.get(), "core", false}, Case{screen.get(), "w", false}, Case{screen.get(), "mid", false},
          Case{screen.get(), "bounds", false}, Case{cursor.get(), "visible", true}, Case{cursor.get(), "grab", true},
          Case{cursor.get(), "lock", true}, Case{cursor.get(), "pos", true}, Case{cursor.get(), "screen", false},
          Case{cursor.get(), "ignore", true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.owner->get_field(c.name).is_absent());
        EXPECT_EQ(c.owner->is_writable(c.name), c.writable);
    }
    // The owners are the objects themselves, not copies.
    EXPECT_EQ(screen->get_field("core").as<zoro::Core>(), core);
    EXPECT_EQ(cursor->get_field("screen").as<Screen>(), screen);
    // A refused write returns false and leaves the link to the screen as it was.
    EXPECT_FALSE(cursor->set_field("screen", nullptr));
    EXPECT_EQ(screen->cursor->screen, screen.get());
    // A fractional width is accepted, and get_w gives its whole part, 100.
    EXPECT_TRUE(screen->set_field("width", 100.5));
    EXPECT_EQ(screen->get_w(), 100);

    // An owner that nothing shares reads as null rather than failing.
    Screen bare(nullptr, 1, 1);
    EXPECT_TRUE(bare.get_field("core").is_null());
    EXPECT_TRUE(bare.cursor->get_field("screen").is_null());
}

}  // namespace
