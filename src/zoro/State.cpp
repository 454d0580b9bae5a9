/*
 * Gives a state its name and id and hands its requests to the machine by name, so the machine acts
 * on whichever state is registered under that name.
 */
#include "zoro/State.h"

#include "zoro/States.h"
#include "zoro/Zoro.h"
#include "zoro_support/ID.h"
#include "zoro_support/utils/Utils.h"

namespace zoro {

using base::Dynamic;

const base::Reflection& State::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.State", &base::Object::static_reflection());
        r.field("name", &State::name)
            .field("id", &State::id)
            .field("active", &State::active)
            .field("enabled", &State::enabled)
            .field("entered", &State::entered)
            .field("inited", &State::inited);
        return r;
    }();
    return r;
}

State::State(const Dynamic& options) {
    const Dynamic n = options.get("name");
    name = n.is_nothing() ? std::string() : n.to_string();
    id = unique_id();
}

void State::enable(const Dynamic& enable_with) {
    if (auto m = machine.lock()) m->enable(name, enable_with);
}

void State::disable(const Dynamic& disable_with) {
    if (auto m = machine.lock()) m->disable(name, disable_with);
}

void State::destroy() {
    // `kill` goes through `remove`, so the leave, disable and removal hooks that apply run before
    // `ondestroy`.
    if (auto m = machine.lock()) m->kill(name);
}

void State::_init() {
    if (inited) return;
    // Set before the hook, so an `init` that calls `_init` again returns at once.
    inited = true;
    init();
}

}  // namespace zoro
