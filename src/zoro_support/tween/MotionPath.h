#pragma once
// A 2D path of line and curve segments. Its x and y parts are tweened as two
// members; its rotation part gives the heading along the path:
//
//   auto path = std::make_shared<MotionPath>();
//   path->line(100, 0).bezier(200, 100, 200, 0);
//   Animate::motionPath(sprite, 2, base::Dynamic::map({{"x", path->get_x()}, {"y", path->get_y()},
//                                                      {"rotation", path->get_rotation()}}));

#include <memory>

#include "zoro_support/tween/ComponentPath.h"
#include "zoro_support/tween/RotationPath.h"

namespace zoro::tween {

class MotionPath final {
public:
    MotionPath();

    MotionPath& bezier(double endX, double endY, double controlX, double controlY, double strength = 1);
    MotionPath& line(double endX, double endY, double strength = 1);
    // Made on the first read, then the same one.
    std::shared_ptr<RotationPath> get_rotation();
    std::shared_ptr<ComponentPath> get_x() const { return _x; }
    std::shared_ptr<ComponentPath> get_y() const { return _y; }

private:
    std::shared_ptr<RotationPath> _rotation;
    std::shared_ptr<ComponentPath> _x;
    std::shared_ptr<ComponentPath> _y;
};

}  // namespace zoro::tween
