#pragma once
// One coordinate of a path made of segments; each segment begins where the
// previous one ended, the first at `start`, and takes its strength's share of
// the progress.

#include <memory>
#include <vector>

#include "zoro_support/tween/BezierPath.h"
#include "zoro_support/tween/IComponentPath.h"

namespace zoro::tween {

class ComponentPath final : public IComponentPath {
public:
    std::vector<std::shared_ptr<BezierPath>> paths;
    double totalStrength = 0;

    void addPath(std::shared_ptr<BezierPath> segment);
    double calculate(double k) const override;
    // The end of the last segment, or `start` when there is none.
    double get_end() const override;
};

}  // namespace zoro::tween
