/*
 * Drives a bare control with scripted mouse events and compares the callbacks it makes with an
 * expected log. Moves alone decide whether the pointer is inside: a move that changes this calls
 * enter or exit, and presses and releases go by the stored state, not by their own position. A
 * control hears nothing until the scene's init has started it. Reading the log with take also
 * empties it, so each check covers what happened since the last one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UISupport.h"
#include "prism/Rectangle.h"
#include "ui/UIControl.h"

namespace {

using namespace uitest;
using zoro::EngineEvent::mousedown;
using zoro::EngineEvent::mousemove;
using zoro::EngineEvent::mouseup;

struct ControlTest : MouseScene {
    std::shared_ptr<ui::UIControl> control(double x, double y, double w, double h) {
        auto c = zoro::Entity::create<ui::UIControl>(Dynamic::map({{"scene", Dynamic(scene)}}));
        c->set_bounds(std::make_shared<prism::Rectangle>(x, y, w, h));
        record(*c);
        return c;
    }
};

// A mouse script against a control at (10, 20) sized 30 by 40.
struct Script {
    const char* name;
    std::function<void(ControlTest&)> run;
    // Compared as a whole, so an extra call fails a script just as a lacking one does.
    Log expected;
};

// With its edges the control covers x from 10 to 40 and y from 20 to 60.
const Script scripts[] = {
    {"two moves inside enter once, a move out exits once",
     [](ControlTest& t) {
         t.move(15, 25);
         t.move(16, 26);
         t.move(5, 25);
         t.move(4, 25);
     },
     {"enter", "exit"}},
    {"all four edges are inside, just past them is not",
     [](ControlTest& t) {
         // The points alternate between inside and outside, so each move must log one change:
         // 40.01 is past the right edge at 40, and 19.99 is above the top edge at 20.
         for (auto [x, y] : {std::pair{10.0, 20.0}, {40.01, 60.0}, {40.0, 60.0}, {10.0, 19.99}, {40.0, 20.0}})
             t.move(x, y);
     },
     {"enter", "exit", "enter", "exit", "enter"}},
    {"a press before any move calls nothing",
     [](ControlTest& t) {
         // No move has been heard, so the control still counts the pointer as outside.
         t.press();
         t.release();
     },
     {}},
    {"press inside, move out, release outside: no up",
     [](ControlTest& t) {
         t.move(20, 30);
         t.press();
         t.move(100, 100);
         t.release();
     },
     {"enter", "down", "exit"}},
    {"press outside, move in, release inside: up without down",
     [](ControlTest& t) {
         // An "up" needs only a pointer that is inside at the release; where the press happened is
         // not remembered.
         t.move(0, 0);
         t.press();
         t.move(20, 30);
         t.release();
     },
     {"enter", "up"}},
    {"every button counts",
     [](ControlTest& t) {
         // Press and release carry different button numbers, and neither number matters.
         t.move(20, 30);
         t.press(3);
         t.release(2);
     },
     {"enter", "down", "up"}},
};

TEST_F(ControlTest, MouseScripts) {
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        auto c = control(10, 20, 30, 40);
        // Repeated for each new control, since it is the scene's init that starts its members.
        start();
        s.run(*this);
        EXPECT_EQ(take(), s.expected);
        // All scripts share one scene and one log, so a control left alive would answer the next
        // script's moves as well.
        c->destroy();
    }
}

TEST_F(ControlTest, UnsetBoundsHoldOnlyTheOrigin) {
    auto c = zoro::Entity::create<ui::UIControl>(Dynamic::map({{"scene", Dynamic(scene)}}));
    record(*c);
    start();
    EXPECT_TRUE(c->get_bounds()->equal(prism::Rectangle(0, 0, 0, 0)));
    // Half a pixel to the right is already outside a rectangle without size, so this move logs
    // nothing; the next one lies on its only point.
    move(0.5, 0);
    move(0, 0);
    move(0, 0.5);
    EXPECT_EQ(take(), (Log{"enter", "exit"}));
}

TEST_F(ControlTest, CallbacksSeeTheNewStateAndMayClearThemselves) {
    auto c = control(0, 0, 10, 10);
    std::vector<bool> seen;
    // The inside flag is set before the callback runs, so enter sees true and exit sees false.
    // This callback clears itself while it is running, and the third move, which enters again,
    // then finds nothing to call.
    c->set_onEnter([&](ui::UIControl& self) {
        seen.push_back(self.get_inside());
        self.set_onEnter(nullptr);
    });
    c->set_onExit([&](ui::UIControl& self) { seen.push_back(self.get_inside()); });
    start();
    move(5, 5);
    move(50, 5);
    move(5, 5);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(c->get_onEnter());
}

TEST_F(ControlTest, CallbacksAndBoundsByName) {
    auto c = control(0, 0, 10, 10);
    const std::shared_ptr<base::Object> o = c;
    const ui::UIControl* self = c.get();  // not the shared pointer: the control holds these callables
    std::vector<std::string> heard;
    // Each written by name is called with the control itself at its transition.
    for (const char* name : {"onEnter", "onExit", "onDown", "onUp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(o->is_writable(name));
        EXPECT_TRUE(o->get_field(name).is_callable());  // the recording ones
        EXPECT_TRUE(o->set_field(name, Dynamic::function([&heard, self, name](const base::Array& args) {
                                     // A "?" marks a call that did not get exactly one argument,
                                     // the control itself, so a wrong argument shows up in the
                                     // comparison below.
                                     heard.push_back(
                                         std::string(name) +
                                         (args.size() == 1 && args[0].as<ui::UIControl>().get() == self ? "" : "?"));
                                     return Dynamic();
                                 })));
    }
    start();
    move(5, 5);
    press();
    release();
    move(50, 5);
    EXPECT_EQ(heard, (std::vector<std::string>{"onEnter", "onDown", "onUp", "onExit"}));
    EXPECT_EQ(take(), Log{});  // the recording ones were replaced

    // One read by name runs the callback that is set, with the control.
    heard.clear();
    // Called without arguments, yet the callback still receives the control; otherwise the entry
    // would read "onDown?".
    o->get_field("onDown").call();
    EXPECT_EQ(heard, std::vector<std::string>{"onDown"});
    // Anything but a callable clears it.
    EXPECT_TRUE(o->set_field("onDown", nullptr));
    EXPECT_FALSE(c->get_onDown());
    EXPECT_TRUE(o->get_field("onDown").is_null());
    // Compares pointers: the field hands out the held rectangle, not a copy.
    EXPECT_EQ(o->get_field("bounds").as<prism::Rectangle>(), c->get_bounds());
}

TEST_F(ControlTest, TheHeldRectangleMovesTheHitAreaAtTheNextMove) {
    auto c = control(0, 0, 10, 10);
    // This is the rectangle the control tests against, so changing it changes the hit area without
    // a call to set_bounds.
    const auto r = c->get_bounds();
    start();
    move(5, 5);
    r->set_x(100);  // no move yet: no exit
    EXPECT_EQ(take(), Log{"enter"});
    // The rectangle now spans x from 100 to 110, but the stored state is still inside until a move
    // is heard, so this press counts.
    press();
    // Inside the moved rectangle, and inside before, so neither enter nor exit is called.
    move(105, 5);
    EXPECT_EQ(take(), (Log{"down"}));
    move(5, 5);
    EXPECT_EQ(take(), (Log{"exit"}));
    // Null is refused by throwing, and the rectangle held before stays in place.
    EXPECT_THROW(c->set_bounds(nullptr), std::exception);
    EXPECT_EQ(c->get_bounds(), r);
}

TEST_F(ControlTest, OnlyALiveActiveControlHearsTheMouseAndOnlyOnce) {
    auto c = control(0, 0, 10, 10);
    move(5, 5);  // not initialised yet
    press();
    EXPECT_EQ(take(), Log{});
    start();
    listen_mouse(*c);  // a second subscription adds nothing
    move(5, 5);
    press();
    EXPECT_EQ(take(), (Log{"enter", "down"}));

    c->set_active(false);  // inactive: the exit waits for the first move after
    move(50, 50);
    c->set_active(true);
    EXPECT_EQ(take(), Log{});
    move(60, 60);
    EXPECT_EQ(take(), Log{"exit"});

    c->destroy();
    move(5, 5);
    EXPECT_EQ(take(), Log{});
    // Counts the handlers as well, because silence alone would not show that destroying the
    // control took its subscriptions back.
    EXPECT_EQ(scene->handler_count(mousemove), 0u);
    EXPECT_EQ(scene->handler_count(mousedown) + scene->handler_count(mouseup), 0u);
}

}  // namespace
