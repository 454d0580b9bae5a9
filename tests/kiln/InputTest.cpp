/*
 * Feeds hand-made input records to the input system and checks two results: the state it answers
 * for keys, touches, pads and mice, and the hooks it calls on the host. The fixture ties a
 * platform, a recording host and an input system together without starting a native loop. Events
 * change state as they arrive, while update() ages the pressed and released marks, so the number
 * of updates between a send and a check matters. The last test sends the same records typed and
 * string-keyed and compares what the host heard.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "base/Numbers.h"
#include "kiln/App.h"
#include "kiln/EventCallback.h"
#include "kiln/Kiln.h"
#include "kiln/input/Input.h"
#include "kiln/input/native/InputRecord.h"
#include "kiln/input/sdl/Input.h"

namespace {

using base::Dynamic;
using kiln::system::input::Input;

// Writes the hooks it hears as lines of text, so a test can compare arguments and order in one go.
// Booleans print as 0 or 1.
struct Host : kiln::App {
    std::vector<std::string> calls;
    std::function<void()> during_touch_up;
    // Modifier flags of the latest key press; the other hooks leave it alone.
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
    // The hooks below are heard only when a test asks for every hook.
    bool every_hook = false;
    void onmousedown(int x, int y, int b, double ts, int w) override {
        if (!every_hook) return;
        calls.push_back("mousedown " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(b) + " " +
                        base::format_number(ts) + " " + std::to_string(w));
    }
    void ontextinput(const std::string& text, int start, int length, int type, double, int w) override {
        if (!every_hook) return;
        calls.push_back("text " + text + " " + std::to_string(start) + " " + std::to_string(length) + " " +
                        std::to_string(type) + " " + std::to_string(w));
    }
    void ongamepadaxis(int pad, int axis, double v, double) override {
        if (!every_hook) return;
        calls.push_back("axis " + std::to_string(pad) + " " + std::to_string(axis) + " " + base::format_number(v));
    }
    void ongamepaddevice(int pad, int type, double) override {
        if (!every_hook) return;
        calls.push_back("device " + std::to_string(pad) + " " + std::to_string(type));
    }
};

struct InputSystem : ::testing::Test {
    std::shared_ptr<kiln::Kiln> platform = std::make_shared<kiln::Kiln>();
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<Input> input;

    // The input system gets a raw pointer to the platform, so the platform has to outlive it.
    // Members are destroyed in reverse order of declaration, which drops input first.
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
    // The type, sym and mod arguments take SDL's own numbers: 768 is a key press and 769 a
    // release.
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
    // Marks set by events last through the first update after them, so press and release both show
    // here though the key is already up. The second update clears them.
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
    // The first update still shows the marks, so two are needed before the release of 98 is
    // forgotten; the held state of 99 does not age.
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
    // A bit for the left or right key also raises a joint flag: 0x0001 | 0x2000 is left shift with
    // caps lock and gives lshift, caps and shift. The lock bits have no joint flag, and none is
    // set when the bits are zero.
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
        // The flags are read back in the map's order, which is by name, so the expected names are
        // sorted to match.
        std::vector<std::string> expected = c.on;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(on, expected);
        // Flags that are off stay in the map as false, so its size is the same whatever the bits.
        EXPECT_EQ(host->last_mod.size(), 16u);
    }
    // A record that is not a key event has only `none`.
    const Dynamic text = input->module->mod_state_from_event(Dynamic::map({{"event", Dynamic::map({{"type", 771}})}}));
    // The fallback is false, so a true answer has to come from the entry itself.
    EXPECT_TRUE(text.get_bool("none", false));
}

TEST_F(InputSystem, TouchesGamepadsAndMiceKeepTheirOwnState) {
    // The same finger goes down twice with no release between. Contacts are kept by finger id, so
    // the count stays at one.
    send(3, Dynamic::map({{"type", 1792}, {"finger_id", 4}, {"x", 0.5}}));
    send(3, Dynamic::map({{"type", 1792}, {"finger_id", 4}}));
    EXPECT_EQ(input->touch_count, 1);
    host->during_touch_up = [&] { EXPECT_EQ(input->touch_count, 1); };  // the hook runs first
    send(3, Dynamic::map({{"type", 1793}, {"finger_id", 4}}));
    // Has to be cleared before the next release, when the count is zero and the check inside would
    // fail.
    host->during_touch_up = nullptr;
    // The hooks still run for a finger that is not in contact, for its release here and its motion
    // below; the contact count is what ignores it.
    send(3, Dynamic::map({{"type", 1793}, {"finger_id", 9}}));  // not in contact
    EXPECT_EQ(input->touch_count, 0);
    send(3, Dynamic::map({{"type", 1794}, {"finger_id", 9}, {"x", 0.25}, {"dx", -0.125}}));

    EXPECT_FALSE(input->gamepaddown(3, 0));
    EXPECT_EQ(input->gamepadaxis(3, 0), 0);
    // The record has no value field, and the hook still reports 1 for the press.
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
    // The axis and mouse button events changed state but wrote no line, because every_hook is off.
    // The 7 at the end is the window given to the last send.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"touchup 4", "touchup 9", "touchmove 0.25 -0.125 9",
                                                     "paddown 3 2 1", "move 5 6 -1 2 7"}));
}

// The native side hands its records over typed; a record that arrives
// string-keyed (a test, an injected system event) is read into the same type.
// Both must reach the same hooks with the same arguments.
TEST_F(InputSystem, TypedAndStringKeyedRecordsReachTheSameHooks) {
    using namespace kiln::native;
    const auto record = [](int kind, std::uint32_t type, InputEventData data, int window = 3) {
        InputRecord r;
        r.kind = kind;
        r.type = type;
        r.window_id = window;
        r.timestamp = 2.25;
        r.event = std::move(data);
        return r;
    };
    const std::vector<InputRecord> records = {
        record(kiln::inputevent::key, SDL_KEYDOWN, KeyInput{1, 1, KMOD_LCTRL | KMOD_CAPS, 97, 4}),
        record(kiln::inputevent::key, SDL_TEXTEDITING, TextInput{"ka", 1, 2}),
        record(kiln::inputevent::key, SDL_TEXTINPUT, TextInput{"ka", 0, 0}),
        record(kiln::inputevent::mouse, SDL_MOUSEBUTTONDOWN, MouseButtonInput{0, 1, 12, 34, 3}),
        record(kiln::inputevent::mouse, SDL_MOUSEMOTION, MouseMotionInput{0, 1, 5, 6, -1, 2}),
        record(kiln::inputevent::touch, SDL_FINGERMOTION, FingerInput{7, 4, 0.5, 0.25, -0.125, 0, 1}, 1),
        record(kiln::inputevent::controller, SDL_CONTROLLERBUTTONDOWN, ButtonInput{3, 2, 1}, 0),
        record(kiln::inputevent::controller, SDL_CONTROLLERAXISMOTION, AxisInput{3, 1, -0.5}, 0),
        record(kiln::inputevent::controller, SDL_CONTROLLERDEVICEREMAPPED, DeviceInput{3}, 0),
        // Dropped whichever road they take: a joystick, and a kind that does
        // not go with its event type.
        record(kiln::inputevent::joystick, SDL_JOYBUTTONDOWN, ButtonInput{3, 5, 1}, 0),
        record(kiln::inputevent::mouse, SDL_KEYDOWN, KeyInput{1, 0, 0, 98, 5}),
    };
    // Nine lines for eleven records, since the last two are dropped. The editing text reads as
    // start 1, length 2, type 1 and window 3; plain text input has type 2.
    const std::vector<std::string> expected = {
        "down 97 4 1 2.25 3", "text ka 1 2 1 3",        "text ka 0 0 2 3", "mousedown 12 34 3 2.25 3",
        "move 5 6 -1 2 3",    "touchmove 0.5 -0.125 4", "paddown 3 2 1",   "axis 3 1 -0.5",
        "device 3 3"};
    host->every_hook = true;
    // Delivers the records in order and notes last_mod after each one. That field carries over
    // between records and between runs, which does not blur the comparison because the first
    // record is a key press and sets it anew.
    const auto heard = [&](const std::function<void(const InputRecord&)>& deliver) {
        host->calls.clear();
        std::vector<Dynamic> mods;
        for (const InputRecord& r : records) {
            deliver(r);
            mods.push_back(host->last_mod);
        }
        return std::make_pair(host->calls, mods);
    };
    const auto typed = heard([&](const InputRecord& r) { input->on_input(r); });
    EXPECT_EQ(typed.first, expected);
    EXPECT_TRUE(typed.second[0].get_bool("lctrl", false) && typed.second[0].get_bool("caps", false));
    // The string-keyed road: through a listener that takes every record as one.
    const kiln::native::EventCallback plain([&](const Dynamic& e) { input->on_event(e); });
    // The same input system hears the records a second time, with buttons still down from the
    // first run. The traces match because the hooks also run for a press of something already
    // held.
    const auto keyed = heard([&](const InputRecord& r) { plain(r); });
    EXPECT_EQ(keyed.first, typed.first);
    EXPECT_EQ(keyed.second, typed.second);
}

}  // namespace
