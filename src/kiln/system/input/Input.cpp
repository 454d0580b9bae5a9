/*
 * Gives the platform core an input system to drive: it stores its owner, and its event, update and
 * destroy hooks are empty.
 */
#include "kiln/system/input/Input.h"

namespace kiln::system::input {

const base::Reflection& Input::static_reflection() {
    static const base::Reflection r("kiln.system.input.Input", &base::Object::static_reflection());
    return r;
}

Input::Input(Kiln* owner) : app(owner) {}

void Input::on_event(const base::Dynamic&) {}
void Input::update() {}
void Input::destroy() {}

}  // namespace kiln::system::input
