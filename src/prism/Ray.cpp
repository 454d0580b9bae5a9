/*
 * Turns a screen point into a world-space ray by unprojecting it at two depths. The constructor
 * settles the viewport and the camera, then calls refresh, which needs both and can be called
 * again for new points. The screen size source is shared by all rays.
 */
#include "prism/Ray.h"

#include <stdexcept>

namespace prism {

namespace {
Ray::ScreenSize& screen_size_source() {
    // A local static is made on first use, so a source can be installed even during static
    // initialisation.
    static Ray::ScreenSize source;
    return source;
}
}  // namespace

const base::Reflection& Ray::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Ray", &base::Object::static_reflection());
        r.field("origin", &Ray::origin)
            .field("end", &Ray::end)
            .field("dir", &Ray::dir)
            .field("viewport", &Ray::viewport);
        return r;
    }();
    return r;
}

void Ray::set_screen_size_source(ScreenSize source) { screen_size_source() = std::move(source); }

std::optional<std::pair<int, int>> Ray::screen_size() {
    const ScreenSize& source = screen_size_source();
    if (!source) return std::nullopt;
    return source();
}

Ray::Ray(const Vector& screen_point, std::shared_ptr<Unprojector> camera_, std::shared_ptr<Rectangle> viewport_) {
    if (!viewport_) {
        const ScreenSize& source = screen_size_source();
        if (!source) throw std::runtime_error("Ray:: no screen size to measure against");
        const auto [w, h] = source();
        // The size is taken once; later refreshes keep this rectangle.
        viewport_ = std::make_shared<Rectangle>(0, 0, w, h);
    }
    if (!camera_) throw std::runtime_error("Camera required for a ray!");
    camera = std::move(camera_);
    viewport = std::move(viewport_);
    refresh(screen_point);
}

void Ray::refresh(const Vector& p) {
    // In an 800 x 600 viewport the point (200, 150) gives nx = -0.5 and ny = 0.5; y is flipped to
    // point upwards.
    const double nx = (p.x / viewport->w - 0.5) * 2;
    const double ny = ((viewport->h - p.y) / viewport->h - 0.5) * 2;
    const Vector a(nx, ny, 0, 1), b(nx, ny, 1, 1);
    origin = std::make_shared<Vector>(camera->unproject(a));
    end = std::make_shared<Vector>(camera->unproject(b));
    dir = std::make_shared<Vector>(end->x - origin->x, end->y - origin->y, end->z - origin->z);
}

}  // namespace prism
