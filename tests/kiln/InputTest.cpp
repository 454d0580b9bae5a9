#include <gtest/gtest.h>

#include <algorithm>

#include "base/Numbers.h"
#include "kiln/App.h"
#include "kiln/Kiln.h"
#include "kiln/input/Input.h"
#include "kiln/input/sdl/Input.h"

namespace {

using base::Dynamic;
using kiln::system::input::Input;

struct Host : kiln::App {
    std::vector<std::string> calls;
    std::function<void()> during_touch_up;
    Dynamic last_mod;
    void onkeydown(int k, int s, bool r, const Dynamic& mod, double ts, int w) override {
        calls.push_back("down " + std::to_string(k) + " " + std::to_string(s) + " " + std::to_string(r) + " " +
                        base::format_number(ts) + " " + std::to_string(w));
        last_mod = mod;
    }
    void onkeyup(int k, int, bool, const Dynamic&, double, int) override { calls.push_back("up " + std::to_string(k)); }
    void ontouchup(double, double, int id, double) override {
        calls.push_back("touchup " + std::to_string(id));
        if (during_touch_up) during_touch_up();
    }
    void ontouchmove(double x, double, double dx, double, int id, double) override {
        calls.push_back("touchmove " + base::format_number(x) + " " + base::format_number(dx) + " " +
                        std::to_string(id));
    }
    void ongamepaddown(int pad, int b, double v, double) override {
        calls.push_back("paddown " + std::to_string(pad) + " " + std::to_string(b) + " " + base::format_number(v));
    }
    void onmousemove(int x, int y, int xr, int yr, double, int w) override {
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(xr) + " " +
                        std::to_string(yr) + " " + std::to_string(w));
    }
};

struct InputSystem : ::testing::Test {
    std::shared_ptr<kiln::Kiln> platform = std::make_shared<kiln::Kiln>();
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<Input> input;

    void SetUp() override {
        platform->host = host;
        host->app = platform.get();
        input = std::make_shared<Input>(platform.get());
    }

    // A system event carrying an input record.
    void send(int kind, Dynamic event, double ts = 1.5, int window = 2) {
        input->on_event(Dynamic::map(
            {{"type", 6},
             {"input", Dynamic::map({{"type", kind}, {"window_id", window}, {"timestamp", ts}, {"event", event}})}}));
    }
    void key(int type, int sym, int scan, int mod = 0, int repeat = 0) {
        send(1, Dynamic::map({{"type", type},
                              {"repeat", repeat},
                              {"keysym", Dynamic::map({{"sym", sym}, {"scancode", scan}, {"mod", mod}})}}));
    }
};

TEST_F(InputSystem, APressIsVisibleToExactlyOneUpdate) {
    key(768, 97, 4);
    EXPECT_TRUE(input->keypressed(97));
    key(768, 97, 4, 0, 1);  // auto-repeat: the hook runs, the state stays
    key(769, 97, 4);
    struct Seen {
        bool pressed, released, down, scanpressed, scandown;
    };
    const auto seen = [&] {
        return Seen{input->keypressed(97), input->keyreleased(97), input->keydown(97), input->scanpressed(4),
                    input->scandown(4)};
    };
    input->update();
    Seen s = seen();
    EXPECT_TRUE(s.pressed && s.released && s.scanpressed);
    EXPECT_FALSE(s.down || s.scandown);
    input->update();
    s = seen();
    EXPECT_FALSE(s.pressed || s.released || s.scanpressed);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"down 97 4 0 1.5 2", "down 97 4 1 1.5 2", "up 97"}));

    // A release never seen going down still counts; held keys stay held.
    key(769, 98, 5);
    key(768, 99, 6);
    input->update();
    input->update();
    EXPECT_FALSE(input->keyreleased(98));
    EXPECT_TRUE(input->keydown(99));
    EXPECT_FALSE(input->keypressed(99));
}

TEST_F(InputSystem, ModifierFlagsFollowTheBitsWhateverTheLocks) {
    struct Case {
        int mod;
        std::vector<std::string> on;
    };
    const std::vector<Case> cases = {
        {0x0000, {"none"}},
        {0x0001 | 0x2000, {"lshift", "caps", "shift"}},
        {0x0200 | 0x1000, {"ralt", "num", "alt"}},
        {0x0100 | 0x1000 | 0x2000, {"lalt", "num", "caps", "alt"}},
        {0x0080 | 0x0800 | 0x4000, {"rctrl", "rmeta", "mode", "ctrl", "meta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mod);
        key(768, 13, 40, c.mod);
        std::vector<std::string> on;
        for (const auto& [name, value] : host->last_mod.as_map())
            if (value.as_bool()) on.push_back(name);
        std::vector<std::string> expected = c.on;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(on, expected);
        EXPECT_EQ(host->last_mod.size(), 16u);
    }
    // A record that is not a key event has only `none`.
    const Dynamic text = input->module->mod_state_from_event(Dynamic::map({{"event", Dynamic::map({{"type", 771}})}}));
    EXPECT_TRUE(text.get_bool("none", false));
}

TEST_F(InputSystem, TouchesGamepadsAndMiceKeepTheirOwnState) {
    send(3, Dynamic::map({{"type", 1792}, {"finger_id", 4}, {"x", 0.5}}));
    send(3, Dynamic::map({{"type", 1792}, {"finger_id", 4}}));
    EXPECT_EQ(input->touch_count, 1);
    host->during_touch_up = [&] { EXPECT_EQ(input->touch_count, 1); };  // the hook runs first
    send(3, Dynamic::map({{"type", 1793}, {"finger_id", 4}}));
    host->during_touch_up = nullptr;
    send(3, Dynamic::map({{"type", 1793}, {"finger_id", 9}}));  // not in contact
    EXPECT_EQ(input->touch_count, 0);
    send(3, Dynamic::map({{"type", 1794}, {"finger_id", 9}, {"x", 0.25}, {"dx", -0.125}}));

    EXPECT_FALSE(input->gamepaddown(3, 0));
    EXPECT_EQ(input->gamepadaxis(3, 0), 0);
    send(5, Dynamic::map({{"type", 1617}, {"which", 3}, {"button", 2}}));
    send(5, Dynamic::map({{"type", 1616}, {"which", 3}, {"axis", 1}, {"value", -0.5}}));
    send(4, Dynamic::map({{"type", 1539}, {"which", 3}, {"button", 5}}));  // joystick: dropped
    EXPECT_TRUE(input->gamepaddown(3, 2));
    EXPECT_TRUE(input->gamepadpressed(3, 2));
    EXPECT_FALSE(input->gamepaddown(3, 5));
    EXPECT_EQ(input->gamepadaxis(3, 1), -0.5);
    input->update();
    input->update();
    EXPECT_FALSE(input->gamepadpressed(3, 2));
    EXPECT_TRUE(input->gamepaddown(3, 2));

    send(2, Dynamic::map({{"type", 1025}, {"button", 1}, {"x", 5}, {"y", 6}}));
    send(2, Dynamic::map({{"type", 1024}, {"x", 5}, {"y", 6}, {"xrel", -1}, {"yrel", 2}}), 2, 7);
    EXPECT_TRUE(input->mousedown(1));
    EXPECT_TRUE(input->mousepressed(1));
    EXPECT_EQ(host->calls, (std::vector<std::string>{"touchup 4", "touchup 9", "touchmove 0.25 -0.125 9",
                                                     "paddown 3 2 1", "move 5 6 -1 2 7"}));
}

}  // namespace
