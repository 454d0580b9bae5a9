/*
 * Sends key, mouse and gamepad events through the platform's input system to the engine core, and
 * checks which named bindings react, in what order, and for how long a name counts as pressed,
 * down or released. The game hooks, the emitted named events and the raw events write to one
 * shared log, so their order against each other can be compared. A frame updates the platform's
 * input first and then the engine's. The last test leaves events aside and fills the platform's
 * state tables directly to check the plain queries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/Kiln.h"
#include "kiln/input/Input.h"
#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/Input.h"
#include "zoro/Screen.h"
#include "zoro/Zoro.h"

namespace {

using base::Dynamic;
using Log = std::vector<std::string>;
namespace EngineEvent = zoro::EngineEvent;

struct NamedGame : zoro::Game {
    Log& log;
    std::vector<zoro::NamedInputEvent> events;  // what the hooks were handed
    explicit NamedGame(Log& l) : log(l) {}
    void oninputdown(const std::string& name, const zoro::NamedInputEvent& e) override {
        log.push_back("game down " + name);
        // The event is copied, so a test can look at it after the dispatch has returned.
        events.push_back(e);
    }
    void oninputup(const std::string& name, const zoro::NamedInputEvent& e) override {
        log.push_back("game up " + name);
        events.push_back(e);
    }
};

// The real road of an input: the platform's input system updates its state
// and calls the core's relay, which lets the named bindings react.
struct NamedInput : ::testing::Test {
    // Declared ahead of the game, which keeps a reference to it; members are destroyed in reverse
    // order, so the log goes last.
    Log log;
    std::shared_ptr<kiln::Kiln> platform = std::make_shared<kiln::Kiln>();
    std::shared_ptr<NamedGame> game = std::make_shared<NamedGame>(log);
    std::shared_ptr<zoro::Core> core = std::make_shared<zoro::Core>(game, Dynamic::map());
    std::shared_ptr<kiln::system::input::Input> pinput;
    std::shared_ptr<zoro::Input> input;

    void SetUp() override {
        // The platform reaches the core through host, and the core reaches back through the plain
        // pointer app. Events need the first link and state queries the second.
        platform->host = core;
        core->app = platform.get();
        pinput = std::make_shared<kiln::system::input::Input>(platform.get());
        platform->input = pinput;
        core->screen = std::make_shared<zoro::Screen>(core.get(), 100, 100);
        input = std::make_shared<zoro::Input>(core.get());
        input->init();
        core->input = input;
        core->inited = true;
        // The handlers log the numeric id of the event, so in the expected logs below raw 10 and
        // raw 11 are a key going down and up, 15 and 16 a mouse button, 18 the wheel and 23 a
        // gamepad button going down.
        for (int id : {EngineEvent::keydown, EngineEvent::keyup, EngineEvent::mousedown, EngineEvent::mouseup,
                       EngineEvent::mousewheel, EngineEvent::gamepaddown, EngineEvent::gamepadup})
            core->on(id,
                     zoro::EventHandler([this, id](const Dynamic&) { log.push_back("raw " + std::to_string(id)); }));
        // These are the named events, 13 for down and 14 for up, logged with the bound name.
        for (int id : {EngineEvent::inputdown, EngineEvent::inputup})
            core->on(id, zoro::EventHandler([this, id](const Dynamic& d) {
                         log.push_back("emit " + std::to_string(id) + " " + d.get("name").to_string());
                     }));
    }
    // Both links are cut while all the objects still exist, because app does not own the platform
    // it points to.
    void TearDown() override {
        platform->host.reset();
        core->app = nullptr;
    }

    void key_down(int keycode, bool repeat = false) {
        // The scan code is the key code plus 1000, so the two differ for every key and a mix-up
        // between them shows.
        pinput->dispatch_key_down_event(keycode, keycode + 1000, repeat, Dynamic(), 1.0, 1);
    }
    void key_up(int keycode) { pinput->dispatch_key_up_event(keycode, keycode + 1000, false, Dynamic(), 1.0, 1); }
    // One frame update's input step, as the core runs it.
    void frame() {
        pinput->update();
        input->process();
    }
    // Packs the three answers into one string: "P-R" is pressed and released but not down, "-D-"
    // is held for longer than the press lasts.
    std::string state(const std::string& name) const {
        return std::string(input->inputpressed(name) ? "P" : "-") + (input->inputdown(name) ? "D" : "-") +
               (input->inputreleased(name) ? "R" : "-");
    }
};

TEST_F(NamedInput, AHeldKeyFiresDownOnceIgnoresRepeatsAndFiresUpBeforeTheRawEvents) {
    input->bind_key("jump", 32);
    key_down(32);
    EXPECT_TRUE(input->keydown(32));  // the platform's state, through the engine
    key_down(32, true);
    key_down(32, true);
    key_up(32);
    // Three key downs reach the raw handler but only the first, which is no repeat, fires the
    // name. The named event comes before the game hook, and both come before the raw event of the
    // same key.
    const Log expected = {"emit 13 jump", "game down jump", "raw 10",       "raw 10",
                          "raw 10",       "emit 14 jump",   "game up jump", "raw 11"};
    EXPECT_EQ(log, expected);

    ASSERT_EQ(game->events.size(), 2u);
    const auto& down = game->events[0];
    const auto& up = game->events[1];
    EXPECT_EQ(down.name, "jump");
    EXPECT_EQ(down.type, zoro::InputType::keys);
    EXPECT_EQ(down.state, zoro::InteractState::down);
    ASSERT_NE(down.key_event, nullptr);
    EXPECT_EQ(down.key_event->keycode, 32);
    EXPECT_EQ(down.key_event->scancode, 1032);
    // Only the pointer for the device that caused the event is set; the other two stay null.
    EXPECT_EQ(down.mouse_event, nullptr);
    EXPECT_EQ(down.gamepad_event, nullptr);
    EXPECT_EQ(up.state, zoro::InteractState::up);
    EXPECT_FALSE(input->inputdown("jump"));
}

TEST_F(NamedInput, BindingsMatchTheKeyCodeNotTheScanCode) {
    input->bind_key("fire", 1032);  // the scan code of key 32 in this fixture
    key_down(32);
    key_up(32);
    EXPECT_EQ(log, (Log{"raw 10", "raw 11"}));
}

TEST_F(NamedInput, ANameOnTwoKeysGoesDownWithEitherAndUpWithEither) {
    input->bind_key("left", 97);
    input->bind_key("left", 1073741904);
    input->bind_key("left", 97);  // binding a key again changes nothing
    key_down(97);
    key_down(1073741904);
    EXPECT_TRUE(input->inputdown("left"));
    key_up(97);
    EXPECT_FALSE(input->inputdown("left"));  // the other key is still held, yet the name is up
    key_up(1073741904);
    // The second key fires the name again although it is already down, and each release fires an
    // up. Each key still gives one named event, so the repeated binding of 97 added nothing.
    const Log expected = {"emit 13 left", "game down left", "raw 10", "emit 13 left", "game down left", "raw 10",
                          "emit 14 left", "game up left",   "raw 11", "emit 14 left", "game up left",   "raw 11"};
    EXPECT_EQ(log, expected);
}

TEST_F(NamedInput, PressedAndReleasedLastThroughTheNextFrameUpdate) {
    input->bind_key("a", 1);
    input->bind_key("b", 2);
    struct Step {
        const char* what;
        std::string a, b;  // pressed, down, released after the step
    };
    // The rows build on one another, as no state is reset between them. A press or release
    // survives the first frame after it and is dropped by the second, so code running in that
    // first frame still sees it. A quick tap therefore reads "P-R" after one frame and "---" after
    // two.
    const std::vector<Step> steps = {
        {"a down, a up, b down", "P-R", "PD-"},
        {"frame", "P-R", "PD-"},
        {"frame", "---", "-D-"},
        {"b up", "---", "--R"},
        {"frame", "---", "--R"},
        {"frame", "---", "---"},
        {"a down, a up, b down, frame, b up", "P-R", "P-R"},
        {"frame", "---", "--R"},  // b's press was seen by the frame before its release
        {"frame", "---", "---"},
    };
    for (const Step& s : steps) {
        const std::string what = s.what;
        if (what == "a down, a up, b down") {
            key_down(1);
            key_up(1);
            key_down(2);
        } else if (what == "b up") {
            key_up(2);
        } else if (what == "a down, a up, b down, frame, b up") {
            key_down(1);
            key_up(1);
            key_down(2);
            frame();
            key_up(2);
        } else {
            // Any text not handled above counts as one plain frame.
            frame();
        }
        EXPECT_EQ(state("a"), s.a) << what;
        EXPECT_EQ(state("b"), s.b) << what;
    }
    // Asking for a name without a binding is allowed and answers false three times.
    EXPECT_EQ(state("never bound"), "---");
}

TEST_F(NamedInput, GamepadBindingsMatchAnyControllerOrOnlyTheirOwn) {
    input->bind_gamepad("any", 0);
    // A binding without a controller matches each of them, while this one listens to controller 2
    // alone.
    input->bind_gamepad("pad 2", 0, 2);
    input->bind_gamepad("moved", 1, 2);
    input->bind_gamepad("moved", 1, 3);  // rebinding the button replaces its controller
    struct Case {
        int gamepad, button;
        Log names;
    };
    // Button 0 on controller 2 fires both names, on controller 0 just the open one. Button 1 on
    // controller 2 fires nothing, because "moved" now belongs to controller 3.
    const std::vector<Case> cases = {
        {0, 0, {"any"}}, {2, 0, {"any", "pad 2"}}, {2, 1, {}}, {3, 1, {"moved"}}, {3, 7, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        game->events.clear();
        pinput->dispatch_gamepad_button_down_event(c.gamepad, c.button, 1, 2.0);
        pinput->dispatch_gamepad_button_up_event(c.gamepad, c.button, 0, 2.1);
        Log expected;
        for (const auto& n : c.names) expected.push_back("game down " + n);
        for (const auto& n : c.names) expected.push_back("game up " + n);
        // Keeps only the entries of the game hooks; the emitted and raw events would clutter this
        // comparison.
        std::erase_if(log, [](const std::string& s) { return s.rfind("game ", 0) != 0; });
        EXPECT_EQ(log, expected) << c.gamepad << " " << c.button;
        for (const auto& e : game->events) {
            EXPECT_EQ(e.type, zoro::InputType::gamepad);
            // Asserted rather than expected, because the next line reads through the pointer.
            ASSERT_NE(e.gamepad_event, nullptr);
            EXPECT_EQ(e.gamepad_event->gamepad, c.gamepad);
        }
    }
}

TEST_F(NamedInput, MouseButtonsFireTheirNamesAndTheWheelCountsAsAReleaseOfButtonZero) {
    input->bind_mouse("select", 1);
    input->bind_mouse("zero", 0);
    pinput->dispatch_mouse_down_event(10, 20, 1, 1.0, 1);
    EXPECT_TRUE(input->mousedown(1));
    // Moving with the button held must add nothing to the log between the down and the up.
    pinput->dispatch_mouse_move_event(11, 21, 1, 1, 1.0, 1);
    pinput->dispatch_mouse_up_event(11, 21, 1, 1.1, 1);
    // The name on button 0 goes up here without ever having gone down.
    pinput->dispatch_mouse_wheel_event(0, -1, 1.2, 1);
    const Log expected = {"emit 13 select", "game down select", "raw 15",       "emit 14 select", "game up select",
                          "raw 16",         "emit 14 zero",     "game up zero", "raw 18"};
    EXPECT_EQ(log, expected);
    ASSERT_EQ(game->events.size(), 3u);
    EXPECT_EQ(game->events[0].type, zoro::InputType::mouse);
    ASSERT_NE(game->events[0].mouse_event, nullptr);
    EXPECT_EQ(game->events[0].mouse_event->x, 10);
    // The event keeps its wheel state, so a hook can tell it from a real release of the button.
    EXPECT_EQ(game->events[2].mouse_event->state, zoro::InteractState::wheel);
    EXPECT_EQ(state("zero"), "--R");
}

TEST_F(NamedInput, WithoutBindingsRelayedEventsChangeNoNameAndFireNothing) {
    key_down(5);
    key_up(5);
    pinput->dispatch_mouse_down_event(1, 1, 1, 1.0, 1);
    pinput->dispatch_mouse_wheel_event(0, 1, 1.0, 1);
    pinput->dispatch_gamepad_button_down_event(0, 0, 1, 1.0);
    frame();
    // The three sets hold names, so events without a binding must leave them empty even after a
    // frame; the raw handlers still hear each event.
    EXPECT_TRUE(input->_named_input_down.empty());
    EXPECT_TRUE(input->_named_input_pressed.empty());
    EXPECT_TRUE(input->_named_input_released.empty());
    EXPECT_TRUE(game->events.empty());
    EXPECT_EQ(log, (Log{"raw 10", "raw 11", "raw 15", "raw 18", "raw 23"}));
}

TEST_F(NamedInput, AHookMayBindNamesWhileANameFires) {
    input->bind_key("first", 9);
    // The binding is added while the core is still working through the names of this key, so the
    // walk must cope with a list that grows.
    core->on(EngineEvent::inputdown, zoro::EventHandler([this](const Dynamic&) { input->bind_key("late", 9); }));
    key_down(9);
    EXPECT_TRUE(input->inputdown("first"));
    EXPECT_FALSE(input->inputdown("late"));  // bound during this very event
    key_up(9);
    EXPECT_FALSE(input->inputdown("first"));
    // The release counts for the late name too, although it was never down.
    EXPECT_TRUE(input->inputreleased("late"));
}

TEST(InputQueries, EachQueryReadsItsOwnPlatformStateAndAnswersFalseWithoutAPlatform) {
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    zoro::Input input(core.get());
    input.init();
    // Without a platform a query gives the neutral answer, false or 0, instead of reaching through
    // the null pointer.
    EXPECT_FALSE(input.keydown(1));
    EXPECT_EQ(input.gamepadaxis(0, 0), 0);

    kiln::Kiln platform;
    core->app = &platform;
    EXPECT_FALSE(input.keypressed(1));  // a platform without an input system
    platform.input = std::make_shared<kiln::system::input::Input>(&platform);
    auto& p = *platform.input;
    // Every query gets a code of its own, so a query that reads the wrong state answers false.
    p.key_code_pressed[1] = false;
    // The pressed and released tables are asked whether the code is present, not for its value, so
    // an entry holding false still answers true below. The down tables hold true for a held code.
    p.key_code_released[2] = false;
    p.key_code_down[3] = true;
    p.scan_code_pressed[4] = false;
    p.scan_code_released[5] = false;
    p.scan_code_down[6] = true;
    p.mouse_button_pressed[7] = false;
    p.mouse_button_released[8] = false;
    p.mouse_button_down[9] = true;
    p.gamepad_button_pressed[1][10] = false;
    p.gamepad_button_released[1][11] = false;
    p.gamepad_button_down[1][12] = true;
    p.gamepad_axis_values[1][2] = -0.5;

    using Query = bool (zoro::Input::*)(int) const;
    using PadQuery = bool (zoro::Input::*)(int, int) const;
    const std::vector<std::pair<Query, int>> queries = {
        {&zoro::Input::keypressed, 1},   {&zoro::Input::keyreleased, 2},   {&zoro::Input::keydown, 3},
        {&zoro::Input::scanpressed, 4},  {&zoro::Input::scanreleased, 5},  {&zoro::Input::scandown, 6},
        {&zoro::Input::mousepressed, 7}, {&zoro::Input::mousereleased, 8}, {&zoro::Input::mousedown, 9},
    };
    for (const auto& [query, code] : queries) {
        // Each query is tried with all nine codes and may answer true only for its own, which
        // catches two queries wired to each other's table.
        for (int other = 1; other <= 9; ++other)
            EXPECT_EQ((input.*query)(other), other == code) << code << " " << other;
    }
    const std::vector<std::pair<PadQuery, int>> pad_queries = {
        {&zoro::Input::gamepadpressed, 10}, {&zoro::Input::gamepadreleased, 11}, {&zoro::Input::gamepaddown, 12}};
    for (const auto& [query, button] : pad_queries) {
        for (int other = 10; other <= 12; ++other) EXPECT_EQ((input.*query)(1, other), other == button) << button;
        EXPECT_FALSE((input.*query)(0, button));  // another controller
    }
    EXPECT_EQ(input.gamepadaxis(1, 2), -0.5);
    // An axis that has never reported a value reads as 0.
    EXPECT_EQ(input.gamepadaxis(1, 3), 0);
    // The platform is declared after the core and so destroyed before it; this keeps the core from
    // holding a dead pointer.
    core->app = nullptr;
}

}  // namespace
