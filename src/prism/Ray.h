#pragma once
// A picking ray: the world points under a screen point at depth 0 (`origin`) and
// depth 1 (`end`) of a camera's normalised device space, and the direction
// between them (`dir`, not normalised). Every refresh makes three new vectors,
// so vectors handed out before keep their values.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "base/Object.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"

namespace prism {

// What a ray needs of a camera: a point of normalised device space (w 1) taken
// back into world space as a new vector. The renderer's camera implements it.
class Unprojector {
public:
    virtual ~Unprojector() = default;
    virtual Vector unproject(const Vector& device_point) = 0;
};

class Ray final : public base::Object {
    BASE_REFLECTED(Ray)

public:
    std::shared_ptr<Vector> origin;
    std::shared_ptr<Vector> end;
    std::shared_ptr<Vector> dir;
    std::shared_ptr<Unprojector> camera;
    std::shared_ptr<Rectangle> viewport;

    // Without a viewport the ray measures against the whole screen, at the size
    // it has now. Throws "Camera required for a ray!" without a camera.
    Ray(const Vector& screen_point, std::shared_ptr<Unprojector> camera_,
        std::shared_ptr<Rectangle> viewport_ = nullptr);

    // Recomputes origin, end and dir for a screen point measured from the
    // top-left corner, y downwards; only the viewport's size is used.
    void refresh(const Vector& screen_point);

    // The window's screen size in whole pixels, for rays made without a
    // viewport. The engine core installs it once it has a screen.
    using ScreenSize = std::function<std::pair<int, int>()>;
    static void set_screen_size_source(ScreenSize source);
    // The size the installed source gives now; nothing without a source.
    static std::optional<std::pair<int, int>> screen_size();
};

}  // namespace prism
