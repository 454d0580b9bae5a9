#pragma once
// One coordinate of a motion path: the value at eased progress k. Paths sit in
// the properties record of a motion-path tween, so they are objects.

#include "base/Object.h"

namespace zoro::tween {

class IComponentPath : public base::Object {
public:
    // Where the path begins; the motion-path animator sets it to the member's
    // value when the tween begins.
    double start = 0;

    virtual double get_end() const = 0;
    virtual double calculate(double k) const = 0;
};

}  // namespace zoro::tween
