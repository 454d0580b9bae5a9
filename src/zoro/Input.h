#pragma once
// The engine's input system: per-frame queries forwarded to the platform's
// input system, and named bindings of keys, mouse buttons and controller
// buttons that go down and up with them.
//
// Stand-in: the named bindings are not built yet, so no binding exists and
// the named checks find nothing; the lifecycle is the real one.

#include <memory>

#include "zoro/EngineEvents.h"

namespace zoro {

class Core;

class Input {
public:
    explicit Input(Core* core) : core(core) {}
    virtual ~Input() = default;

    Core* core = nullptr;  // not owned

    virtual void init() {}
    virtual void destroy() {}
    // Ages the pressed and released names; once a frame, right after the timer.
    virtual void process() {}

    virtual void check_named_keys(const std::shared_ptr<EngineKeyEvent>& /*event*/, bool /*down*/ = false) {}
    virtual void check_named_mouse(const std::shared_ptr<EngineMouseEvent>& /*event*/, bool /*down*/ = false) {}
    virtual void check_named_gamepad_buttons(const std::shared_ptr<EngineGamepadEvent>& /*event*/,
                                             bool /*down*/ = false) {}
};

}  // namespace zoro
