/*
 * Passes a colour's animation to the installed starter or, when that is empty, to the tween
 * engine, with the destination reduced beforehand to a plain record of numbers.
 */
#include "prism/ColorTween.h"

#include <stdexcept>
#include <utility>

namespace prism::color_tween {

namespace {
Starter& installed() {
    static Starter starter;
    return starter;
}
}  // namespace

void set_starter(Starter starter) { installed() = std::move(starter); }

Animator start(const std::shared_ptr<base::Object>& target, double duration, const base::Dynamic& properties,
               bool overwrite) {
    const Starter& starter = installed();
    if (starter) return starter(target, duration, properties, overwrite);
    return zoro::tween::Animate::tween(base::Dynamic(target), duration, properties, overwrite);
}

base::Dynamic destination(const base::Dynamic& dest, std::initializer_list<const char*> names, bool take_all) {
    base::Dynamic record = base::Dynamic::map();
    const std::shared_ptr<base::Object> object = dest.is_object() ? dest.as_object() : nullptr;
    for (const char* name : names) {
        base::Dynamic value = object ? object->get_field(name) : dest.get(name);
        // A name without a value stays out of the record, so the engine gets no destination for
        // it: {a: 0.5} asked for r, g, b, a gives {a: 0.5}.
        if (!take_all && value.is_nothing()) continue;
        record.set(name, value.as_float());
    }
    return record;
}

}  // namespace prism::color_tween
