/*
 * Tests the windowing system against a fake native side that logs its calls as text, so a test can
 * compare exactly what was sent and in which order. Native records enter through on_event and must
 * update a window's fields without being echoed back, while setters must reach the fake. The
 * fixture builds a fresh platform for each test, and its open helper empties the log so that only
 * calls made after creation are compared.
 */
#include <gtest/gtest.h>

#include "kiln/Kiln.h"
#include "kiln/fakes/window/WindowFakes.h"
#include "kiln/input/Input.h"
#include "kiln/window/Windowing.h"
#include "kiln/window/module/Windowing.h"

namespace {

using base::Dynamic;
using kiln::system::window::Window;
using kiln::system::window::Windowing;

// Replaces both registration hooks with counters, so a test can tell how many windows were
// registered for input and released again.
struct CountingInput : kiln::system::input::Input {
    using Input::Input;
    int listens = 0, unlistens = 0;
    void listen(Window&) override { ++listens; }
    void unlisten(Window&) override { ++unlistens; }
};

struct WindowSystem : ::testing::Test {
    // Members are initialised in declaration order, so the fake is installed before the platform
    // is built.
    std::shared_ptr<kilntest::FakeWindows> fake = kilntest::FakeWindows::install();
    std::shared_ptr<kiln::Kiln> platform = std::make_shared<kiln::Kiln>();
    std::shared_ptr<Windowing> windowing;
    std::shared_ptr<CountingInput> input;

    // The input is set on the platform before any window is created, because creation registers
    // the window with it. Both objects get a plain pointer to the platform, which the fixture's
    // shared_ptr keeps alive.
    void SetUp() override {
        platform->config = platform->default_config();
        input = std::make_shared<CountingInput>(platform.get());
        platform->input = input;
        windowing = std::make_shared<Windowing>(platform.get());
    }
    // Called without an object, so it resets state shared by the whole process that would
    // otherwise reach the next test.
    void TearDown() override { kiln::core::native::window::Windowing::reset_natives(); }

    std::shared_ptr<Window> open(Dynamic config = Dynamic::map({{"width", 800}, {"height", 600}})) {
        auto w = windowing->create(config);
        fake->calls.clear();
        return w;
    }
    static Dynamic window_record(int type, int id, Dynamic event = Dynamic::map()) {
        return Dynamic::map({{"type", kiln::sysevent::window},
                             {"window", Dynamic::map({{"type", type}, {"window_id", id}, {"event", event}})}});
    }
};

TEST_F(WindowSystem, CreationTakesTheNativeGeometryAndAnnouncesItself) {
    Dynamic config = Dynamic::map({{"width", 800}, {"height", 600}, {"title", "t"}});
    auto w = windowing->create(config);
    // The undefined position was asked for, in the caller's own record.
    EXPECT_EQ(config.get_int("x", 0), 0x1FFF0000);
    // The request and the result are kept apart: asked_config holds the position asked for, while
    // x holds the one reported back.
    EXPECT_EQ(w->asked_config.get_int("y", 0), 0x1FFF0000);
    EXPECT_EQ(w->x, 0);  // where the native side put it
    EXPECT_EQ(w->width, 800);
    EXPECT_FALSE(w->closed);
    EXPECT_EQ(windowing->window_from_handle(w->handle), w);
    EXPECT_EQ(windowing->window_from_id(w->id), w);
    EXPECT_EQ(windowing->window_count, 1);
    EXPECT_EQ(input->listens, 1);
    EXPECT_TRUE(fake->calls.empty());  // taking over the native geometry sends nothing back
    // The title is not taken from the config.
    EXPECT_EQ(w->title, "kiln window");

    // A failed creation still returns a usable object, marked by handle 0 and closed. Its setters
    // change the fields but make no native call.
    auto failed = windowing->create(Dynamic::map({{"width", 0}, {"height", 0}}));
    EXPECT_EQ(failed->handle, 0);
    EXPECT_TRUE(failed->closed);
    failed->set_title("only here");
    EXPECT_EQ(failed->title, "only here");
    EXPECT_TRUE(fake->named("set_title").empty());
}

TEST_F(WindowSystem, NativeMovesAndResizesAreNotSentBack) {
    auto w = open();
    int heard = 0;
    w->onevent = [&](const Dynamic&) {
        ++heard;
        EXPECT_EQ(w->x, 100);  // the fields change before the host hears
    };
    windowing->on_event(window_record(5, w->id, Dynamic::map({{"x", 100}, {"y", 50}})));
    EXPECT_EQ(w->y, 50);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(fake->calls.empty());
    w->onevent = nullptr;
    // Types 6 and 7 are both handled as resizes and carry the new width and height in x and y,
    // here 646 and then 647 by 480.
    for (int type : {6, 7}) {
        windowing->on_event(window_record(type, w->id, Dynamic::map({{"x", 640 + type}, {"y", 480}})));
        EXPECT_EQ(w->width, 640 + type);
        EXPECT_EQ(w->height, 480);
    }
    EXPECT_TRUE(fake->calls.empty());

    // set_x sends a whole position, pairing the new x with the y of 50 kept from the native move.
    // The call goes out even though x is 100 already.
    w->set_x(100);
    w->set_position(10, 20);
    w->set_size(1024, 768);
    const std::string h = std::to_string(w->handle);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"set_position " + h + " 100 50", "set_position " + h + " 10 20",
                                                     "set_size " + h + " 1024 768"}));
    // A record of a window nobody knows is dropped.
    windowing->on_event(window_record(5, w->id + 50, Dynamic::map({{"x", 1}, {"y", 1}})));
    EXPECT_EQ(w->x, 10);
}

TEST_F(WindowSystem, RenderingSkipsMinimisedAndClosedWindows) {
    auto w = open();
    const std::string h = std::to_string(w->handle);
    windowing->update();
    // Nobody draws yet: a clear, then the swap.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"update " + h, "render " + h, "clear", "swap " + h}));

    // Emptying the log first limits the result to one update, and it is returned as a copy, so the
    // next round cannot change it.
    const auto frame = [&] {
        fake->calls.clear();
        windowing->update();
        return fake->calls;
    };
    // After type 8 the window is still updated but neither rendered nor swapped; type 10 brings
    // rendering back.
    windowing->on_event(window_record(8, w->id));
    EXPECT_EQ(frame(), std::vector<std::string>{"update " + h});
    windowing->on_event(window_record(10, w->id));
    int drawn = 0;
    w->onrender = [&](Window&) { ++drawn; };
    w->auto_swap = false;
    // With a render handler set there is no default clear, and with auto_swap off there is no
    // swap.
    EXPECT_EQ(frame(), (std::vector<std::string>{"update " + h, "render " + h}));
    EXPECT_EQ(drawn, 1);

    windowing->on_event(window_record(15, w->id));  // a close request closes nothing
    EXPECT_FALSE(w->closed);
    // Closing stops both updating and rendering but keeps the window registered, so its id still
    // finds it and show can bring it back.
    w->close();
    EXPECT_EQ(fake->calls.back(), "close " + h);
    EXPECT_EQ(frame(), std::vector<std::string>{});
    EXPECT_EQ(windowing->window_from_id(w->id), w);
    w->show();
    EXPECT_EQ(frame(), (std::vector<std::string>{"update " + h, "render " + h}));
}

TEST_F(WindowSystem, PropertiesReachTheNativeWindow) {
    auto w = open();
    const std::string h = std::to_string(w->handle);
    w->simple_message("boom");
    w->set_fullscreen(true);  // the default config asks for desktop full screen: mode 0
    w->set_bordered(false);
    w->set_grab(true);
    // Fractions are cut off, not rounded: 1920.7 is sent as 1920.
    w->set_max_size(Dynamic::map({{"x", 1920.7}, {"y", 1080}}));
    // A null limit goes out as 0 0. That leaves no limit in place, which is why the next call
    // sends nothing.
    w->set_min_size(Dynamic());
    w->set_min_size(Dynamic::map({{"x", 10}, {"y", 10}}));  // the limit was absent: no call
    // Writes by name go through the setters.
    w->set_field("width", 500);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{
                               "simple_message " + h + " boom []",
                               "fullscreen " + h + " 1 0",
                               "bordered " + h + " 0",
                               "grab " + h + " 1",
                               "set_max_size " + h + " 1920 1080",
                               "set_min_size " + h + " 0 0",
                               "set_size " + h + " 500 600",
                           }));
    EXPECT_EQ(w->get_field("bordered"), Dynamic(false));
    EXPECT_EQ(w->get_field("width"), Dynamic(500));
}

TEST_F(WindowSystem, DestroyRemovesTheWindowAndItsInputRegistration) {
    auto w = open();
    // no_input keeps this window out of the input system, so listens stays at 1 and destroying it
    // later must not count as an unlisten.
    auto quiet = open(Dynamic::map({{"width", 10}, {"height", 10}, {"no_input", true}}));
    EXPECT_EQ(input->listens, 1);
    const std::int64_t handle = w->handle;
    w->destroy();
    w->destroy();  // once only
    quiet->destroy();
    // The second destroy of w adds no line, and the fake numbers its windows consecutively, hence
    // handle + 1 for the other one.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"destroy_window " + std::to_string(handle),
                                                     "destroy_window " + std::to_string(handle + 1)}));
    EXPECT_EQ(input->unlistens, 1);
    EXPECT_EQ(windowing->window_count, 0);
    EXPECT_EQ(windowing->window_from_handle(handle), nullptr);
    EXPECT_TRUE(w->closed);
    w->show();
    EXPECT_TRUE(w->closed);  // a destroyed window cannot come back
}

}  // namespace
