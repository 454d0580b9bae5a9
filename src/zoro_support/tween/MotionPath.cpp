/*
 * Builds a two-dimensional path by adding each segment to an x and a y component path with the
 * same strength, which keeps both axes in step: strengths 1 and 3 give the first segment a quarter
 * of the progress on each.
 */
#include "zoro_support/tween/MotionPath.h"

#include "zoro_support/tween/LinearPath.h"

namespace zoro::tween {

MotionPath::MotionPath() : _x(std::make_shared<ComponentPath>()), _y(std::make_shared<ComponentPath>()) {}

MotionPath& MotionPath::bezier(double endX, double endY, double controlX, double controlY, double strength) {
    _x->addPath(std::make_shared<BezierPath>(endX, controlX, strength));
    _y->addPath(std::make_shared<BezierPath>(endY, controlY, strength));
    return *this;
}

MotionPath& MotionPath::line(double endX, double endY, double strength) {
    _x->addPath(std::make_shared<LinearPath>(endX, strength));
    _y->addPath(std::make_shared<LinearPath>(endY, strength));
    return *this;
}

// Made on the first call from the same two component paths; later calls return that object.
std::shared_ptr<RotationPath> MotionPath::get_rotation() {
    if (!_rotation) _rotation = std::make_shared<RotationPath>(_x, _y);
    return _rotation;
}

}  // namespace zoro::tween
