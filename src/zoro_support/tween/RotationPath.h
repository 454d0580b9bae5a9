#pragma once
// The heading along a path given by two component paths, in degrees: the
// direction from the point a `step` ahead back to the present point, plus
// `offset`.

#include <memory>

#include "zoro_support/tween/ComponentPath.h"
#include "zoro_support/tween/IComponentPath.h"

namespace zoro::tween {

class RotationPath : public IComponentPath {
public:
    RotationPath(std::shared_ptr<ComponentPath> x, std::shared_ptr<ComponentPath> y);

    double offset = 0;
    double step = 0.01;

    double calculate(double k) const override;
    double get_end() const override { return calculate(1); }

private:
    std::shared_ptr<ComponentPath> _x;
    std::shared_ptr<ComponentPath> _y;
};

}  // namespace zoro::tween
