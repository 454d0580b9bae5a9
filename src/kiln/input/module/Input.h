#pragma once
// The input system's link to the native side: the controller and text-input
// functions, looked up by name once per process. The platform module derives
// from this and decodes the records.

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Libs.h"

namespace kiln::system::input {
class Input;
}
namespace kiln::system::window {
class Window;
}

namespace kiln::core::native::input {

class Input : public base::Object {
    BASE_REFLECTED(Input)
public:
    explicit Input(system::input::Input* system);

    system::input::Input* system = nullptr;  // the input system that owns this; not owned

    static inline api::NativeFunction<void()> kiln_input_text_start;
    static inline api::NativeFunction<void()> kiln_input_text_stop;
    static inline api::NativeFunction<void(int, int, int, int)> kiln_input_text_rect;
    static inline api::NativeFunction<void(int)> kiln_gamepad_open;
    static inline api::NativeFunction<void(int)> kiln_gamepad_close;

    void init() {}
    void update() {}
    void destroy() {}
    virtual void on_event(const base::Dynamic& /*event*/) {}
    void listen(system::window::Window& /*window*/) {}
    void unlisten(system::window::Window& /*window*/) {}
    void gamepad_add(int id) { kiln_gamepad_open(id); }
    void gamepad_remove(int id) { kiln_gamepad_close(id); }
    void text_input_start() { kiln_input_text_start(); }
    void text_input_stop() { kiln_input_text_stop(); }
    void text_input_rect(int x, int y, int w, int h) { kiln_input_text_rect(x, y, w, h); }
};

}  // namespace kiln::core::native::input
