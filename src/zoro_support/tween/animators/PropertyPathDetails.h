#pragma once

#include <memory>

#include "zoro_support/tween/IComponentPath.h"
#include "zoro_support/tween/animators/PropertyDetails.h"

namespace zoro::tween::animators {

// A member moved along a path instead of straight to an end value.
class PropertyPathDetails : public PropertyDetails {
public:
    PropertyPathDetails(const base::Dynamic& target, std::string propertyName, std::shared_ptr<IComponentPath> path_,
                        bool isField = true)
        : PropertyDetails(target, std::move(propertyName), 0, 0, isField), path(std::move(path_)) {}

    std::shared_ptr<IComponentPath> path;
};

}  // namespace zoro::tween::animators
