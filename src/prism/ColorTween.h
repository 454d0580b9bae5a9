#pragma once
// Where the colours hand their animations to the tween engine.
//
// A colour's `tween` builds a record of destination values and asks the
// engine's entry point to animate the colour towards it:
//   (target, duration in seconds, record {name: number}, overwrite) -> animator.
// The engine writes each step through the target's property writes by name, so
// r, g, b (and h, s, v, l) pass through their setters and both colour models
// stay in step. The entry point is the tween engine's `Animate::tween`; tests
// may install another.

#include <functional>
#include <initializer_list>
#include <memory>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "zoro_support/tween/Animate.h"

namespace prism::color_tween {

using Animator = zoro::tween::Animate::Handle;
using Starter = std::function<Animator(const std::shared_ptr<base::Object>& target, double duration,
                                       const base::Dynamic& properties, bool overwrite)>;

// Replaces the entry point; an empty function puts the tween engine back.
void set_starter(Starter starter);

// Asks the entry point for the animation and returns its animator.
Animator start(const std::shared_ptr<base::Object>& target, double duration, const base::Dynamic& properties,
               bool overwrite);

// The destination record for `names`, in that order: every name when
// `take_all` (the destination is a colour of the matching kind), otherwise only
// the names under which `destination` (a record or an object) has a value.
base::Dynamic destination(const base::Dynamic& destination, std::initializer_list<const char*> names, bool take_all);

}  // namespace prism::color_tween
