#pragma once
// Scenes without an engine core for the toolkit's controls: the test sends
// the scene's mouse events itself and reads what the callbacks logged.
// `MouseScene` has no renderer; `VisualMouseScene` (VisualUISupport.h) adds
// one over the recording GL fake, for controls that own visuals.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "prism/Vector.h"
#include "zoro/EngineEvents.h"
#include "zoro/EntitySupport.h"

namespace uitest {

using base::Dynamic;
using entitytest::Log;

template <class Base>
struct MouseDriver : Base {
    // What the scene repeats of the core's mouse events.
    void mouse(int event, double x, double y, int button = 1) {
        auto e = std::make_shared<zoro::EngineMouseEvent>();
        e->button = button;
        e->pos = std::make_shared<prism::Vector>(x, y);
        this->scene->emit(event, Dynamic(e));
    }
    void move(double x, double y) { mouse(zoro::EngineEvent::mousemove, x, y); }
    // Presses and releases where the last move left the pointer.
    void press(int button = 1) { mouse(zoro::EngineEvent::mousedown, 0, 0, button); }
    void release(int button = 1) { mouse(zoro::EngineEvent::mouseup, 0, 0, button); }

    // The scene's init, which also starts its members.
    void start() { this->scene->init(); }

    // Makes the four callbacks of a control log "enter", "exit", "down", "up".
    template <class Control>
    void record(Control& c) {
        c.set_onEnter([this](auto&) { this->log.push_back("enter"); });
        c.set_onExit([this](auto&) { this->log.push_back("exit"); });
        c.set_onDown([this](auto&) { this->log.push_back("down"); });
        c.set_onUp([this](auto&) { this->log.push_back("up"); });
    }
};

using MouseScene = MouseDriver<entitytest::SceneFixture>;

}  // namespace uitest
