#include "zoro/Camera.h"

namespace zoro {

const base::Reflection& Camera::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Camera", &base::Object::static_reflection());
        r.field("name", &Camera::name).field("view", &Camera::view);
        return r;
    }();
    return r;
}

Camera::Camera(const base::Dynamic& options)
    : name(options.get_string("name", "camera")), view(options.get("view")) {}

}  // namespace zoro
