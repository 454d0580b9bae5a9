#pragma once
// Reading where a transform stands in the world, for the controls that place
// their hit rectangle there.

#include <memory>

#include "prism/Spatial.h"
#include "prism/Transform.h"

namespace ui {

// The world frame, brought up to date and split into its position, rotation
// and scale (which an up-to-date frame does not do by itself); null once the
// transform is destroyed.
inline std::shared_ptr<prism::Spatial> decomposed_world(prism::Transform& transform) {
    std::shared_ptr<prism::Spatial> world = transform.get_world();
    if (world) world->decompose(true);
    return world;
}

}  // namespace ui
