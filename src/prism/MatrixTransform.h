#pragma once
// The record a matrix decomposition fills: a position, a rotation and a scale.
// It refers to the very objects it was given (no copies, no listeners of its
// own); a matrix keeps one and replaces its fields on every decompose.

#include <memory>

#include "base/Object.h"

namespace prism {

class Vector;
class Quaternion;

class MatrixTransform final : public base::Object {
    BASE_REFLECTED(MatrixTransform)

public:
    std::shared_ptr<Vector> pos;
    std::shared_ptr<Quaternion> rotation;
    std::shared_ptr<Vector> scale;

    MatrixTransform(std::shared_ptr<Vector> pos_, std::shared_ptr<Quaternion> rotation_, std::shared_ptr<Vector> scale_)
        : pos(std::move(pos_)), rotation(std::move(rotation_)), scale(std::move(scale_)) {}

    // Lets go of the three objects (they keep their values).
    void destroy() {
        pos.reset();
        rotation.reset();
        scale.reset();
    }
};

}  // namespace prism
