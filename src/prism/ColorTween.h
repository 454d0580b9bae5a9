#pragma once
// Where the colours hand their animations to the tween engine.
//
// A colour's `tween` builds a record of destination values and asks the
// engine's entry point to animate the colour towards it:
//   (target, duration in seconds, record {name: number}, overwrite) -> animator.
// The engine writes each step through the target's property writes by name, so
// r, g, b (and h, s, v, l) pass through their setters and both colour models
// stay in step. The entry point is installed here by the tween engine.

#include <functional>
#include <initializer_list>
#include <memory>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace prism::color_tween {

using Starter = std::function<std::shared_ptr<base::Object>(const std::shared_ptr<base::Object>& target,
                                                            double duration, const base::Dynamic& properties,
                                                            bool overwrite)>;

// Installs (or, with an empty function, removes) the engine's entry point.
void set_starter(Starter starter);

// Calls the installed entry point; throws std::runtime_error when there is none.
std::shared_ptr<base::Object> start(const std::shared_ptr<base::Object>& target, double duration,
                                    const base::Dynamic& properties, bool overwrite);

// The destination record for `names`, in that order: every name when
// `take_all` (the destination is a colour of the matching kind), otherwise only
// the names under which `destination` (a record or an object) has a value.
base::Dynamic destination(const base::Dynamic& destination, std::initializer_list<const char*> names, bool take_all);

}  // namespace prism::color_tween
