#pragma once
// The engine camera: an entity that drives a renderer camera (its view).
// Stand-in: keeps its name and view; following, focus and shake come later.

#include "base/Dynamic.h"
#include "zoro/Entity.h"

namespace zoro {

class Camera : public Entity {
    BASE_REFLECTED(Camera)
public:
    // Options: the entity's (`name`, ...), and `view` (the renderer camera to drive).
    explicit Camera(const base::Dynamic& options);

    base::Dynamic view;
};

}  // namespace zoro
