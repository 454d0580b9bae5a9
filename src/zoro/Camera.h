#pragma once
// The engine camera: an entity that drives a renderer camera (its view).
// Stand-in: keeps its name and view; following, focus and shake come later.

#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"

namespace zoro {

class Camera : public base::Object {
    BASE_REFLECTED(Camera)
public:
    // Options: `name` (text), `view` (the renderer camera to drive).
    explicit Camera(const base::Dynamic& options);

    std::string name;
    base::Dynamic view;
};

}  // namespace zoro
