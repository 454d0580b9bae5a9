#pragma once
// The input system: the one owner of input state. The platform core creates
// it on ready, hands it every system event record, updates it once per frame
// update and destroys it at shutdown.
//
// It keeps, per key code, scan code, mouse button and gamepad button, what is
// held and what went down or up recently, the last value of every gamepad
// axis and the touches in contact; each decoded input record becomes one call
// of the matching hook of the host (kiln::App), after the state changed (a
// touch's release: before). The engine reads the state by the query names.
//
// A press stays visible to exactly one frame update: the event stores it
// unseen, the next update marks it seen, the update after that drops it.

#include <map>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace kiln {
class Kiln;
}
namespace kiln::modules::sdl {
class Input;
}
namespace kiln::native {
struct InputRecord;
}
namespace kiln::system::window {
class Window;
}

namespace kiln::system::input {

// The `type` of a text dispatch: text being composed, or committed.
namespace textevent {
enum : int { unknown = 0, editing = 1, committed = 2 };
}
// The `type` of a controller device dispatch.
namespace deviceevent {
enum : int { other = 0, added = 1, removed = 2, remapped = 3 };
}
// The `value` of a controller button dispatch.
namespace buttonvalue {
enum : int { released = 0, pressed = 1 };
}

// Control -> seen flag (pressed and released maps) or true (down maps).
using StateMap = std::map<int, bool>;

class Input : public base::Object {
    BASE_REFLECTED(Input)
public:
    explicit Input(Kiln* app);
    ~Input() override;

    Kiln* app = nullptr;  // the owning platform core; not owned
    std::shared_ptr<modules::sdl::Input> module;
    StateMap key_code_down, key_code_pressed, key_code_released;
    StateMap scan_code_down, scan_code_pressed, scan_code_released;
    StateMap mouse_button_down, mouse_button_pressed, mouse_button_released;
    std::map<int, StateMap> gamepad_button_down, gamepad_button_pressed, gamepad_button_released;
    std::map<int, std::map<int, double>> gamepad_axis_values;
    int touch_count = 0;
    StateMap touches_down;

    bool keypressed(int code) const { return key_code_pressed.count(code) > 0; }
    bool keyreleased(int code) const { return key_code_released.count(code) > 0; }
    bool keydown(int code) const { return key_code_down.count(code) > 0; }
    bool scanpressed(int code) const { return scan_code_pressed.count(code) > 0; }
    bool scanreleased(int code) const { return scan_code_released.count(code) > 0; }
    bool scandown(int code) const { return scan_code_down.count(code) > 0; }
    bool mousepressed(int button) const { return mouse_button_pressed.count(button) > 0; }
    bool mousereleased(int button) const { return mouse_button_released.count(button) > 0; }
    bool mousedown(int button) const { return mouse_button_down.count(button) > 0; }
    bool gamepadpressed(int gamepad, int button) const;
    bool gamepadreleased(int gamepad, int button) const;
    bool gamepaddown(int gamepad, int button) const;
    // 0 when the gamepad or the axis has sent nothing.
    double gamepadaxis(int gamepad, int axis) const;

    void dispatch_key_down_event(int keycode, int scancode, bool repeat, const base::Dynamic& mod, double timestamp,
                                 int window_id);
    void dispatch_key_up_event(int keycode, int scancode, bool repeat, const base::Dynamic& mod, double timestamp,
                               int window_id);
    void dispatch_text_event(const std::string& text, int start, int length, int type, double timestamp, int window_id);
    void dispatch_mouse_move_event(int x, int y, int xrel, int yrel, double timestamp, int window_id);
    void dispatch_mouse_down_event(int x, int y, int button, double timestamp, int window_id);
    void dispatch_mouse_up_event(int x, int y, int button, double timestamp, int window_id);
    void dispatch_mouse_wheel_event(int x, int y, double timestamp, int window_id);
    void dispatch_touch_down_event(double x, double y, int touch_id, double timestamp);
    void dispatch_touch_up_event(double x, double y, int touch_id, double timestamp);
    void dispatch_touch_move_event(double x, double y, double dx, double dy, int touch_id, double timestamp);
    void dispatch_gamepad_axis_event(int gamepad, int axis, double value, double timestamp);
    void dispatch_gamepad_button_down_event(int gamepad, int button, double value, double timestamp);
    void dispatch_gamepad_button_up_event(int gamepad, int button, double value, double timestamp);
    void dispatch_gamepad_device_event(int gamepad, int type, double timestamp);

    virtual void listen(system::window::Window& window);
    virtual void unlisten(system::window::Window& window);
    void on_event(const base::Dynamic& event);
    // An input record as the native side built it, with no string-keyed record in between.
    void on_input(const native::InputRecord& record);
    // Controller records; `which` names the controller (0 when absent).
    void on_gamepad_added(const base::Dynamic& event);
    void on_gamepad_removed(const base::Dynamic& event);
    void update();
    void destroy();

protected:
    void _update_mousestate();
    void _update_gamepadstate();
    void _update_keystate();
};

}  // namespace kiln::system::input
