/*
 * These tests run the platform loop against real SDL events and compare what comes out at two
 * levels: the input records, and the hook calls made from them. A host subclass writes each
 * overridden hook as a line of text, and its on_pass callback pushes events or plugs virtual
 * controllers at chosen pass numbers. Later passes give the loop time to deliver them, and results
 * are checked once run_platform has returned.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WindowGLHarness.h"
#include "base/Numbers.h"
#include "kiln/input/Input.h"
#include "kiln/input/native/Input.h"

namespace {

using base::Dynamic;

// Records every input hook with its arguments.
struct InputHost : kilngl::ScriptHost {
    std::vector<std::string> hooks;
    // Filled by key-down hooks alone, so mods[1] belongs to the second key press, not to hooks[1]
    // in general.
    std::vector<Dynamic> mods;
    // The time argument is left out of the text because it differs from run to run; the other
    // hooks do the same.
    void onkeydown(int k, int s, bool repeat, const Dynamic& mod, double, int w) override {
        hooks.push_back("keydown " + std::to_string(k) + " " + std::to_string(s) + " " + std::to_string(repeat) + " w" +
                        std::to_string(w));
        mods.push_back(mod);
    }
    void ontextinput(const std::string& text, int start, int length, int type, double, int w) override {
        hooks.push_back("text " + text + " " + std::to_string(start) + " " + std::to_string(length) + " " +
                        std::to_string(type) + " w" + std::to_string(w));
    }
    void onmousedown(int x, int y, int b, double, int w) override {
        hooks.push_back("mousedown " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(b) + " w" +
                        std::to_string(w));
    }
    void onmousewheel(int x, int y, double, int w) override {
        hooks.push_back("wheel " + std::to_string(x) + " " + std::to_string(y) + " w" + std::to_string(w));
    }
    void ongamepadaxis(int pad, int axis, double value, double) override {
        hooks.push_back("axis " + std::to_string(pad) + " " + std::to_string(axis) + " " + base::format_number(value));
    }
    void ongamepaddevice(int pad, int type, double) override {
        hooks.push_back("device " + std::to_string(pad) + " " + std::to_string(type));
    }

    // The records as they were before being turned into hook calls, for comparison with `hooks`.
    std::vector<Dynamic> inputs() const { return payloads(kiln::sysevent::input, "input"); }
};

// The event starts zeroed, and the pressed state is derived from the type so the two cannot
// disagree.
SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod, Uint8 repeat, Uint32 window) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    return e;
}

TEST(InputGL, PushedSdlEventsBecomeInputRecordsAndHookCalls) {
    auto host = std::make_shared<InputHost>();
    host->on_config = [](Dynamic c) {
        // The run has no window of its own, so the window id 3 set on the events below has to pass
        // through unchanged.
        c.set("has_window", false);
        return c;
    };
    host->on_pass = [&](int pass) {
        if (pass == 1) {
            kilngl::push(key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_NUM | KMOD_CAPS, 0, 3));
            kilngl::push(key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 1, 3));
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = 3;
            // The text has bytes above 127, so it shows that UTF-8 arrives byte for byte.
            std::strcpy(text.text.text, "\xc3\xa9t\xc3\xa9");
            kilngl::push(text);
            SDL_Event edit{};
            edit.type = SDL_TEXTEDITING;
            edit.edit.windowID = 3;
            std::strcpy(edit.edit.text, "ka");
            // Start and length differ, so swapping them would show in the hook text.
            edit.edit.start = 1;
            edit.edit.length = 2;
            kilngl::push(edit);
            SDL_Event click{};
            click.type = SDL_MOUSEBUTTONDOWN;
            click.button.windowID = 3;
            click.button.button = SDL_BUTTON_RIGHT;
            click.button.state = SDL_PRESSED;
            click.button.x = 12;
            click.button.y = 34;
            kilngl::push(click);
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.windowID = 3;
            wheel.wheel.x = -1;
            wheel.wheel.y = 2;
            kilngl::push(wheel);
            // Both ends of the range and the middle, to pin down the scaling to -1..1.
            for (Sint16 v : {Sint16(-32768), Sint16(0), Sint16(32767)}) {
                SDL_Event axis{};
                axis.type = SDL_CONTROLLERAXISMOTION;
                axis.caxis.which = 7;
                axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
                axis.caxis.value = v;
                kilngl::push(axis);
            }
            SDL_Event jbutton{};
            jbutton.type = SDL_JOYBUTTONDOWN;
            jbutton.jbutton.which = 7;
            kilngl::push(jbutton);
            SDL_Event keymap{};
            keymap.type = SDL_KEYMAPCHANGED;
            kilngl::push(keymap);
        }
        return pass < 3;
    };
    kilngl::run_platform(host);

    // Records keep the order of the pushes: 0 and 1 are keys, 2 text, 3 editing, 4 click, 5 wheel,
    // 6 to 8 axes and 9 the joystick button.
    const std::vector<Dynamic> in = host->inputs();
    ASSERT_EQ(in.size(), 10u);  // the key-map change gives none
    const Dynamic down = in[0];
    EXPECT_EQ(down.get_int("type", -1), 1);
    EXPECT_EQ(down.get_int("window_id", -1), 3);
    EXPECT_GT(down.get_float("timestamp", 0), 0);
    const Dynamic v = down.get("event");
    // The inner type is SDL's own number, SDL_KEYDOWN, while the outer type checked above is the
    // kind of input.
    EXPECT_EQ(v.get_int("type", -1), 768);
    EXPECT_EQ(v.get_int("state", -1), 1);
    EXPECT_EQ(v.get_int("repeat", -1), 0);
    EXPECT_EQ(v.get("keysym").get_int("sym", -1), SDLK_RETURN);
    EXPECT_EQ(v.get("keysym").get_int("scancode", -1), SDL_SCANCODE_RETURN);
    EXPECT_EQ(v.get("keysym").get_int("mod", -1), KMOD_LALT | KMOD_NUM | KMOD_CAPS);
    // Alt+Enter with both locks on is still Alt+Enter.
    ASSERT_EQ(host->mods.size(), 2u);
    EXPECT_TRUE(host->mods[0].get_bool("alt", false));
    EXPECT_TRUE(host->mods[0].get_bool("lalt", false));
    EXPECT_TRUE(host->mods[0].get_bool("num", false));
    EXPECT_TRUE(host->mods[0].get_bool("caps", false));
    EXPECT_FALSE(host->mods[0].get_bool("none", true));
    EXPECT_TRUE(host->mods[1].get_bool("none", false));

    EXPECT_EQ(in[2].get("event").get_string("text", ""), "\xc3\xa9t\xc3\xa9");
    // A text record has no start field, yet its hook call still receives 0 for start and length.
    EXPECT_FALSE(in[2].get("event").has("start"));
    EXPECT_EQ(in[4].get("event").get_int("button", -1), 3);
    EXPECT_EQ(in[4].get_int("type", -1), 2);
    EXPECT_EQ(in[5].get("event").get_int("y", 0), 2);
    EXPECT_EQ(in[6].get_int("type", -1), 5);
    // Controller events belong to no window, so the id reads 0.
    EXPECT_EQ(in[6].get_int("window_id", -1), 0);
    EXPECT_EQ(in[9].get_int("type", -1), 4);  // joystick records are built ...

    // The axis values follow ((v + 32768) / 65535 - 0.5) * 2. -32768 gives -1 and 32767 gives 1,
    // but 0 gives about 0.000015 rather than 0, so the middle line is computed instead of written
    // as "0".
    const std::vector<std::string> expected = {
        "keydown 13 40 0 w3",
        "keydown 97 4 1 w3",
        "text \xc3\xa9t\xc3\xa9 0 0 2 w3",
        "text ka 1 2 1 w3",
        "mousedown 12 34 3 w3",
        "wheel -1 2 w3",
        "axis 7 0 -1",
        "axis 7 0 " + base::format_number(((0 + 32768.0) / 65535.0 - 0.5) * 2.0),
        "axis 7 0 1",
    };
    EXPECT_EQ(host->hooks, expected);  // ... and dropped before the input system
}

// Controllers are known by their instance id from arrival to removal, so
// unplugging one closes that one, whatever was plugged in between.
TEST(InputGL, UnpluggingAControllerClosesThatController) {
    auto host = std::make_shared<InputHost>();
    host->on_config = [](Dynamic c) {
        c.set("has_window", false);
        return c;
    };
    int first = -1, second = -1, first_index = -1;
    bool both_open = false, only_second_open = false;
    host->on_pass = [&](int pass) {
        if (pass == 1) {
            first_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
            // Ids are read while both controllers are attached, because device indices shift when
            // one is removed and instance ids do not.
            first = SDL_JoystickGetDeviceInstanceID(first_index);
            second = SDL_JoystickGetDeviceInstanceID(first_index + 1);
        } else if (pass == 3) {
            // Looked at two passes after plugging in, before the detach below, so the arrivals
            // have been handled by then.
            both_open = kiln::native::gamepad_is_open(first) && kiln::native::gamepad_is_open(second);
            SDL_JoystickDetachVirtual(first_index);
        } else if (pass == 5) {
            only_second_open = !kiln::native::gamepad_is_open(first) && kiln::native::gamepad_is_open(second);
            // Detaching takes a device index. With the first controller gone, the second has moved
            // down to index 0, provided nothing else is plugged in.
            SDL_JoystickDetachVirtual(0);
        }
        // The passes after the last detach let its removal be delivered before the run ends.
        return pass < 7;
    };
    kilngl::run_platform(host);
    // Checked after the run because a fatal ASSERT cannot be used inside a lambda that returns a
    // value.
    ASSERT_GE(first_index, 0) << SDL_GetError();
    EXPECT_TRUE(both_open);
    EXPECT_TRUE(only_second_open);
    std::vector<std::string> devices;
    for (const auto& h : host->hooks)
        if (h.rfind("device", 0) == 0) devices.push_back(h);
    // Type 1 is an arrival and 2 a removal. The removal lines must carry the same ids as the
    // arrivals, the first controller before the second.
    const std::vector<std::string> expected = {
        "device " + std::to_string(first) + " 1", "device " + std::to_string(second) + " 1",
        "device " + std::to_string(first) + " 2", "device " + std::to_string(second) + " 2"};
    EXPECT_EQ(devices, expected);
    EXPECT_EQ(kiln::native::open_gamepad_count(), 0u);
}

}  // namespace
