#include "zoro/Camera.h"

namespace zoro {

const base::Reflection& Camera::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Camera", &Entity::static_reflection());
        r.field("view", &Camera::view);
        return r;
    }();
    return r;
}

Camera::Camera(const base::Dynamic& options) : Entity(options), view(options.get("view")) {}

}  // namespace zoro
